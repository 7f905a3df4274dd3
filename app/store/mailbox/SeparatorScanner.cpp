#include "store/mailbox/SeparatorScanner.h"
#include "store/mailbox/FileHandle.h"

#include <cstring>
#include <unistd.h>

namespace ondrel {

bool ScanSeparators(FileHandle &file, QByteArrayView prefix, const std::function<bool(qint64)> &found,
                    qsizetype bufferSize)
{
    // The needle is LF + prefix; a virtual LF in front of the first byte makes
    // a separator on the first line match too.
    QByteArray needle;
    needle.reserve(prefix.size() + 1);
    needle.append('\n');
    needle.append(prefix.data(), prefix.size());
    const qsizetype keepMax = needle.size() - 1;

    qint64 position = ::lseek(file.fd(), 0, SEEK_CUR);
    if (position < 0)
        position = 0;
    QByteArray buffer(qMax(bufferSize, needle.size() * 2), Qt::Uninitialized);
    char *buf = buffer.data();
    buf[0] = '\n';
    qsizetype kept = 1;        // bytes at the front carried over from the previous read
    qint64 bufferStart = position - 1; // file offset of buf[0]

    for (;;) {
        const qint64 n = file.read(buf + kept, buffer.size() - kept);
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        const qsizetype len = kept + n;
        const char *p = buf;
        const char *end = buf + len;
        while (p < end) {
            const void *hit = ::memmem(p, size_t(end - p), needle.constData(), size_t(needle.size()));
            if (!hit)
                break;
            const char *h = static_cast<const char *>(hit);
            if (!found(bufferStart + (h - buf) + 1))
                return true;
            p = h + 1;
        }
        const qsizetype keep = qMin(keepMax, len);
        std::memmove(buf, end - keep, size_t(keep));
        bufferStart += len - keep;
        kept = keep;
    }
}

} // namespace ondrel
