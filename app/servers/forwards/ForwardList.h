#pragma once
// The forwards list as the server shows it and as the user may send it back.

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace ondrel {

// True when line holds one address: no control character and none of <>(),;:"[] or blank.
bool validForwardLine(const QString &line);
// Index of the first line that is not valid, or -1 when all are.
int firstInvalidForwardLine(const QStringList &lines);
// The addresses of the lines of a "show" reply (each loses its code and separator, four characters).
QStringList forwardsFromReplyLines(const QList<QByteArray> &lines);
// The reply code of a line: its first word (at most ten digits) as a number, -1 when there is none.
int forwardReplyCode(const QByteArray &line);

} // namespace ondrel
