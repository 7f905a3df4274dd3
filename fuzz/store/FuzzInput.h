#pragma once
// Fuzz input as a file: an in-memory file (memfd) reached by its /proc path,
// rewritten for every input, and the checks of the targets.

#include "ReferenceLines.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

namespace fuzz {

class MemFile {
public:
    explicit MemFile(const char *name) : m_fd(memfd_create(name, 0))
    {
        if (m_fd < 0)
            std::abort();
        m_path = QStringLiteral("/proc/self/fd/%1").arg(m_fd);
    }
    void set(const QByteArray &bytes)
    {
        if (ftruncate(m_fd, 0) != 0 || pwrite(m_fd, bytes.constData(), size_t(bytes.size()), 0) != bytes.size())
            std::abort();
    }
    QByteArray get() const
    {
        QByteArray out(lseek(m_fd, 0, SEEK_END), Qt::Uninitialized);
        if (pread(m_fd, out.data(), size_t(out.size()), 0) != out.size())
            std::abort();
        return out;
    }
    QString path() const { return m_path; }

private:
    int m_fd;
    QString m_path;
};

using ondrel::test::referenceCount;
using ondrel::test::referenceLines;

inline void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

} // namespace fuzz
