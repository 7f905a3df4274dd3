#include "platform/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ondrel {

namespace {

bool sameInode(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

} // namespace

int OpenRegularFile(const QString &path, int *error)
{
    int err = ENOENT;
    int fd = -1;
    if (!path.isEmpty()) {
        do {
            fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
        err = errno;
    }
    if (fd >= 0) {
        struct stat st;
        const bool known = ::fstat(fd, &st) == 0;
        if (!known || !S_ISREG(st.st_mode)) {
            err = known ? NotRegularFile : errno;
            ::close(fd);
            fd = -1;
        } else {
            // Reads of a regular file never wait anyway; the flag is dropped so that nothing depends on it.
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        }
    }
    if (error)
        *error = fd >= 0 ? 0 : err;
    return fd;
}

bool OpenRegularFile(QFile &file, const QString &path, QString *why)
{
    int err = 0;
    const int fd = OpenRegularFile(path, &err);
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        if (why)
            *why = fd >= 0 ? file.errorString() : FileErrorText(err);
        return false;
    }
    return true;
}

QString FileErrorText(int error)
{
    if (error == NotRegularFile)
        return QStringLiteral("not a regular file");
    return QString::fromLocal8Bit(std::strerror(error));
}

bool IsSameFile(int fd, const QString &path)
{
    struct stat a, b;
    return fd >= 0 && !path.isEmpty() && ::fstat(fd, &a) == 0 && ::stat(QFile::encodeName(path).constData(), &b) == 0
        && sameInode(a, b);
}

bool IsSameFile(const QString &a, const QString &b)
{
    struct stat sa, sb;
    return !a.isEmpty() && !b.isEmpty() && ::stat(QFile::encodeName(a).constData(), &sa) == 0
        && ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sameInode(sa, sb);
}

} // namespace ondrel
