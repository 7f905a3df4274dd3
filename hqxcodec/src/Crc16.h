#pragma once
// CRC-16/XMODEM (polynomial 0x1021, initial value 0), the check of each BinHex section.

#include <cstddef>
#include <cstdint>

namespace hqx {

class Crc16 {
public:
    // Adds n bytes to the running value.
    void update(const std::uint8_t *p, std::size_t n);
    // Adds the same byte count times.
    void updateRepeated(std::uint8_t byte, std::size_t count);
    std::uint16_t value() const { return m_crc; }

private:
    std::uint16_t m_crc = 0;
};

} // namespace hqx
