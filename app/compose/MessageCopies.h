#pragma once
// The copies of a sent message: into a local mailbox (the message as sent, "From " lines
// escaped by the mailbox format) and, for a remote folder, a file in the private temporary
// folder (created exclusively, 0600) that the IMAP window appends on request 1515.
//
// How the composing window uses them after OutgoingMessageWriter::write:
//   if (CBSaveSent checked) {
//     if (box text begins with "*" and an IMAP window is open) {
//       RemoteCopy c = writeRemoteCopy(messageFile, box.mid(1));
//       if (c.ok) send 1515 with c.requestText to the IMAP index window (it deletes the file);
//     } else {
//       LocalCopy c = copyToLocalMailbox(messageFile, box);
//       if (!c.ok) show c.errorText; if (c.newMailbox) add the name to the box and MailboxNames;
//     }
//   }

#include <QDateTime>
#include <QString>

namespace ondrel {

struct LocalCopy {
    bool ok = false;
    bool newMailbox = false; // the name was not yet one of the program's mailboxes
    QString path;            // UserDir/name.mbx
    QString errorText;       // "Message do not saved in mailbox. Invalid name!", or the file error
};

// Appends the message file to the mailbox name (UserDir/name.mbx, created when missing) with the
// separator of user@smtphost and the line "Date: dd mmm yy".
LocalCopy copyToLocalMailbox(const QString &messageFile, const QString &mailbox,
                             const QDateTime &now = QDateTime::currentDateTime());

struct RemoteCopy {
    bool ok = false;
    QString path;        // the copy in the temporary folder
    QString requestText; // appendRequestText(path, folder): the text of window message 1515
    QString errorText;
};

// The message file byte for byte (it is a whole message with Subject and Date) in a new file of
// the temporary folder (tmpDir; empty: the TmpDirectory setting).
RemoteCopy writeRemoteCopy(const QString &messageFile, const QString &folder, const QString &tmpDir = {});

// "dd mmm yy" with English month names ("01 Jan 27").
QByteArray shortMailboxDate(const QDate &date);

} // namespace ondrel
