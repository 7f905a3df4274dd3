#include "Crc16.h"

#include <array>

namespace hqx {

namespace {

constexpr std::array<std::uint16_t, 256> makeTable()
{
    std::array<std::uint16_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned c = i << 8;
        for (int k = 0; k < 8; ++k)
            c = (c & 0x8000) ? (c << 1) ^ 0x1021 : c << 1;
        t[i] = std::uint16_t(c);
    }
    return t;
}

constexpr std::array<std::uint16_t, 256> table = makeTable();

} // namespace

// The direct form of the table rule; it equals feeding the bytes and two zero bytes
// through crc = T[crc >> 8] ^ ((crc << 8) | byte).
void Crc16::update(const std::uint8_t *p, std::size_t n)
{
    unsigned crc = m_crc;
    for (std::size_t i = 0; i < n; ++i)
        crc = (crc << 8 & 0xFFFF) ^ table[(crc >> 8) ^ p[i]];
    m_crc = std::uint16_t(crc);
}

void Crc16::updateRepeated(std::uint8_t byte, std::size_t count)
{
    unsigned crc = m_crc;
    while (count--)
        crc = (crc << 8 & 0xFFFF) ^ table[(crc >> 8) ^ byte];
    m_crc = std::uint16_t(crc);
}

} // namespace hqx
