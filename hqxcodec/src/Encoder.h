#pragma once
// BinHex 4.0 text from a byte stream: run-length layer (marker 0x90), six-bit layer,
// and the framing (introductory line, ":" and 64-character lines, closing ":").

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace hqx {

class OutputFile;

class Encoder {
public:
    explicit Encoder(OutputFile &out);

    // Writes the introductory line, the empty line and the opening ":".
    bool begin();
    // Passes stream bytes through the run-length and six-bit layers.
    void put(const std::uint8_t *p, std::size_t n);
    // Flushes the pending run and the last group, writes the closing ":" and two line ends.
    bool finish();

private:
    void flushRun();
    void emitRaw(std::uint8_t b);
    void encodeGroups(bool final);
    void emitChar(char c);
    bool flushText();

    OutputFile &m_out;
    int m_runByte = -1; // no pending byte
    unsigned m_runLength = 0;
    std::vector<std::uint8_t> m_raw; // run-length output waiting for the six-bit layer
    std::string m_text;              // encoded characters waiting for the file
    int m_column = 0;
};

// Encodes file `in` (resource fork from in + ".rsr") into `out`; false on any failure.
bool encodeFile(const std::string &in, const std::string &out);

} // namespace hqx
