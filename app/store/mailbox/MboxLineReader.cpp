#include "store/mailbox/MboxLineReader.h"
#include "store/mailbox/FileHandle.h"

#include <cstring>

namespace ondrel {

MboxLineReader::MboxLineReader(FileHandle &file, qsizetype bufferSize) : m_file(file)
{
    m_buffer.resize(qMax<qsizetype>(bufferSize, 16));
}

// Moves the unread bytes to the front and reads more behind them; false when nothing more came.
bool MboxLineReader::fill()
{
    if (m_eof || m_failed)
        return false;
    if (m_pos > 0) {
        std::memmove(m_buffer.data(), m_buffer.constData() + m_pos, size_t(m_end - m_pos));
        m_end -= m_pos;
        m_pos = 0;
    }
    if (m_end == m_buffer.size())
        return false;
    const qint64 n = m_file.read(m_buffer.data() + m_end, m_buffer.size() - m_end);
    if (n < 0) {
        m_failed = true;
        return false;
    }
    if (n == 0) {
        m_eof = true;
        return false;
    }
    m_end += n;
    return true;
}

bool MboxLineReader::next(Piece &piece)
{
    for (;;) {
        const char *base = m_buffer.constData();
        const char *start = base + m_pos;
        const char *lf = m_pos < m_end ? static_cast<const char *>(std::memchr(start, '\n', size_t(m_end - m_pos))) : nullptr;
        if (lf) {
            qsizetype len = lf - start;
            if (len > 0 && start[len - 1] == '\r')
                --len;
            piece.text = QByteArrayView(start, len);
            piece.first = !m_inLine;
            piece.last = true;
            m_inLine = false;
            m_pos = (lf - base) + 1;
            return true;
        }
        const qsizetype pending = m_end - m_pos;
        if (fill())
            continue;
        if (m_failed)
            return false;
        if (m_eof) {
            if (pending == 0 && !m_inLine)
                return false;
            // the last line of a file without a line end (a lone CR stays part of it)
            piece.text = QByteArrayView(m_buffer.constData() + m_pos, pending);
            piece.first = !m_inLine;
            piece.last = true;
            m_inLine = false;
            m_pos = m_end;
            return true;
        }
        // The buffer is full and holds no line end: hand out all but the last
        // byte, which may be the CR of a CR LF split across two reads.
        const qsizetype len = pending - 1;
        piece.text = QByteArrayView(m_buffer.constData() + m_pos, len);
        piece.first = !m_inLine;
        piece.last = false;
        m_inLine = true;
        m_pos += len;
        return true;
    }
}

bool MboxLineReader::readLine(QByteArray &line, qsizetype maxLength)
{
    line.clear();
    Piece p;
    while (next(p)) {
        if (line.size() < maxLength)
            line.append(p.text.first(qMin(p.text.size(), maxLength - line.size())));
        if (p.last)
            return true;
    }
    return false;
}

} // namespace ondrel
