#pragma once
// The outcome of a mailbox file operation. The operations never show
// anything themselves; the window that called one shows its text
// (MailboxStatusText), the command-line tool prints the detail.

#include <QString>

namespace ondrel {

enum class MailboxStatus {
    Ok,
    Cancelled,     // the user answered No; nothing was changed
    NoSuchMessage, // the message number is not in the file
    ReadError,     // "Error reading from file!"
    WriteError,    // "Error writing to file!"
    CreateError,   // "Error creating mailbox!"
    Error,         // "Error!"
};

struct MailboxResult {
    MailboxStatus status = MailboxStatus::Ok;
    QString detail; // which file and the system's reason, for logs and the command-line tool

    bool ok() const { return status == MailboxStatus::Ok; }
    static MailboxResult failure(MailboxStatus status, const QString &detail) { return {status, detail}; }
};

// The message the user sees for a status (empty for Ok and Cancelled).
QString MailboxStatusText(MailboxStatus status);

} // namespace ondrel
