#pragma once
// What the login dialog offers: the known user names and whether the users
// directory's file system can be used.

#include <QString>
#include <QStringList>

namespace ondrel {

// True when the file system holding dir (or its nearest existing parent) answers a free-space probe.
bool usersDirReady(const QString &dir);
// The name part of every "name=directory" line of userList, then the lower-cased
// name of every sub-directory of usersDir whose name holds no dot.
QStringList loginUserNames(const QStringList &userList, const QString &usersDir);

} // namespace ondrel
