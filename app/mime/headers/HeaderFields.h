#pragma once
// Finding header lines and the addresses of an address field.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace ondrel {

// Fills out with the comma-separated entries of the field ("TO", "CC", "REPLY-TO"), folded lines joined; false when absent.
bool GetHeaderAddressList(const QList<QByteArray> &full, QList<QByteArray> &out, QByteArrayView field);
// The last line whose upper-case form holds upperText (at 1-based column, or anywhere with -1); false when none.
bool FindHeaderLine(const QList<QByteArray> &lines, QByteArrayView upperText, int column, QByteArray *found);

} // namespace ondrel
