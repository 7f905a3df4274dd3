#pragma once
// Reading the header (and, for plain messages, the body) of a message file into
// line lists. Lines are held without their line ends; a line may end in CR LF,
// LF or a lone CR. The summary list holds the lines that begin exactly with
// "From: ", "Date: ", "To: " or "Subject: ".

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

class QIODevice;

namespace ondrel {

// True when line begins with one of the four summary prefixes (case-sensitive).
bool IsSummaryLine(QByteArrayView line);
// Reads header lines up to and including the first empty line, then adds one empty line to each list; false if unreadable
// (or not a regular file: a FIFO or a device is refused without waiting on it).
bool ReadHeaderBlock(const QString &fileName, QList<QByteArray> &full, QList<QByteArray> &summary);
// The same from an open device, read from its current position.
bool ReadHeaderBlock(QIODevice &in, QList<QByteArray> &full, QList<QByteArray> &summary);
// Reads a retrieved plain message: drops a first "+OK" line, header to the empty line, body to a "." line
// (endsAtDot false: a file holding the message as written, whose body runs to the end of the file, a line "."
// included); false if unreadable.
bool ReadRetrievedMessage(const QString &fileName, QList<QByteArray> &full, QList<QByteArray> &summary,
                          QList<QByteArray> &body, bool endsAtDot = true);

} // namespace ondrel
