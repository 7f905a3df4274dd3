#pragma once
// Temporary message files of a window, named after the window's handle so
// that all files of one window share the prefix "<handle digits>_". A handle
// of up to seven digits gives the 12-character name "1234_abc.def"; a longer
// one keeps every digit: digits + "_" + 3 letters + "." + 3 letters.

#include "store/mailbox/MailboxResult.h"

#include <QString>

namespace ondrel {

// The handle's digits, "_", random letters a-j and "." at position 9 (12 characters; longer for 8+ digits).
QString WindowTempName(quint64 number);
// Creates a new empty temporary file for window number in dir (O_EXCL, mode 0600; another name is drawn when one exists).
MailboxResult CreateWindowTempFile(const QString &dir, quint64 number, QString &path);
// The same in the TmpDirectory setting.
MailboxResult CreateWindowTempFile(quint64 number, QString &path);
// Deletes every file in dir whose name begins with the number's digits and "_"; returns how many.
int DeleteWindowTempFiles(const QString &dir, quint64 number);
// The same in the TmpDirectory setting.
int DeleteWindowTempFiles(quint64 number);

} // namespace ondrel
