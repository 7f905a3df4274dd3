#pragma once
// A throw-away profile "tester" for the address book and signature tests:
// settings() point at it, the default book and signature exist, the shared
// address lists are reset.

#include "TempProfile.h"

#include "core/config/Profile.h"
#include "core/config/Settings.h"
#include "store/addressbook/AddressLists.h"

#include <QDir>
#include <QFile>

namespace ondrel::test {

class AdbProfile {
public:
    AdbProfile()
    {
        dir = m_tmp.usersDir() + QStringLiteral("/tester");
        QDir().mkpath(dir);
        Settings &s = settings();
        s.UserName = QStringLiteral("tester");
        s.UserDir = dir;
        s.DefaultAddressBookPath = dir + QStringLiteral("/default.adb");
        s.DefaultSignaturePath = dir + QStringLiteral("/default.sgn");
        CreateDefaultAddressBook(s.DefaultAddressBookPath, s.UserName);
        CreateDefaultSignature(s.DefaultSignaturePath, s.UserName);
        s.AddressBookNames = {QStringLiteral("default")};
        s.SignatureNames = {QStringLiteral("default")};
        resetAddressLists();
    }
    ~AdbProfile() { resetAddressLists(); }

    // Writes dir/name with the bytes; returns the path.
    QString write(const QString &name, const QByteArray &bytes) const
    {
        const QString path = dir + u'/' + name;
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return path;
    }
    QByteArray read(const QString &name) const
    {
        QFile f(dir + u'/' + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool exists(const QString &name) const { return QFile::exists(dir + u'/' + name); }
    // Copies a data file into the profile under name.
    QString copyData(const QString &dataFile, const QString &name) const
    {
        QFile f(QStringLiteral(ONDREL_TEST_DATA_DIR "/") + dataFile);
        return write(name, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
    }

    QString dir;

private:
    TempProfile m_tmp;
};

// CR LF lines.
inline QByteArray crlf(const QStringList &lines)
{
    QByteArray out;
    for (const QString &l : lines)
        out += l.toUtf8() + "\r\n";
    return out;
}

} // namespace ondrel::test
