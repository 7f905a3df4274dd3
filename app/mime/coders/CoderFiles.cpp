#include "mime/coders/CoderFiles.h"

#include "platform/RegularFile.h"

#include <QFileInfo>

#include <cstdio>

namespace ondrel {

bool InputFile::open() { return OpenRegularFile(m_file, m_file.fileName()); }

bool InputFile::isFile(const QString &path) const { return m_file.isOpen() && IsSameFile(m_file.handle(), path); }

qint64 InputFile::readBlock(char *data, qint64 size)
{
    qint64 have = 0;
    while (have < size) {
        const qint64 n = m_file.read(data + have, size - have);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        have += n;
    }
    return have;
}

OutputFile::OutputFile(const QString &path) : m_path(path)
{
    const QFileInfo info(path);
    m_file.setFileTemplate(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
}

bool OutputFile::open(const InputFile &source) { return !m_path.isEmpty() && !source.isFile(m_path) && m_file.open(); }

bool OutputFile::commit()
{
    if (!m_file.flush())
        return false;
    m_file.close();
    if (m_file.error() != QFileDevice::NoError)
        return false;
    // rename(2) replaces the target in one step.
    if (std::rename(QFile::encodeName(m_file.fileName()).constData(), QFile::encodeName(m_path).constData()) != 0)
        return false;
    m_file.setAutoRemove(false);
    return true;
}

} // namespace ondrel
