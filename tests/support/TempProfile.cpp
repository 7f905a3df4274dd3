#include "TempProfile.h"

#include "core/config/ConfigFiles.h"
#include "core/config/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ondrel::test {

TempProfile::TempProfile()
{
    QDir(m_dir.path()).mkpath(QStringLiteral("program"));
    QDir(m_dir.path()).mkpath(QStringLiteral("users"));
    resetSettings();
}

TempProfile::~TempProfile() { resetSettings(); }

QString TempProfile::write(const QString &relativePath, const QByteArray &contents)
{
    const QString path = m_dir.path() + u'/' + relativePath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(contents);
    return path;
}

void TempProfile::startUp(const QStringList &arguments)
{
    QStringList args = arguments;
    bool hasUsersDir = false;
    bool hasUsersIni = false;
    for (const QString &a : args) {
        hasUsersDir |= a.startsWith(QLatin1String("-d"));
        hasUsersIni |= a.startsWith(QLatin1String("-u"));
    }
    if (!hasUsersDir && args.size() < 3)
        args.prepend(QStringLiteral("-d") + usersDir());
    if (!hasUsersIni && args.size() < 3)
        args.append(QStringLiteral("-u") + programDir() + QStringLiteral("/users.ini"));
    initialiseStartUp(programDir(), args);
}

} // namespace ondrel::test
