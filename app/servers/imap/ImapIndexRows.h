#pragma once
// The cells of an IMAP index row from the items of a FETCH response.

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

namespace ondrel {

class ImapValue;

// The flags cell from a FLAGS list: \Seen gives "R" at position 1, \Deleted "D" at 4, \Answered "A" at 5,
// \Flagged "F" at 6; the server's positions are set or cleared, the local ones (2 "P", 3 "S") kept from current.
QString ImapFlagsCell(const ImapValue &flags, const QString &current = QStringLiteral("------"));
// Cells 3, 4 and 5 (date, sender, subject) from a message header: the first field of each name (any letter
// case, continuation lines joined), leading blanks removed, encoded words decoded, the date in index form;
// a missing one reads "*** No Date ***", "*** No From ***", "*** No Subject ***".
QStringList ImapHeaderCells(const QByteArray &header);
// The flags argument of a STORE for a flag key (R r A a D d F f): " +FLAGS (\Seen)" ...; empty for others.
QByteArray StoreFlagsFor(QChar key);

// The text colour of an index row: blue when its message is in the search result (found), grey when its
// flags hold "D", green when it is unread ("-" at position 1), else black; the title row is black.
QColor ImapRowColor(int row, const QString &flags, bool found);

} // namespace ondrel
