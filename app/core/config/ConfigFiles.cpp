#include "core/config/ConfigFiles.h"
#include "core/config/PasswordCoding.h"
#include "core/config/Settings.h"

#include "platform/IniFile.h"
#include "platform/ShippedFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace ondrel {

namespace {
QString xdgConfigHome()
{
    const QString v = qEnvironmentVariable("XDG_CONFIG_HOME");
    return v.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : v;
}
QString xdgDataHome()
{
    const QString v = qEnvironmentVariable("XDG_DATA_HOME");
    return v.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : v;
}
constexpr QFileDevice::Permissions kPrivate = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
} // namespace

QString findGlobalIni(const QString &programDir)
{
    QStringList dirs{programDir, QDir::currentPath(), xdgConfigHome() + QStringLiteral("/ondrel")};
    QString configDirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    if (configDirs.isEmpty())
        configDirs = QStringLiteral("/etc/xdg");
    for (const QString &d : configDirs.split(u':', Qt::SkipEmptyParts))
        dirs << d + QStringLiteral("/ondrel");
    dirs << QStringLiteral("/etc/ondrel");
    for (const QString &d : qEnvironmentVariable("PATH").split(u':', Qt::SkipEmptyParts))
        dirs << d;
    for (const QString &d : dirs) {
        if (d.isEmpty())
            continue;
        const QString p = QDir(d).filePath(QStringLiteral("ondrel.ini"));
        if (QFileInfo(p).isFile())
            return QFileInfo(p).absoluteFilePath();
    }
    return {};
}

QString defaultUsersDir() { return xdgDataHome() + QStringLiteral("/ondrel/users"); }

QString programDataFile(const QString &programDir, const QString &name)
{
    const QString beside = QDir(programDir).filePath(name);
    if (QFileInfo(beside).isFile())
        return beside;
    return xdgDataHome() + QStringLiteral("/ondrel/") + name;
}

void loadUserList()
{
    Settings &s = settings();
    s.UsersIni = std::make_unique<IniFile>(s.UsersIniPath);
    s.UserList = s.UsersIni->sectionLines(QStringLiteral("users"));
}

void initialiseStartUp(const QString &programDir, const QStringList &arguments)
{
    Settings &s = settings();
    s.ProgramDir = programDir;
    while (s.ProgramDir.size() > 1 && s.ProgramDir.endsWith(u'/'))
        s.ProgramDir.chop(1);
    s.HelpIndexFile = shippedFile(s.ProgramDir, QStringLiteral("index.htm"));
    s.GlobalIniPath = findGlobalIni(s.ProgramDir);

    const IniFile global(s.GlobalIniPath);
    PasswordCodingConstants c;
    c.multiplier = quint16(global.intValue(QStringLiteral("Security"), QStringLiteral("passwordm"), c.multiplier));
    c.addend = quint16(global.intValue(QStringLiteral("Security"), QStringLiteral("passworda"), c.addend));
    c.key = quint16(global.intValue(QStringLiteral("Security"), QStringLiteral("passwordkey"), c.key));
    setPasswordCodingConstants(c);

    const StartOptions o = parseStartOptions(arguments);
    s.UsersDirOverride = o.usersDir;
    s.IniOverridePath = o.iniFile;
    s.UsersIniOverride = o.usersIni;
    s.UsersDir = !o.usersDir.isEmpty()
                     ? o.usersDir
                     : global.value(QStringLiteral("General"), QStringLiteral("usersdir"), defaultUsersDir());
    while (s.UsersDir.size() > 1 && s.UsersDir.endsWith(u'/'))
        s.UsersDir.chop(1);
    s.UsersIniPath = !o.usersIni.isEmpty() ? o.usersIni : programDataFile(s.ProgramDir, QStringLiteral("users.ini"));
    s.AutoconnIniPath = programDataFile(s.ProgramDir, QStringLiteral("autoconn.ini"));
    loadUserList();
}

bool ServerNotConfigured(const QString &host, int port)
{
    const QString h = host.trimmed();
    return h.isEmpty() || h == QLatin1String("xx.xx.xx.xx") || port < 1;
}

bool readAutoconnect(QString *user, QString *password)
{
    const QString path = settings().AutoconnIniPath;
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    const IniFile ini(path);
    *user = ini.value(QStringLiteral("autoconn"), QStringLiteral("user"));
    *password = PasswordDecode(ini.value(QStringLiteral("autoconn"), QStringLiteral("password")),
                               passwordCodingConstants().key);
    return true;
}

bool writeAutoconnect(const QString &user, const QString &password)
{
    const QString path = settings().AutoconnIniPath;
    const QString encoded = PasswordEncode(password, passwordCodingConstants().key);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (QFileInfo(path).isFile()) {
        IniFile ini(path);
        ini.setValue(QStringLiteral("autoconn"), QStringLiteral("user"), user);
        ini.setValue(QStringLiteral("autoconn"), QStringLiteral("password"), encoded);
        return ini.savePrivate(); // holds a password, whatever its mode was
    }
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.setPermissions(kPrivate);
    QString u = user;
    u.replace(u'\r', u' ').replace(u'\n', u' ');
    f.write("[autoconn]\n");
    f.write("user=" + u.toUtf8() + "\n");
    f.write("password=" + encoded.toLatin1() + "\n");
    return f.commit();
}

} // namespace ondrel
