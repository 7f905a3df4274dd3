#include "store/mailbox/FileHandle.h"

#include "platform/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ondrel {

FileHandle FileHandle::openWith(const QString &path, int flags)
{
    FileHandle f;
    if (path.isEmpty()) {
        f.m_error = ENOENT;
        return f;
    }
    do {
        f.m_fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, 0600);
    } while (f.m_fd < 0 && errno == EINTR);
    if (f.m_fd < 0)
        f.m_error = errno;
    return f;
}

FileHandle::~FileHandle()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

FileHandle::FileHandle(FileHandle &&other) noexcept : m_fd(other.m_fd), m_error(other.m_error)
{
    other.m_fd = -1;
}

FileHandle &FileHandle::operator=(FileHandle &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.m_fd;
        m_error = other.m_error;
        other.m_fd = -1;
    }
    return *this;
}

FileHandle FileHandle::openRead(const QString &path)
{
    FileHandle f;
    f.m_fd = OpenRegularFile(path, &f.m_error);
    if (f.isOpen())
        ::posix_fadvise(f.m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return f;
}

FileHandle FileHandle::openTruncate(const QString &path) { return openWith(path, O_WRONLY | O_CREAT | O_TRUNC); }

FileHandle FileHandle::openTruncateOutput(const QString &path, const FileHandle &source)
{
    FileHandle f = openWith(path, O_WRONLY | O_CREAT);
    if (!f.isOpen())
        return f;
    struct stat in, out;
    if (source.isOpen() && ::fstat(source.m_fd, &in) == 0 && ::fstat(f.m_fd, &out) == 0 && in.st_dev == out.st_dev
        && in.st_ino == out.st_ino) {
        FileHandle refused;
        refused.m_error = SameAsInput;
        return refused;
    }
    if (!f.truncate(0)) {
        FileHandle failed;
        failed.m_error = f.m_error;
        return failed;
    }
    return f;
}

FileHandle FileHandle::createNew(const QString &path) { return openWith(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW); }

FileHandle FileHandle::openAppend(const QString &path) { return openWith(path, O_RDWR | O_CREAT | O_APPEND); }

qint64 FileHandle::read(char *data, qint64 size)
{
    for (;;) {
        const ssize_t n = ::read(m_fd, data, size_t(size));
        if (n >= 0)
            return n;
        if (errno != EINTR) {
            m_error = errno;
            return -1;
        }
    }
}

qint64 FileHandle::readAt(qint64 offset, char *data, qint64 size)
{
    for (;;) {
        const ssize_t n = ::pread(m_fd, data, size_t(size), off_t(offset));
        if (n >= 0)
            return n;
        if (errno != EINTR) {
            m_error = errno;
            return -1;
        }
    }
}

bool FileHandle::seek(qint64 offset)
{
    if (::lseek(m_fd, off_t(offset), SEEK_SET) >= 0)
        return true;
    m_error = errno;
    return false;
}

bool FileHandle::truncate(qint64 size)
{
    if (::ftruncate(m_fd, off_t(size)) == 0)
        return true;
    m_error = errno;
    return false;
}

bool FileHandle::writeAll(QByteArrayView data)
{
    const char *p = data.data();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            m_error = errno;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

bool FileHandle::sync()
{
    if (::fsync(m_fd) == 0)
        return true;
    m_error = errno;
    return false;
}

qint64 FileHandle::size()
{
    struct stat st;
    if (::fstat(m_fd, &st) == 0)
        return st.st_size;
    m_error = errno;
    return -1;
}

bool FileHandle::close()
{
    if (m_fd < 0)
        return true;
    const int r = ::close(m_fd);
    m_fd = -1;
    if (r == 0 || errno == EINTR)
        return true;
    m_error = errno;
    return false;
}

bool FileHandle::syncDirectory(const QString &dir)
{
    const int fd = ::open(QFile::encodeName(dir.isEmpty() ? QStringLiteral(".") : dir).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

QString FileHandle::errorText(int e)
{
    if (e == SameAsInput)
        return QStringLiteral("the target is the input file");
    return FileErrorText(e);
}

} // namespace ondrel
