#pragma once
// A file opened for reading through a plain descriptor; closed on destruction.

#include <cstddef>
#include <cstdint>
#include <string>

namespace hqx {

class InputFile {
public:
    InputFile() = default;
    InputFile(const InputFile &) = delete;
    InputFile &operator=(const InputFile &) = delete;
    ~InputFile();

    // Opens path (never waiting on a FIFO); false when it cannot be opened or is not a regular file.
    bool open(const std::string &path);
    std::uint64_t size() const { return m_size; }
    // Reads up to n bytes; 0 at the end, -1 on a read error.
    long read(std::uint8_t *buf, std::size_t n);
    // Reads exactly n bytes; false on an error or when the file ends first.
    bool readExactly(std::uint8_t *buf, std::size_t n);

private:
    int m_fd = -1;
    std::uint64_t m_size = 0;
};

} // namespace hqx
