#pragma once
// DES (FIPS 46-3) on 64-bit blocks, big-endian as in the standard: the first
// byte of a block holds bits 1-8. The key's low bit of each byte (parity) is ignored.

#include <array>
#include <cstdint>

namespace ondrel {

class Des {
public:
    // Prepares the sixteen round keys of key.
    explicit Des(const std::array<std::uint8_t, 8> &key);

    // Enciphers one block.
    std::uint64_t encryptBlock(std::uint64_t block) const { return crypt(block, false); }
    // Deciphers one block.
    std::uint64_t decryptBlock(std::uint64_t block) const { return crypt(block, true); }
    // Enciphers or deciphers count 8-byte blocks from in to out (they may be the same buffer).
    void cryptBlocks(const std::uint8_t *in, std::uint8_t *out, std::size_t count, bool decrypt) const;

private:
    std::uint64_t crypt(std::uint64_t block, bool decrypt) const;

    // Round keys as eight 6-bit groups packed in the order the S-boxes take them.
    std::array<std::array<std::uint8_t, 8>, 16> m_roundKeys{};
};

} // namespace ondrel
