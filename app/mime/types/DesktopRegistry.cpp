#include "mime/types/DesktopRegistry.h"

#include "mime/types/MimeTable.h"
#include "platform/IniFile.h"
#include "core/config/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

namespace ondrel {

namespace {

QStringList envDirs(const char *name, const QString &def)
{
    const QString v = qEnvironmentVariable(name);
    return (v.isEmpty() ? def : v).split(u':', Qt::SkipEmptyParts);
}

QString envDir(const char *name, const QString &def)
{
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? def : v;
}

QString configHome() { return envDir("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config")); }
QString dataHome() { return envDir("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share")); }
QStringList configDirs() { return envDirs("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg")); }
QStringList dataDirs() { return envDirs("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share")); }

QStringList applicationDirs()
{
    QStringList dirs{dataHome() + QStringLiteral("/applications")};
    for (const QString &d : dataDirs())
        dirs << d + QStringLiteral("/applications");
    return dirs;
}

// The value of key in [group] of a desktop-entry style file (keys case-sensitive, first occurrence).
QString desktopValue(const QString &path, const QString &group, const QString &key)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    bool inGroup = false;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine(1 << 16)).trimmed();
        if (line.startsWith(u'[')) {
            inGroup = line == u'[' + group + u']';
            continue;
        }
        if (!inGroup)
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0 && line.left(eq).trimmed() == key)
            return line.mid(eq + 1).trimmed();
    }
    return {};
}

// The desktop file of the default application for a MIME type name, or empty.
QString defaultDesktopFile(const QString &mimeName)
{
    QStringList lists{configHome() + QStringLiteral("/mimeapps.list")};
    for (const QString &d : configDirs())
        lists << d + QStringLiteral("/mimeapps.list");
    for (const QString &d : applicationDirs())
        lists << d + QStringLiteral("/mimeapps.list");
    for (const QString &d : applicationDirs())
        lists << d + QStringLiteral("/defaults.list");
    for (const QString &list : lists) {
        const QString ids = desktopValue(list, QStringLiteral("Default Applications"), mimeName);
        for (const QString &id : ids.split(u';', Qt::SkipEmptyParts)) {
            // Desktop ids never hold a path; "a-b.desktop" may also live in "a/b.desktop".
            if (id.contains(u'/') || id.contains(QLatin1String("..")))
                continue;
            for (const QString &dir : applicationDirs()) {
                QString path = dir + u'/' + id;
                if (QFileInfo(path).isFile())
                    return path;
                path = dir + u'/' + QString(id).replace(u'-', u'/');
                if (QFileInfo(path).isFile())
                    return path;
            }
        }
    }
    return {};
}

// One word as it is (a program path); several words as a command line that QProcess::splitCommand reads back.
QString joinCommand(const QStringList &words)
{
    if (words.size() <= 1)
        return words.value(0);
    QStringList quoted;
    for (const QString &w : words)
        quoted << (w.contains(u' ') || w.contains(u'"') ? u'"' + QString(w).replace(u'"', QLatin1String("\"\"\"")) + u'"' : w);
    return quoted.join(u' ');
}

QString desktopCommand(const QString &desktopFile)
{
    if (desktopFile.isEmpty())
        return {};
    return joinCommand(ExecWords(desktopValue(desktopFile, QStringLiteral("Desktop Entry"), QStringLiteral("Exec"))));
}

QString mappingValue(const QString &section, const QString &key)
{
    const QString path = ViewerMappingFile();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    return IniFile(path).value(section, key);
}

QString mimeNameOf(const QString &type)
{
    const QMimeType t = QMimeDatabase().mimeTypeForName(type.toLower());
    return t.isValid() ? t.name() : QString();
}

// Removes the escapes of a desktop-entry string value (\s \n \t \r \\); other backslashes stay for the Exec quoting.
QString unescapeValue(const QString &v)
{
    QString out;
    out.reserve(v.size());
    for (qsizetype i = 0; i < v.size(); ++i) {
        const QChar c = v.at(i);
        const QChar n = i + 1 < v.size() ? v.at(i + 1) : QChar();
        if (c == u'\\' && (n == u's' || n == u'n' || n == u't' || n == u'r' || n == u'\\')) {
            out += n == u's' ? QChar(u' ') : n == u'n' ? QChar(u'\n') : n == u't' ? QChar(u'\t') : n == u'r' ? QChar(u'\r') : n;
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

QString ViewerMappingFile()
{
    const QString dir = settings().UserDir;
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/viewers.ini");
}

QStringList ExecWords(const QString &exec)
{
    const QString v = unescapeValue(exec);
    QStringList words;
    QString word;
    bool inWord = false, quoted = false;
    auto finish = [&] {
        if (!inWord)
            return;
        // Field codes expand to nothing here: the file name is added by the launcher.
        QString cleaned;
        for (qsizetype i = 0; i < word.size(); ++i) {
            if (word.at(i) == u'%' && i + 1 < word.size()) {
                if (word.at(i + 1) == u'%')
                    cleaned += u'%';
                ++i;
                continue;
            }
            cleaned += word.at(i);
        }
        if (!cleaned.isEmpty())
            words << cleaned;
        word.clear();
        inWord = false;
    };
    for (qsizetype i = 0; i < v.size(); ++i) {
        const QChar c = v.at(i);
        if (quoted) {
            if (c == u'"')
                quoted = false;
            else if (c == u'\\' && i + 1 < v.size())
                word += v.at(++i);
            else
                word += c;
        } else if (c == u'"') {
            quoted = inWord = true;
        } else if (c.isSpace()) {
            finish();
        } else {
            word += c;
            inWord = true;
        }
    }
    finish();
    return words;
}

QString DesktopExtensionOfType(const QString &type)
{
    if (type.isEmpty() || type == QLatin1String("/"))
        return {};
    QString ext = mappingValue(QStringLiteral("extensions"), type);
    if (ext.isEmpty()) {
        const QMimeType t = QMimeDatabase().mimeTypeForName(type.toLower());
        if (t.isValid() && !t.isDefault())
            ext = t.preferredSuffix();
    }
    if (ext.startsWith(u'.'))
        ext.remove(0, 1);
    return ext;
}

QString RegisteredExtension(const QString &type)
{
    if (type.isEmpty() || type == QLatin1String("/"))
        return {};
    const QString ext = DesktopExtensionOfType(type);
    return ext.isEmpty() ? TableExtensionOfType(type) : ext;
}

QString RegistryViewer(const QString &ext, const QString &type)
{
    if (ext.isEmpty() && (type.isEmpty() || type == QLatin1String("/")))
        return {};
    QString mapped = ext.isEmpty() ? mappingValue(QStringLiteral("viewers"), type)
                                   : mappingValue(QStringLiteral("viewers"), u'.' + ext);
    if (mapped.isEmpty() && !ext.isEmpty() && !type.isEmpty())
        mapped = mappingValue(QStringLiteral("viewers"), type);
    if (!mapped.isEmpty())
        return joinCommand(ExecWords(mapped));
    QString mimeName;
    if (!ext.isEmpty()) {
        const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(QStringLiteral("x.") + ext);
        if (!types.isEmpty())
            mimeName = types.first().name();
    } else {
        // The type must be one the desktop has an extension for, as a registry key would need.
        if (DesktopExtensionOfType(type).isEmpty())
            return {};
        mimeName = mimeNameOf(type);
    }
    if (mimeName.isEmpty())
        return {};
    QString file = defaultDesktopFile(mimeName);
    if (file.isEmpty() && mimeName != type.toLower())
        file = defaultDesktopFile(type.toLower());
    return desktopCommand(file);
}

} // namespace ondrel
