#pragma once
// The 64 characters of BinHex 4.0 text and the class of every input byte.

#include <array>
#include <cstdint>

namespace hqx {

inline constexpr char alphabet[] = "!\"#$%&'()*+,-012345689@ABCDEFGHIJKLMNPQRSTUVXYZ[`abcdefhijklmpqr";
static_assert(sizeof(alphabet) == 65);

// Values 0..63 are alphabet characters; the rest classify the byte.
enum CharClass : std::uint8_t { Ignored = 64, Colon = 65, Invalid = 66 };

inline constexpr std::array<std::uint8_t, 256> charClasses = [] {
    std::array<std::uint8_t, 256> t{};
    t.fill(Invalid);
    for (int v = 0; v < 64; ++v)
        t[std::uint8_t(alphabet[v])] = std::uint8_t(v);
    t['\t'] = t[' '] = t['\r'] = t['\n'] = Ignored;
    t[':'] = Colon;
    return t;
}();

} // namespace hqx
