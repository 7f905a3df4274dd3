#pragma once
// Scratch files for fuzz targets whose code under test reads and writes files.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace ondrel::fuzz {

// A private folder for this process, removed at exit.
inline const QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    if (!dir.isValid())
        std::abort();
    return dir;
}

inline QString scratchPath(const char *name) { return scratch().filePath(QString::fromLatin1(name)); }

// Writes bytes to the scratch file name and returns its path.
inline QString writeScratch(const char *name, const uint8_t *data, size_t size)
{
    const QString path = scratchPath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    f.write(reinterpret_cast<const char *>(data), qint64(size));
    return path;
}

inline QByteArray readScratch(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace ondrel::fuzz
