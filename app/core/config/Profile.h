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

// The outcome of opening a profile: whether it is open, and the texts the
// caller shows the user, in order ("Invalid user name!", "Cannot create the
// user directory ...!", "Error writing to file!" when users.ini was not saved).
struct ProfileResult {
    bool opened = false;
    QStringList messages;
};

// Asked before a new profile folder is made, with the question text
// ("<user> has not user directory. Do you want to create a new one?"); false declines.
using ProfileCreateQuestion = std::function<bool(const QString &question)>;

// Selects or creates the user's profile and reads its settings; not opened
// when the name is refused, the user declines to create it or it cannot be made.
ProfileResult OpenUserProfile(const QString &userName, const ProfileCreateQuestion &createAllowed);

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
