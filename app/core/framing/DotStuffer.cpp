#include "core/framing/DotStuffer.h"

namespace ondrel {

QByteArray DotStuffer::stuff(QByteArrayView chunk)
{
    QByteArray out;
    out.reserve(chunk.size() + chunk.size() / 32 + 2);
    for (const char c : chunk) {
        if (c == '\n') {
            if (!m_afterCr)
                out += '\r';
            out += '\n';
            m_atLineStart = true;
            m_afterCr = false;
            continue;
        }
        if (m_atLineStart && c == '.')
            out += '.';
        out += c;
        m_atLineStart = false;
        m_afterCr = c == '\r';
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
