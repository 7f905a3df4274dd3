#pragma once
// The permission bits of a file as the system holds them (e.g. 0600), and
// the bits an IniFile save gives a file before its content is written.

#include "platform/IniFile.h"

#include <QFile>
#include <QList>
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

// While alive, records the mode of every new version of path (any file when path is empty) that an
// IniFile save makes, as it is just before the first byte is written.
class ModesWhileWritten {
public:
    explicit ModesWhileWritten(const QString &path = {})
    {
        IniFile::setBeforeWriteHook([this, path](const QString &written, int fd) {
            struct stat st {};
            if ((path.isEmpty() || written == path) && ::fstat(fd, &st) == 0)
                modes << int(st.st_mode & 07777);
        });
    }
    ~ModesWhileWritten() { IniFile::setBeforeWriteHook({}); }
    ModesWhileWritten(const ModesWhileWritten &) = delete;
    ModesWhileWritten &operator=(const ModesWhileWritten &) = delete;

    QList<int> modes;
};
} // namespace ondrel::test
