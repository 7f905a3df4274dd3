#pragma once
// Reads the decoded BinHex byte stream section by section: name length, name, the
// 19 header bytes, header CRC, data fork and CRC, resource fork and CRC. The forks go
// to their files (see OutputFile); each CRC is checked as soon as it arrives.

#include "Crc16.h"
#include "OutputFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace hqx {

class StreamReader {
public:
    explicit StreamReader(std::string dataPath);

    // Takes the next stream bytes; false once the stream is found damaged or a file fails.
    bool feed(const std::uint8_t *p, std::size_t n);
    // Takes the same byte count times.
    bool feedRepeated(std::uint8_t byte, std::size_t count);
    // The whole stream, both CRCs included, has been read.
    bool complete() const { return m_state == State::Done; }
    bool hasFork() const { return m_dataLength > 0 || m_resourceLength > 0; }
    // Puts the decoded files in place.
    bool commit();

private:
    enum class State { NameLength, Header, HeaderCrc, Data, DataCrc, Resource, ResourceCrc, Done, Failed };

    bool takeCrc(std::uint8_t b);
    bool headerDone();
    bool startResource();
    bool fail();

    std::string m_dataPath;
    State m_state = State::NameLength;
    std::vector<std::uint8_t> m_header; // name length, name, 19 bytes
    std::size_t m_headerSize = 0;
    std::uint64_t m_dataLength = 0;
    std::uint64_t m_resourceLength = 0;
    std::uint64_t m_remaining = 0;
    Crc16 m_crc;
    std::uint8_t m_crcBytes[2] = {0, 0};
    int m_crcHave = 0;
    OutputFile m_data;
    OutputFile m_resource;
};

} // namespace hqx
