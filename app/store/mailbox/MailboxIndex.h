#pragma once
// The rows of a local mailbox's index, built in one streaming pass over the
// file. A row has six cells: number, size, flags, date, sender, subject.
// The size is the number of bytes of the message's lines without the
// separator and the line ends, unless the message carries a "+OK message"
// status line, whose "(" count is taken instead. A message whose separator
// address equals the user's sending address (any letter case) is sent mail:
// its sender cell is "To: " and the first To value.

#include "store/mailbox/MailboxResult.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace ondrel {

struct IndexRow {
    QString number;
    QString size;    // decimal, or "?" when a status line gave no count
    QString flags;   // the flags cell, "------" at first
    QString date;    // index form ("03 Mar 97") or "*** No Date ***"
    QString from;    // decoded sender, "To: " + recipient for sent mail, or "*** No From ***"
    QString subject; // decoded subject or "*** No Subject ***"

    // The six cells in column order.
    QStringList cells() const { return {number, size, flags, date, from, subject}; }
    bool operator==(const IndexRow &other) const = default;
};

// One pass over the mailbox, each row to row() in order; at most count messages (< 0: all); sentAddress user@smtp-host.
MailboxResult BuildMailboxIndex(const QString &path, qint64 count, const QByteArray &sentAddress,
                                const std::function<void(const IndexRow &)> &row);
// The same, collecting the rows.
MailboxResult BuildMailboxIndex(const QString &path, qint64 count, const QByteArray &sentAddress, QList<IndexRow> &rows);

} // namespace ondrel
