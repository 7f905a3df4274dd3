#include "OutputFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hqx {

namespace {

constexpr std::size_t bufferSize = 256 * 1024;

std::string folderOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    return path.substr(0, slash + 1);
}

std::string uniqueSuffix()
{
    static std::atomic<unsigned> counter{0};
    const auto ticks = std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    char s[64];
    std::snprintf(s, sizeof s, "%ld-%u-%llx", long(::getpid()), counter.fetch_add(1),
                  static_cast<unsigned long long>(ticks & 0xFFFFFFFFu));
    return s;
}

} // namespace

OutputFile::~OutputFile() { discard(); }

bool OutputFile::create(const std::string &target)
{
    discard();
    m_target = target;
    m_failed = false;
    m_used = 0;
    const std::string folder = folderOf(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_temp = folder + ".hqx-" + uniqueSuffix() + ".tmp";
        // Mode 0666 lets the umask decide, as for any newly created file.
        m_fd = ::open(m_temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            break;
        if (errno != EEXIST)
            return false;
    }
    if (m_fd < 0)
        return false;
    // A file that is replaced keeps its permissions (a link is replaced, not followed).
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        ::fchmod(m_fd, st.st_mode & 07777);
    m_buf.resize(bufferSize);
    return true;
}

bool OutputFile::flush()
{
    std::size_t done = 0;
    while (!m_failed && done < m_used) {
        const ssize_t put = ::write(m_fd, m_buf.data() + done, m_used - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            m_failed = true;
        else
            done += std::size_t(put);
    }
    m_used = 0;
    return !m_failed;
}

bool OutputFile::write(const void *data, std::size_t n)
{
    auto p = static_cast<const std::uint8_t *>(data);
    while (n > 0 && !m_failed) {
        if (m_used == m_buf.size() && !flush())
            break;
        const std::size_t take = std::min(n, m_buf.size() - m_used);
        std::memcpy(m_buf.data() + m_used, p, take);
        m_used += take;
        p += take;
        n -= take;
    }
    return !m_failed;
}

bool OutputFile::writeRepeated(std::uint8_t byte, std::size_t count)
{
    while (count > 0 && !m_failed) {
        if (m_used == m_buf.size() && !flush())
            break;
        const std::size_t take = std::min(count, m_buf.size() - m_used);
        std::memset(m_buf.data() + m_used, byte, take);
        m_used += take;
        count -= take;
    }
    return !m_failed;
}

bool OutputFile::commit()
{
    if (m_fd < 0)
        return false;
    bool ok = flush();
    ok = ::close(m_fd) == 0 && ok;
    m_fd = -1;
    ok = ok && ::rename(m_temp.c_str(), m_target.c_str()) == 0;
    if (!ok)
        ::unlink(m_temp.c_str());
    m_temp.clear();
    m_buf = {};
    return ok;
}

void OutputFile::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
    }
    m_buf = {};
}

} // namespace hqx
