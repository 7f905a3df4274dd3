#pragma once
// User profiles: one folder per user under UsersDir with the user's
// configuration, mailboxes (.mbx), address books (.adb) and signatures (.sgn).

#include <QString>
#include <QStringList>

#include <functional>

namespace ondrel {

// The profile folder name of a user: a short plain name is its own; a longer
// (or unsafe) name is looked up in UserList, else a new random "dddddddd.ddd" is drawn.
QString UserDirectoryName(const QString &userName);

// Selects or creates the user's profile and reads its settings; false when
// the user declines to create it or it cannot be made.
bool OpenUserProfile(const QString &userName);

// Runs after every successful OpenUserProfile: the address book code, which
// lives above this library, loads the default book there.
void setProfileOpenedHook(std::function<void()> hook);

// Clears list and appends the base names of dir's files with the extension
// (".mbx", ".adb" or ".sgn"), in directory order.
void ListFiles(const QString &dir, const QString &extension, QStringList &list);

// The three default files of a new profile.
bool CreateDefaultMailbox(const QString &path);
bool CreateDefaultAddressBook(const QString &path, const QString &userName);
bool CreateDefaultSignature(const QString &path, const QString &userName);

// Removes a profile created in this run whose first login was refused.
void DeleteNewProfile();

} // namespace ondrel
