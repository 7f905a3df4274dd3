#pragma once
// Finds BinHex 4.0 data in a text and decodes it: the search for the introductory
// line, the data lines with their character and length rules, the six-bit layer and
// the run-length layer, feeding a StreamReader.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hqx {

class StreamReader;

class Decoder {
public:
    explicit Decoder(StreamReader &stream);

    // Takes the next line of the text; false when the decoding has failed.
    bool line(std::string_view text);
    // The closing ":" has been seen; later lines do not matter.
    bool finished() const { return m_phase == Phase::Finished; }

private:
    enum class Phase { Searching, AfterIntro, Data, Finished };

    bool dataLine(std::string_view text);
    void unRun(const std::uint8_t *p, std::size_t n);

    StreamReader &m_stream;
    Phase m_phase = Phase::Searching;
    unsigned m_bits = 0; // six-bit layer: pending bits and their count
    int m_bitCount = 0;
    bool m_afterMarker = false; // run-length layer: 0x90 seen, count byte next
    std::uint8_t m_previous = 0;
    bool m_streamOk = true;
    std::vector<std::uint8_t> m_bytes;
};

// Decodes the BinHex data found in text file `in` into `out`; false on any failure.
bool decodeFile(const std::string &in, const std::string &out);

} // namespace hqx
