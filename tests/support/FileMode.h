#pragma once
// The permission bits of a file as the system holds them (e.g. 0600).

#include <QFile>
#include <QString>
#include <sys/stat.h>

namespace ondrel::test {
inline int fileMode(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}
} // namespace ondrel::test
