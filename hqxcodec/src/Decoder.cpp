#include "Decoder.h"

#include "Alphabet.h"
#include "InputFile.h"
#include "LineReader.h"
#include "StreamReader.h"

namespace hqx {

namespace {

constexpr std::string_view introPrefix = "(This file must be converted with BinHex";
constexpr std::uint8_t marker = 0x90;
constexpr int minLineChars = 2;
constexpr int maxLineChars = 65;

bool onlyIgnored(std::string_view text)
{
    for (const char c : text)
        if (charClasses[static_cast<unsigned char>(c)] != Ignored)
            return false;
    return true;
}

} // namespace

Decoder::Decoder(StreamReader &stream) : m_stream(stream) { m_bytes.reserve(LineReader::maxPiece); }

bool Decoder::line(std::string_view text)
{
    switch (m_phase) {
    case Phase::AfterIntro:
        if (text.front() == ':') {
            m_phase = Phase::Data;
            return dataLine(text.substr(1));
        }
        if (onlyIgnored(text))
            return true;
        m_phase = Phase::Searching;
        [[fallthrough]]; // this line may itself be the introductory line
    case Phase::Searching:
        if (text.starts_with(introPrefix))
            m_phase = Phase::AfterIntro;
        return true;
    case Phase::Data:
        return dataLine(text);
    case Phase::Finished:
        return true;
    }
    return true;
}

// Each significant character counts towards the line's length, the closing ":" included.
bool Decoder::dataLine(std::string_view text)
{
    int count = 0;
    bool closed = false;
    m_bytes.clear();
    for (const char ch : text) {
        const std::uint8_t v = charClasses[static_cast<unsigned char>(ch)];
        if (v < 64) {
            ++count;
            m_bits = (m_bits << 6 | v) & 0xFFFFF;
            m_bitCount += 6;
            if (m_bitCount >= 8) {
                m_bitCount -= 8;
                m_bytes.push_back(std::uint8_t(m_bits >> m_bitCount));
            }
        } else if (v == Colon) {
            ++count;
            closed = true;
            break;
        } else if (v == Invalid) {
            return false;
        }
    }
    if (!(closed && count == 1) && (count < minLineChars || count > maxLineChars))
        return false;
    unRun(m_bytes.data(), m_bytes.size());
    if (closed)
        m_phase = Phase::Finished;
    return m_streamOk;
}

void Decoder::unRun(const std::uint8_t *p, std::size_t n)
{
    for (std::size_t i = 0; i < n && m_streamOk; ++i) {
        const std::uint8_t b = p[i];
        if (m_afterMarker) {
            m_afterMarker = false;
            if (b == 0) {
                m_previous = marker;
                m_streamOk = m_stream.feed(&marker, 1);
            } else if (b > 1) {
                m_streamOk = m_stream.feedRepeated(m_previous, b - 1u);
            }
        } else if (b == marker) {
            m_afterMarker = true;
        } else {
            // Runs of plain bytes go to the stream in one piece.
            std::size_t j = i + 1;
            while (j < n && p[j] != marker)
                ++j;
            m_previous = p[j - 1];
            m_streamOk = m_stream.feed(p + i, j - i);
            i = j - 1;
        }
    }
}

bool decodeFile(const std::string &in, const std::string &out)
{
    InputFile file;
    if (!file.open(in))
        return false;
    StreamReader stream(out);
    Decoder decoder(stream);
    LineReader lines(file);
    std::string_view text;
    while (!decoder.finished() && lines.next(text))
        if (!decoder.line(text))
            return false;
    if (lines.failed())
        return false;
    return stream.commit();
}

} // namespace hqx
