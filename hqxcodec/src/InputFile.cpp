#include "InputFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hqx {

InputFile::~InputFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool InputFile::open(const std::string &path)
{
    // A FIFO would block the open until a writer comes: open without waiting, then keep regular files only.
    m_fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        return false;
    struct stat st;
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(m_fd);
        m_fd = -1;
        return false;
    }
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
    m_size = std::uint64_t(st.st_size);
    return true;
}

long InputFile::read(std::uint8_t *buf, std::size_t n)
{
    for (;;) {
        const ssize_t got = ::read(m_fd, buf, n);
        if (got >= 0)
            return long(got);
        if (errno != EINTR)
            return -1;
    }
}

bool InputFile::readExactly(std::uint8_t *buf, std::size_t n)
{
    while (n > 0) {
        const long got = read(buf, n);
        if (got <= 0)
            return false;
        buf += got;
        n -= std::size_t(got);
    }
    return true;
}

} // namespace hqx
