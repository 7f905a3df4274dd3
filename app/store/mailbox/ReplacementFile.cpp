#include "store/mailbox/ReplacementFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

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

bool ReplacementFile::open()
{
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
