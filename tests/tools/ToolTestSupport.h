#pragma once
// What the tool tests share: fake sockets opened on request, numbered answer
// lines, a guard that keeps every test off the real clock, and a logged-in
// user's profile file.

#include "FakeSocket.h"

#include "platform/IniFile.h"
#include "platform/Strings.h"
#include "core/config/Settings.h"
#include "tools/SystemClock.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace ondrel::test {


inline QList<int> cuts(const QString &s)
{
    QList<int> out;
    for (const QString &p : s.split(u',', Qt::SkipEmptyParts))
        out << p.toInt();
    return out;
}

// Completes the pending open of socket (the conversation asked for it).
inline FakeSocket *connected(ClientSocket *socket)
{
    auto *s = static_cast<FakeSocket *>(socket);
    s->connectNow();
    return s;
}

inline FakeSocket *manualSocket()
{
    auto *s = new FakeSocket;
    s->autoConnect = false;
    return s;
}

inline QByteArray numberedLines(int from, int to)
{
    QByteArray out;
    for (int i = from; i <= to; ++i)
        out += "line " + QByteArray::number(i) + "\r\n";
    return out;
}

inline QStringList warning()
{
    return {QStringLiteral(" "), Strings::text(413), Strings::text(414), QStringLiteral(" ")};
}

// No test of this program may set the real clock: outside a ClockRecorder the setter refuses.
const bool clockGuarded = [] {
    installClockSetter([](qint64) { return QStringLiteral("the clock is not set in tests"); });
    return true;
}();

// Records every clock the time tool asks to set.
struct ClockRecorder {
    QList<qint64> set;
    QString answer;
    ClockSetter previous = clockSetter();
    ClockRecorder()
    {
        installClockSetter([this](qint64 s) {
            set << s;
            return answer;
        });
    }
    ~ClockRecorder() { installClockSetter(previous); }
};

inline void writeFile(const QString &path, const QByteArray &contents)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(contents);
}

// The global file (0600, as the setup dialog writes one with a password) in a temporary folder.
struct GlobalFile {
    QTemporaryDir dir;
    QString path;
    explicit GlobalFile(const QByteArray &contents)
    {
        resetSettings();
        path = dir.path() + QStringLiteral("/ondrel.ini");
        writeFile(path, contents);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        settings().GlobalIniPath = path;
    }
    ~GlobalFile() { resetSettings(); }
};

// The profile file of a logged-in user in a temporary folder, open as settings().UserIni.
struct UserFile {
    QTemporaryDir dir;
    QString path;
    explicit UserFile(const QByteArray &contents = {})
    {
        resetSettings();
        path = dir.path() + QStringLiteral("/ondrel.ini");
        writeFile(path, contents);
        Settings &s = settings();
        s.UserName = QStringLiteral("bob");
        s.UserDir = dir.path();
        s.UserIniPath = path;
        s.GlobalIniPath = dir.path() + QStringLiteral("/program/ondrel.ini");
        s.LoggedIn = true;
        s.UserIni = std::make_unique<IniFile>(path);
    }
    ~UserFile() { resetSettings(); }
    QString value(const QString &section, const QString &key) const { return IniFile(path).value(section, key); }
    QByteArray bytes() const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};


} // namespace ondrel::test
