#pragma once
// Where the configuration files are, and the start-up values read from them.

#include "core/config/StartOptions.h"

#include <QString>
#include <QStringList>

namespace ondrel {

// The global "ondrel.ini": the program's folder, the current folder,
// $XDG_CONFIG_HOME/ondrel, each $XDG_CONFIG_DIRS/ondrel, /etc/ondrel, then PATH.
// Empty when none exists.
QString findGlobalIni(const QString &programDir);

// The default users directory: $XDG_DATA_HOME/ondrel/users.
QString defaultUsersDir();

// A file the program keeps for all users ("users.ini", "autoconn.ini"): beside
// the program when it exists there, else in $XDG_DATA_HOME/ondrel.
QString programDataFile(const QString &programDir, const QString &name);

// Fills the start-up fields of settings(): ProgramDir, HelpIndexFile,
// GlobalIniPath, start options, UsersDir, UsersIniPath, AutoconnIniPath, UserList
// and the password coding constants of the global file.
void initialiseStartUp(const QString &programDir, const QStringList &arguments);

// Reloads UserList from users.ini section "users".
void loadUserList();

// True when host is empty or "xx.xx.xx.xx" or port < 1; the caller shows "You have to run setup first!".
bool ServerNotConfigured(const QString &host, int port);

// The autoconnect file: user and decoded password; false when the file is missing.
bool readAutoconnect(QString *user, QString *password);
// Writes user and the encoded password: updates the two keys of an existing
// file, or creates it with exactly three lines. The file is private (0600).
bool writeAutoconnect(const QString &user, const QString &password);

} // namespace ondrel
