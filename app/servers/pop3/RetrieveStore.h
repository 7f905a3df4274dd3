#pragma once
// The retrieve-all store: the server's RETR replies one after another, each
// beginning with a status line "+OK message (N octets)" and ending with its
// "." line, byte-stuffed lines kept as received. A message line that itself
// begins "+OK message" is stored with one blank in front, so that it never
// splits its message; the blank stays, as the mailbox's "From " escape does.

#include "store/mailbox/MailboxResult.h"
#include "store/mailbox/MailboxIndex.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace ondrel {

// The size of a RETR status line: the number right after the first "(" ("+OK message (282 octets)"), else
// word 2 ("+OK 282 octets"); nullopt when neither is a number.
std::optional<qint64> RetrSize(const QByteArray &status);
// The store's status line for a message of size octets.
QByteArray StoreStatusLine(qint64 size);
// The message lines of a RETR reply body (after its status line, up to and with the "." line) as stored:
// each line beginning "+OK message" gets one blank in front.
QByteArray EscapeForStore(const QByteArray &body);

// The index rows of the store at path (at most count messages, < 0: all): number, size from the status line
// ("?" without one), "------", date, sender and subject of the header.
MailboxResult IndexStore(const QString &path, qint64 count, QList<IndexRow> &rows);

} // namespace ondrel
