#pragma once
// The file side of local folders: a folder is the mailbox file
// UserDir/<name>.mbx. None of these shows anything.

#include "store/mailbox/MailboxResult.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace ondrel {

// True for the default folder's name, "default" in any letter case.
bool IsDefaultFolder(const QString &name);
// True when name is not empty, passes ValidFileName and is not in names (compared ignoring case).
bool IsNewFolderName(const QString &name, const QStringList &names);
// Creates the empty folder file; an existing file is never truncated (CreateError).
MailboxResult CreateFolderFile(const QString &path);
// Appends to target (which must exist) the messages of source whose numbers are in numbers, separators
// included, in file order, through a temporary file of window handle in tmpDir. A failure cuts target back
// to its former length; source is never changed.
MailboxResult CopyMessagesToFolder(const QString &source, const QList<qint64> &numbers, const QString &target,
                                   const QString &tmpDir, quint64 handle);

} // namespace ondrel
