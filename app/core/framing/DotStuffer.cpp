#include "core/framing/DotStuffer.h"

#include <cstring>

namespace ondrel {

QByteArray DotStuffer::stuff(QByteArrayView chunk)
{
    QByteArray out;
    out.reserve(chunk.size() + chunk.size() / 32 + 2);
    const char *p = chunk.data();
    const char *const end = p + chunk.size();
    while (p < end) {
        if (m_atLineStart && *p == '.')
            out += '.';
        // The run up to the next line feed is copied whole.
        const char *nl = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
        const char *stop = nl ? nl : end;
        if (stop > p) {
            out.append(p, stop - p);
            m_afterCr = stop[-1] == '\r';
            m_atLineStart = false;
        }
        if (!nl)
            break;
        if (!m_afterCr)
            out += '\r';
        out += '\n';
        m_atLineStart = true;
        m_afterCr = false;
        p = nl + 1;
    }
    return out;
}

QByteArray DotStuffer::finish()
{
    QByteArray end = m_atLineStart ? QByteArray() : QByteArray(m_afterCr ? "\n" : "\r\n");
    end += ".\r\n";
    reset();
    return end;
}

void DotStuffer::reset()
{
    m_atLineStart = true;
    m_afterCr = false;
}

} // namespace ondrel
