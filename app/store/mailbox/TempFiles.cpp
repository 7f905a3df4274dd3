#include "store/mailbox/TempFiles.h"
#include "store/mailbox/FileHandle.h"

#include "core/config/Settings.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>

namespace ondrel {

namespace {
QChar randomLetter() { return QChar(char16_t(u'a' + QRandomGenerator::global()->bounded(10))); }

QString withSlash(const QString &dir)
{
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}
} // namespace

QString WindowTempName(quint64 number)
{
    const QString digits = QString::number(number);
    QString name;
    if (digits.size() <= 7) {
        name = digits + QLatin1Char('_');
        while (name.size() < 12)
            name += randomLetter();
        name[8] = QLatin1Char('.');
    } else {
        name = digits + QLatin1Char('_');
        for (int i = 0; i < 3; ++i)
            name += randomLetter();
        name += QLatin1Char('.');
        for (int i = 0; i < 3; ++i)
            name += randomLetter();
    }
    return name;
}

MailboxResult CreateWindowTempFile(const QString &dir, quint64 number, QString &path)
{
    path.clear();
    if (dir.isEmpty()) // no usable temporary folder: never the root or the current folder instead
        return MailboxResult::failure(MailboxStatus::WriteError, QStringLiteral("no temporary folder"));
    int err = EEXIST;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QString candidate = withSlash(dir) + WindowTempName(number);
        FileHandle f = FileHandle::createNew(candidate);
        if (f.isOpen()) {
            if (!f.close())
                return MailboxResult::failure(MailboxStatus::WriteError, candidate + QStringLiteral(": ") + FileHandle::errorText(f.error()));
            path = candidate;
            return {};
        }
        err = f.error();
        if (err != EEXIST)
            break;
    }
    return MailboxResult::failure(MailboxStatus::WriteError, dir + QStringLiteral(": ") + FileHandle::errorText(err));
}

MailboxResult CreateWindowTempFile(quint64 number, QString &path)
{
    return CreateWindowTempFile(settings().TmpDirectory, number, path);
}

int DeleteWindowTempFiles(const QString &dir, quint64 number)
{
    if (dir.isEmpty())
        return 0;
    const QString prefix = QString::number(number) + QLatin1Char('_');
    QDir d(dir);
    int removed = 0;
    const QStringList names = d.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (name.startsWith(prefix) && QFile::remove(withSlash(dir) + name))
            ++removed;
    }
    return removed;
}

int DeleteWindowTempFiles(quint64 number) { return DeleteWindowTempFiles(settings().TmpDirectory, number); }

} // namespace ondrel
