#pragma once
// The addresses of a header field as a reply needs them: each entry as the
// header lists it (for the user to read) and its bare address (for the
// envelope and the composed lists). Entries are split at the commas that
// separate them, never at a comma inside a quoted display name, a comment or
// angle brackets; group names ("friends: a@x, b@y;") are dropped, their members
// kept. Nothing taken from the header keeps a control character.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace ondrel {

struct ReplyAddress {
    QString shown; // the entry as written, encoded words decoded, controls gone, blanks trimmed
    QString bare;  // the bare address alone (local@domain): no display name, comment, angle bracket, blank or control

    bool operator==(const ReplyAddress &) const = default;
};

// The value of the first field named name (any letter case; "TO", "REPLY-TO"), folded lines joined;
// absent fields give an empty value and found false.
QByteArray HeaderFieldValue(const QList<QByteArray> &full, QByteArrayView name, bool *found = nullptr);
// The entries of an address field's value; entries without a bare address are left out.
QList<ReplyAddress> ParseAddressList(QByteArrayView value);
// The angle-bracketed message ids of a Message-ID, In-Reply-To or References value, in order,
// each as "<...>" without blanks or controls.
QList<QByteArray> MessageIdsOf(QByteArrayView value);

} // namespace ondrel
