#include "core/config/Profile.h"
#include "core/config/ConfigFiles.h"
#include "core/config/Settings.h"

#include "platform/IniFile.h"
#include "platform/ShippedFiles.h"
#include "platform/StringIds.h"
#include "platform/Strings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

namespace ondrel {

namespace {

std::function<void()> g_profileOpened;

// A name that can stand as a folder name inside UsersDir as it is.
bool isPlainFolderName(const QString &name)
{
    if (name.isEmpty() || name.size() > 8 || name.startsWith(u'.'))
        return false;
    for (QChar c : name)
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20)
            return false;
    return true;
}

QString lookUpUserList(const QString &userName)
{
    for (const QString &line : settings().UserList) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0 && line.left(eq) == userName)
            return line.mid(eq + 1);
    }
    return {};
}

QString randomDigits(int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar(u'0' + QRandomGenerator::global()->bounded(10));
    return s;
}

bool writeLines(const QString &path, const QList<QByteArray> &lines)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    for (const QByteArray &l : lines)
        f.write(l + "\r\n");
    return f.commit();
}

void setProfilePaths(const QString &dir)
{
    Settings &s = settings();
    s.UserDir = dir;
    s.PostponedPath = dir + QStringLiteral("/postpone.mbx");
    s.DefaultMailboxPath = dir + QStringLiteral("/default.mbx");
    s.DefaultAddressBookPath = dir + QStringLiteral("/default.adb");
    s.DefaultSignaturePath = dir + QStringLiteral("/default.sgn");
}

bool copyGlobalIni(const QString &to)
{
    const QString from = settings().GlobalIniPath;
    if (from.isEmpty() || !QFileInfo(from).isFile())
        return true; // no global file: the user's file starts empty
    QFile in(from);
    QSaveFile out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    out.write(in.readAll());
    return out.commit();
}

QString pathOf(const QStringList &names, int &index, const QString &ext, const QString &current)
{
    if (names.isEmpty()) {
        index = 0;
        return current;
    }
    if (index < 0 || index >= names.size())
        index = 0;
    return settings().UserDir + u'/' + names[index] + ext;
}

} // namespace

void setProfileOpenedHook(std::function<void()> hook) { g_profileOpened = std::move(hook); }

QString UserDirectoryName(const QString &userName)
{
    if (isPlainFolderName(userName))
        return userName;
    const QString known = lookUpUserList(userName);
    // A directory name from users.ini must stay one folder inside UsersDir.
    if (!known.isEmpty() && !known.contains(u'/') && known != QLatin1String(".") && known != QLatin1String(".."))
        return known;
    const QString usersDir = settings().UsersDir;
    QString candidate;
    do {
        candidate = randomDigits(8) + u'.' + randomDigits(3);
    } while (QFileInfo(usersDir + u'/' + candidate).isDir());
    return candidate;
}

void ListFiles(const QString &dir, const QString &extension, QStringList &list)
{
    list.clear();
    QDirIterator it(dir, {u'*' + extension}, QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        if (name.endsWith(extension)) // the pattern matches case-insensitively on some systems
            list << name.left(name.size() - 4);
    }
}

bool CreateDefaultMailbox(const QString &path)
{
    QList<QByteArray> lines;
    const QString welcome = shippedFile(settings().ProgramDir, QStringLiteral("welcome.msg"));
    if (QFileInfo(path).fileName() == QLatin1String("default.mbx") && QFileInfo(welcome).isFile()) {
        QFile w(welcome);
        if (w.open(QIODevice::ReadOnly)) {
            QByteArray all = w.readAll();
            all.replace("\r\n", "\n");
            if (all.endsWith('\n'))
                all.chop(1);
            if (!all.isEmpty())
                lines = all.split('\n');
        }
    }
    return writeLines(path, lines);
}

bool CreateDefaultAddressBook(const QString &path, const QString &userName)
{
    const QByteArray user = userName.toUtf8();
    return writeLines(path, {"3.0", "AddressBook for " + user, "",
                             "postmaster", "postmaster@localhost", "Mail administrator", "", "", "", "",
                             "A sample entry: replace it with your own contacts."});
}

bool CreateDefaultSignature(const QString &path, const QString &userName)
{
    const QByteArray stars(47, '*');
    return writeLines(path, {stars, userName.toUtf8(), stars});
}

