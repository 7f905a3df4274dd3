#pragma once
// An output file written under a temporary name in the target's folder and renamed
// onto the target by commit(); without a commit the temporary file is removed, so a
// failed call leaves the target as it was.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace hqx {

class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;
    ~OutputFile();

    // Creates the temporary file for target; false when the folder is not writable.
    bool create(const std::string &target);
    bool isOpen() const { return m_fd >= 0; }
    // Buffered writes; false once any write has failed.
    bool write(const void *data, std::size_t n);
    bool writeRepeated(std::uint8_t byte, std::size_t count);
    // Flushes, closes and renames onto the target; false on any error (the target is then untouched).
    bool commit();

private:
    bool flush();
    void discard();

    int m_fd = -1;
    bool m_failed = false;
    std::string m_target;
    std::string m_temp;
    std::vector<std::uint8_t> m_buf;
    std::size_t m_used = 0;
};

} // namespace hqx
