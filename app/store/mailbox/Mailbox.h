#pragma once
// Mailbox files: text files of lines in which every message starts with a
// separator line beginning "From " (the retrieve-all store uses
// "+OK message"). Lines are written with CR LF and read up to LF or CR LF.
// A message line that begins "From " is stored with one blank in front, which
// is never removed again. No operation keeps a file open between calls.
// Message data is bytes throughout. Lines in front of the first separator
// belong to no message. Nothing here asks or shows anything: the caller asks
// before an expunge and shows the failures. Replacing a file always goes
// through a complete new file renamed over the old one, so a failure leaves
// the old file as it was.

#include "store/mailbox/MailboxResult.h"

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

namespace ondrel {

// Separator prefix of a mailbox (".mbx").
inline constexpr QByteArrayView MailboxSeparator("From ");
// Separator prefix of the retrieve-all store (".box").
inline constexpr QByteArrayView StoreSeparator("+OK message");

// "From " + address + " ddd mmm dd hh:nn:ss yyyy" of when in local time, with English day and month names.
QByteArray MakeSeparatorLine(const QByteArray &address, const QDateTime &when = QDateTime::currentDateTime());

// Counts the lines of the file that begin with prefix.
MailboxResult CountMessages(const QString &path, QByteArrayView prefix, qint64 &count);

// Writes message number (from 1) without its separator into target, CR LF lines; NoSuchMessage (target empty) if absent.
MailboxResult ExtractMessage(const QString &source, qint64 number, QByteArrayView prefix, const QString &target);

// Appends separator, extraLine (unless empty) and messageFile's lines, escaped, to mailbox; a failure restores its length.
MailboxResult AppendMessage(const QString &mailbox, const QByteArray &address, const QString &messageFile,
                            const QByteArray &extraLine = QByteArray());

// Atomically rewrites the mailbox without the messages deleted (numbers 1..count); preamble and later messages stay.
MailboxResult ExpungeMailboxFile(const QString &path, const QSet<qint64> &deleted, qint64 count, QByteArrayView prefix);

// ExpungeMailboxFile of the numbers in deleted (decimal texts; others are ignored).
MailboxResult ExpungeMailbox(const QString &path, const QStringList &deleted, qint64 count, QByteArrayView prefix);

// Moves the first postponed message out: subject, recipient, body into bodyFile; the rest replaces the mailbox.
MailboxResult TakePostponedMessage(const QString &postponedPath, const QString &bodyFile, QByteArray &subject,
                                   QByteArray &recipient);

// True for a usable mailbox, address book or signature name: 1-255 characters, none of " * / : < > ? \ |
// and no control or bidirectional control character (IsDisplayControl).
bool ValidFileName(const QString &name);

} // namespace ondrel
