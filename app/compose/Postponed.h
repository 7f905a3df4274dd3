#pragma once
// Postponing an unfinished message into the postponed-messages mailbox and taking it up again.
// The entry: "From " + user@mailhost, "Subject: ", "To: " (ETo's text, or the first composed
// To, Cc or Bcc entry), an empty line, the body lines (a line beginning "From " gets the mailbox
// format's blank in front, so it cannot split the entry) and an empty line. Attachments, Cc, Bcc
// and formatting are not kept.
//
// The window's Postpone: postponeMessage(draft) then close. The main window's "continue them?":
//   ContinuedMessage m = takePostponedMessage();   // the first entry leaves the mailbox
//   if (m.ok) open "TFWriting" with {"origin": 3, "to": m.to, "subject": m.subject, "body": m.body}.

#include "compose/Draft.h"
#include "store/mailbox/MailboxResult.h"

namespace ondrel {

// Appends the draft to path (default: the PostponedPath setting), creating it when missing.
MailboxResult postponeMessage(const Draft &draft, const QString &path = {});

struct ContinuedMessage {
    bool ok = false;
    MailboxResult result;
    QString to, subject, body; // body: lines separated by LF
};

// Takes the first postponed message out of path (default: PostponedPath); the body file is made in
// tmpDir (default: TmpDirectory) and removed again.
ContinuedMessage takePostponedMessage(const QString &path = {}, const QString &tmpDir = {});

} // namespace ondrel
