#pragma once
// Splits a text file into lines for the decoder: a line ends at CR, LF or the end of
// the file, empty lines are skipped, and a longer line comes in pieces of 79 characters.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace hqx {

class InputFile;

class LineReader {
public:
    static constexpr std::size_t maxPiece = 79;

    explicit LineReader(InputFile &in);

    // The next line (never empty); false at the end of the file or on a read error.
    bool next(std::string_view &line);
    bool failed() const { return m_failed; }

private:
    InputFile &m_in;
    std::unique_ptr<std::uint8_t[]> m_buf;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    bool m_eof = false;
    bool m_failed = false;
    char m_line[maxPiece];
    std::size_t m_length = 0;
};

} // namespace hqx
