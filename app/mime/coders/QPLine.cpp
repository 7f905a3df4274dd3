#include "mime/coders/QPLine.h"

#include <cstring>

namespace ondrel {

namespace {
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}
} // namespace

bool qpDecodeLine(QByteArrayView line, QByteArray &out)
{
    const char *p = line.data();
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (i < n) {
        // Copy the run up to the next "=" in one go.
        const auto *eq = static_cast<const char *>(std::memchr(p + i, '=', size_t(n - i)));
        const qsizetype j = eq ? eq - p : n;
        out.append(p + i, j - i);
        if (j >= n)
            break;
        // p[j] == '='
        qsizetype k = j + 1;
        while (k < n && (p[k] == ' ' || p[k] == '\t'))
            ++k;
        if (k == n)
            return true; // soft line break (blanks a transport added after it ignored)
        if (j + 2 < n) {
            const int hi = hexValue(p[j + 1]);
            const int lo = hexValue(p[j + 2]);
            if (hi >= 0 && lo >= 0)
                out.append(char(hi * 16 + lo));
            else
                out.append(p + j, 3); // not an escape: kept as written
            i = j + 3;
        } else {
            // "=" and a single character before the line end: kept as written.
            out.append(p + j, n - j);
            i = n;
        }
    }
    return false;
}

} // namespace ondrel
