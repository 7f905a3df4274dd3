#include "core/framing/LineAssembler.h"

#include <cstring>

namespace ondrel {

void LineAssembler::clear()
{
    m_line.clear();
    m_crlf = false;
    m_complete = false;
}

LineAssembler::Step LineAssembler::take(const char *data, qsizetype size, qsizetype *used)
{
    if (m_complete)
        clear();
    // Content, a CR and the LF: no more bytes than that need looking at.
    const qsizetype limit = m_cap + 2 - m_line.size();
    const qsizetype look = qMin(size, limit);
    const char *lf = look > 0 ? static_cast<const char *>(std::memchr(data, '\n', size_t(look))) : nullptr;
    if (lf) {
        const qsizetype k = lf - data;
        m_line.append(data, k);
        *used = k + 1;
        m_crlf = m_line.endsWith('\r');
        if (m_crlf)
            m_line.chop(1);
        if (m_line.size() > m_cap)
            return Step::TooLong;
        m_complete = true;
        return Step::Line;
    }
    if (size >= limit) {
        *used = look;
        return Step::TooLong;
    }
    m_line.append(data, size);
    *used = size;
    // cap + 1 bytes can still end as cap bytes and CR LF, but only if the last is the CR.
    if (m_line.size() > m_cap && !m_line.endsWith('\r'))
        return Step::TooLong;
    return Step::More;
}

} // namespace ondrel