ProfileResult OpenUserProfile(const QString &userName, const ProfileCreateQuestion &createAllowed)
{
    Settings &s = settings();
    ProfileResult result;
    if (userName.isEmpty() || userName.contains(u'=') || userName.contains(u'\n') || userName.contains(u'\r')
        || userName.startsWith(u'[') || userName.startsWith(u';')) {
        result.messages << QStringLiteral("Invalid user name!");
        return result;
    }
    const QString dir = UserDirectoryName(userName);
    const QString path = s.UsersDir + u'/' + dir;
    s.NewProfile = false;
    const bool useIniOverride = !s.IniOverridePath.isEmpty();

    if (!QFileInfo(path).isDir()) {
        const QString question = userName + u' ' + Strings::text(Str::NoUserDirectory);
        if (!createAllowed || !createAllowed(question))
            return result;
        if (!QDir().mkpath(path)) {
            result.messages << QStringLiteral("Cannot create the user directory %1!").arg(path);
            return result;
        }
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString line = userName + u'=' + dir;
        if (!s.UserList.contains(line))
            s.UserList << line;
        if (!s.UsersIni)
            s.UsersIni = std::make_unique<IniFile>(s.UsersIniPath);
        s.UsersIni->setValue(QStringLiteral("users"), userName, dir);
        QDir().mkpath(QFileInfo(s.UsersIniPath).absolutePath());
        if (!s.UsersIni->save())
            result.messages << Strings::text(Str::ErrorWriting);
        s.NewProfile = true;
        setProfilePaths(path);
        CreateDefaultMailbox(s.DefaultMailboxPath);
        CreateDefaultAddressBook(s.DefaultAddressBookPath, userName);
        CreateDefaultSignature(s.DefaultSignaturePath, userName);
        if (useIniOverride) {
            s.UserIniPath = s.IniOverridePath;
        } else {
            s.UserIniPath = path + QStringLiteral("/ondrel.ini");
            copyGlobalIni(s.UserIniPath);
        }
    } else {
        setProfilePaths(path);
        if (!QFileInfo(s.DefaultMailboxPath).exists())
            CreateDefaultMailbox(s.DefaultMailboxPath);
        if (!QFileInfo(s.DefaultAddressBookPath).exists())
            CreateDefaultAddressBook(s.DefaultAddressBookPath, userName);
        if (!QFileInfo(s.DefaultSignaturePath).exists())
            CreateDefaultSignature(s.DefaultSignaturePath, userName);
        if (useIniOverride) {
            s.UserIniPath = s.IniOverridePath;
        } else {
            s.UserIniPath = path + QStringLiteral("/ondrel.ini");
            if (!QFileInfo(s.UserIniPath).exists())
                copyGlobalIni(s.UserIniPath);
        }
    }

    ReadSettings(s.UserIniPath);
    ListFiles(s.UserDir, QStringLiteral(".mbx"), s.MailboxNames);
    ListFiles(s.UserDir, QStringLiteral(".adb"), s.AddressBookNames);
    ListFiles(s.UserDir, QStringLiteral(".sgn"), s.SignatureNames);
    s.DefaultMailboxPath = pathOf(s.MailboxNames, s.DefMailbox, QStringLiteral(".mbx"), s.DefaultMailboxPath);
    s.DefaultAddressBookPath = pathOf(s.AddressBookNames, s.DefAddressBook, QStringLiteral(".adb"), s.DefaultAddressBookPath);
    s.DefaultSignaturePath = pathOf(s.SignatureNames, s.DefSignature, QStringLiteral(".sgn"), s.DefaultSignaturePath);
    if (g_profileOpened)
        g_profileOpened();
    result.opened = true;
    return result;
}

void DeleteNewProfile()
{
    Settings &s = settings();
    if (!s.NewProfile)
        return;
    const QString dir = s.UserDir;
    QFile::remove(dir + QStringLiteral("/default.mbx"));
    QFile::remove(dir + QStringLiteral("/default.adb"));
    QFile::remove(dir + QStringLiteral("/default.sgn"));
    if (s.IniOverridePath.isEmpty())
        QFile::remove(dir + QStringLiteral("/ondrel.ini"));
    QDir().rmdir(dir);
    s.NewProfile = false;
}

} // namespace ondrel
