#include "mime/coders/LineReader.h"

#include <QIODevice>

#include <cstring>

namespace ondrel {

namespace {
constexpr qsizetype ChunkSize = 1 << 20;

// First CR or LF in [p, end), or end.
const char *findLineEnd(const char *p, const char *end)
{
    const auto *lf = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
    const char *limit = lf ? lf : end;
    const auto *cr = static_cast<const char *>(std::memchr(p, '\r', size_t(limit - p)));
    return cr ? cr : limit;
}
} // namespace

LineReader::LineReader(QIODevice &in, qsizetype maxLength)
    : m_in(in), m_max(maxLength), m_start(in.isSequential() ? 0 : in.pos()), m_chunk(ChunkSize)
{
    // A small file gets a small buffer.
    if (!in.isSequential())
        m_chunk = qsizetype(qBound(qint64(4096), in.size() - m_start + 1, qint64(ChunkSize)));
}

LineReader::~LineReader()
{
    if (m_in.isSequential() || m_failed)
        return;
    m_in.seek(m_start + m_consumed);
    char c;
    if (m_skipLf && m_in.peek(&c, 1) == 1 && c == '\n')
        m_in.seek(m_start + m_consumed + 1); // the LF of a CR LF
}

bool LineReader::fill()
{
    if (m_eof)
        return false;
    m_buf.resize(m_chunk);
    const qint64 n = m_in.read(m_buf.data(), m_chunk);
    if (n <= 0) {
        if (n < 0)
            m_failed = true;
        m_buf.clear();
        m_eof = true;
        m_pos = 0;
        return false;
    }
    m_buf.resize(n);
    m_pos = 0;
    return true;
}

bool LineReader::readLine(QByteArray &line)
{
    QByteArrayView view;
    const bool more = readLine(view);
    line = view.toByteArray();
    return more;
}

bool LineReader::readLine(QByteArrayView &line)
{
    line = {};
    m_terminated = false;
    m_long.clear();
    bool any = false;
    bool inLong = false; // the line so far is in m_long
    for (;;) {
        if (m_pos >= m_buf.size() && !fill()) {
            if (inLong)
                line = m_long;
            return any;
        }
        const char *begin = m_buf.constData() + m_pos;
        const char *end = m_buf.constData() + m_buf.size();
        if (m_skipLf) {
            m_skipLf = false;
            if (*begin == '\n') {
                ++m_pos;
                ++m_consumed;
                continue;
            }
        }
        any = true;
        const char *stop = findLineEnd(begin, end);
        const qsizetype len = stop - begin;
        const bool complete = stop < end;
        if (complete && !inLong) {
            // The whole line lies in the buffer.
            line = QByteArrayView(begin, m_max > 0 ? qMin(len, m_max) : len);
        } else {
            const qsizetype room = m_max > 0 ? qMax<qsizetype>(0, m_max - m_long.size()) : len;
            m_long.append(begin, qMin(len, room));
            inLong = true;
        }
        m_pos += len;
        m_consumed += len;
        if (complete) {
            m_skipLf = (*stop == '\r');
            ++m_pos;
            ++m_consumed;
            m_terminated = true;
            if (inLong)
                line = m_long;
            return true;
        }
    }
}

} // namespace ondrel
