#include "core/config/LoginUsers.h"

#include <QDir>
#include <QFileInfo>

#include <sys/statvfs.h>

namespace ondrel {

bool usersDirReady(const QString &dir)
{
    if (dir.isEmpty())
        return false;
    // The users directory may not exist yet (first start): probe the file system it will live on.
    QFileInfo probe(dir);
    while (!probe.exists()) {
        const QString parent = probe.absolutePath();
        if (parent == probe.absoluteFilePath())
            return false;
        probe = QFileInfo(parent);
    }
    struct statvfs st;
    return ::statvfs(QFile::encodeName(probe.absoluteFilePath()).constData(), &st) == 0;
}

QStringList loginUserNames(const QStringList &userList, const QString &usersDir)
{
    QStringList names;
    for (const QString &line : userList) {
        const qsizetype eq = line.indexOf(u'=');
        names << (eq < 0 ? line : line.left(eq)).trimmed();
    }
    const QStringList dirs = QDir(usersDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString &d : dirs)
        if (!d.contains(u'.'))
            names << d.toLower();
    return names;
}

} // namespace ondrel
