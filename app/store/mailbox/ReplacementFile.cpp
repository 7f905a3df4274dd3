#include "store/mailbox/ReplacementFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace ondrel {

ReplacementFile::ReplacementFile(const QString &targetPath) : m_target(targetPath) {}

ReplacementFile::~ReplacementFile()
{
    if (!m_committed)
        discard();
}

bool ReplacementFile::fail(const QString &what, int err)
{
    m_errorText = what + QStringLiteral(": ") + FileHandle::errorText(err);
    return false;
}

int ReplacementFile::removeStaleWorkFiles(const QString &target)
{
    const QFileInfo info(target);
    const QString stem = QLatin1Char('.') + info.fileName() + QLatin1Char('.');
    const QString suffix = QStringLiteral(".new");
    const auto base36 = [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z'); };
    const QDir dir = info.absoluteDir();
    int removed = 0;
    // Mailbox names may hold wildcard characters: the names are compared, not globbed.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString &name : names) {
        if (name.size() <= stem.size() + suffix.size() || !name.startsWith(stem) || !name.endsWith(suffix))
            continue;
        // The random part: one to eight base-36 digits, as open() makes them.
        const QStringView digits = QStringView(name).sliced(stem.size(), name.size() - stem.size() - suffix.size());
        if (digits.size() > 8 || !std::all_of(digits.begin(), digits.end(), base36))
            continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        struct stat st;
        if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
            && ::unlink(path.constData()) == 0)
            ++removed;
    }
    return removed;
}

bool ReplacementFile::open()
{
    removeStaleWorkFiles(m_target);
    const QFileInfo target(m_target);
    const QString stem = target.absolutePath() + QLatin1Char('/') + QLatin1Char('.') + target.fileName() + QLatin1Char('.');
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = stem + QString::number(QRandomGenerator::global()->generate64() & 0xffffffffffULL, 36) +
                                  QStringLiteral(".new");
        m_file = FileHandle::createNew(candidate);
        if (m_file.isOpen()) {
            m_path = candidate;
            return true;
        }
        if (m_file.error() != EEXIST)
            return fail(candidate, m_file.error());
    }
    return fail(stem, EEXIST);
}

bool ReplacementFile::commit()
{
    if (!m_file.isOpen())
        return fail(m_target, EBADF);
    if (!m_file.sync())
        return fail(m_path, m_file.error());
    struct stat st;
    if (::stat(QFile::encodeName(m_target).constData(), &st) == 0)
        ::fchmod(m_file.fd(), st.st_mode & 07777);
    if (!m_file.close())
        return fail(m_path, m_file.error());
    if (::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(m_target).constData()) != 0)
        return fail(m_target, errno);
    m_committed = true;
    FileHandle::syncDirectory(QFileInfo(m_target).absolutePath());
    return true;
}

void ReplacementFile::discard()
{
    m_file.close();
    if (!m_path.isEmpty() && !m_committed) {
        ::unlink(QFile::encodeName(m_path).constData());
        m_path.clear();
    }
}

} // namespace ondrel
