#include "LineReader.h"

#include "InputFile.h"

namespace hqx {

namespace {
constexpr std::size_t blockSize = 256 * 1024;
}

LineReader::LineReader(InputFile &in) : m_in(in), m_buf(std::make_unique<std::uint8_t[]>(blockSize)) {}

bool LineReader::next(std::string_view &line)
{
    m_length = 0;
    for (;;) {
        if (m_pos == m_end) {
            if (!m_eof) {
                const long got = m_in.read(m_buf.get(), blockSize);
                if (got < 0)
                    m_failed = true;
                if (got <= 0)
                    m_eof = true;
                m_pos = 0;
                m_end = got > 0 ? std::size_t(got) : 0;
            }
            if (m_pos == m_end) {
                line = std::string_view(m_line, m_length);
                return m_length > 0 && !m_failed;
            }
        }
        const char c = char(m_buf[m_pos++]);
        if (c == '\r' || c == '\n') {
            if (m_length > 0) {
                line = std::string_view(m_line, m_length);
                return true;
            }
            continue;
        }
        m_line[m_length++] = c;
        if (m_length == maxPiece) {
            line = std::string_view(m_line, m_length);
            return true;
        }
    }
}

} // namespace hqx
