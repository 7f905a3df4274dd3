#include "mime/crypt/Des.h"

namespace ondrel {

namespace {

// The permutations and boxes of the standard, bit positions counted from 1 at the most significant bit.
constexpr std::uint8_t kIP[64] = {58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
                                  62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
                                  57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
                                  61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};

constexpr std::uint8_t kP[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                                 2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};

constexpr std::uint8_t kPC1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
                                   10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
                                   63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
                                   14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};

constexpr std::uint8_t kPC2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10,
                                   23, 19, 12, 4,  26, 8,  16, 7,  27, 20, 13, 2,
                                   41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48,
                                   44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

constexpr std::uint8_t kShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

constexpr std::uint8_t kS[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8,  3,  10, 6,  12, 5,  9,  0, 7,  0, 15, 7,  4,  14, 2,  13, 1,  10, 6, 12, 11, 9,  5,  3,  8,
     4,  1,  14, 8, 13, 6,  2,  11, 15, 12, 9,  7,  3,  10, 5, 0,  15, 12, 8, 2,  4,  9,  1,  7,  5,  11, 3, 14, 10, 0,  6,  13},
    {15, 1,  8,  14, 6,  11, 3,  4,  9,  7, 2,  13, 12, 0, 5,  10, 3,  13, 4,  7,  15, 2,  8,  14, 12, 0, 1,  10, 6,  9,  11, 5,
     0,  14, 7,  11, 10, 4,  13, 1,  5,  8, 12, 6,  9,  3, 2,  15, 13, 8,  10, 1,  3,  15, 4,  2,  11, 6, 7,  12, 0,  5,  14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7,  11, 4,  2,  8,  13, 7,  0,  9,  3,  4,  6,  10, 2,  8,  5,  14, 12, 11, 15, 1,
     13, 6,  4,  9,  8, 15, 3,  0,  11, 1,  2,  12, 5,  10, 14, 7,  1,  10, 13, 0,  6,  9,  8,  7,  4,  15, 14, 3,  11, 5,  2,  12},
    {7,  13, 14, 3, 0,  6,  9,  10, 1,  2, 8, 5,  11, 12, 4,  15, 13, 8,  11, 5, 6,  15, 0,  3,  4, 7, 2,  12, 1,  10, 14, 9,
     10, 6,  9,  0, 12, 11, 7,  13, 15, 1, 3, 14, 5,  2,  8,  4,  3,  15, 0,  6, 10, 1,  13, 8,  9, 4, 5,  11, 12, 7,  2,  14},
    {2,  12, 4,  1,  7,  10, 11, 6,  8,  5,  3,  15, 13, 0, 14, 9,  14, 11, 2,  12, 4,  7,  13, 1,  5, 0,  15, 10, 3,  9, 8,  6,
     4,  2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,  6,  3, 0,  14, 11, 8,  12, 7,  1,  14, 2,  13, 6, 15, 0,  9,  10, 4, 5,  3},
    {12, 1,  10, 15, 9, 2,  6,  8,  0,  13, 3,  4,  14, 7,  5,  11, 10, 15, 4,  2,  7,  12, 9,  5,  6,  1,  13, 14, 0,  11, 3, 8,
     9,  14, 15, 5,  2, 8,  12, 3,  7,  0,  4,  10, 1,  13, 11, 6,  4,  3,  2,  12, 9,  5,  15, 10, 11, 14, 1,  7,  6,  0,  8, 13},
    {4,  11, 2,  14, 15, 0, 8,  13, 3,  12, 9, 7,  5,  10, 6, 1,  13, 0,  11, 7,  4,  9, 1,  10, 14, 3,  5,  12, 2,  15, 8, 6,
     1,  4,  11, 13, 12, 3, 7,  14, 10, 15, 6, 8,  0,  5,  9, 2,  6,  11, 13, 8,  1,  4, 10, 7,  9,  5,  0,  15, 14, 2,  3, 12},
    {13, 2,  8,  4, 6,  15, 11, 1,  10, 9,  3,  14, 5,  0,  12, 7,  1,  15, 13, 8,  10, 3,  7,  4,  12, 5,  6,  11, 0,  14, 9,  2,
     7,  11, 4,  1, 9,  12, 14, 2,  0,  6,  10, 13, 15, 3,  5,  8,  2,  1,  14, 7,  4,  10, 8,  13, 15, 12, 9,  0,  3,  5,  6,  11},
};

// Tables built once: the initial and final permutations byte by byte, and the
// S-boxes with the P permutation folded in, indexed by the raw 6-bit group.
struct Tables {
    std::uint64_t ip[8][256];
    std::uint64_t fp[8][256];
    std::uint32_t sp[8][64];

    Tables()
    {
        std::uint8_t fpPos[64];
        for (int i = 0; i < 64; ++i)
            fpPos[kIP[i] - 1] = std::uint8_t(i + 1);
        permutationTable(kIP, ip);
        permutationTable(fpPos, fp);
        for (int box = 0; box < 8; ++box) {
            for (int v = 0; v < 64; ++v) {
                const int row = ((v >> 4) & 2) | (v & 1);
                const int col = (v >> 1) & 15;
                const std::uint32_t s = std::uint32_t(kS[box][row * 16 + col]) << (28 - 4 * box);
                std::uint32_t p = 0;
                for (int i = 0; i < 32; ++i)
                    if (s & (0x80000000u >> (kP[i] - 1)))
                        p |= 0x80000000u >> i;
                sp[box][v] = p;
            }
        }
    }

    static void permutationTable(const std::uint8_t *perm, std::uint64_t (&table)[8][256])
    {
        for (int byte = 0; byte < 8; ++byte) {
            for (int v = 0; v < 256; ++v) {
                const std::uint64_t in = std::uint64_t(v) << (56 - 8 * byte);
                std::uint64_t out = 0;
                for (int i = 0; i < 64; ++i)
                    if (in & (std::uint64_t(1) << (64 - perm[i])))
                        out |= std::uint64_t(1) << (63 - i);
                table[byte][v] = out;
            }
        }
    }
};

const Tables &tables()
{
    static const Tables t;
    return t;
}

std::uint64_t permute(const std::uint64_t (&table)[8][256], std::uint64_t x)
{
    return table[0][x >> 56] | table[1][(x >> 48) & 0xFF] | table[2][(x >> 40) & 0xFF] | table[3][(x >> 32) & 0xFF]
         | table[4][(x >> 24) & 0xFF] | table[5][(x >> 16) & 0xFF] | table[6][(x >> 8) & 0xFF] | table[7][x & 0xFF];
}

std::uint64_t load(const std::uint8_t *p)
{
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | p[i];
    return v;
}

void store(std::uint64_t v, std::uint8_t *p)
{
    for (int i = 7; i >= 0; --i) {
        p[i] = std::uint8_t(v);
        v >>= 8;
    }
}

} // namespace

Des::Des(const std::array<std::uint8_t, 8> &key)
{
    const std::uint64_t k = load(key.data());
    std::uint32_t c = 0, d = 0;
    for (int i = 0; i < 28; ++i) {
        if (k & (std::uint64_t(1) << (64 - kPC1[i])))
            c |= 1u << (27 - i);
        if (k & (std::uint64_t(1) << (64 - kPC1[i + 28])))
            d |= 1u << (27 - i);
    }
    for (int round = 0; round < 16; ++round) {
        for (int s = 0; s < kShifts[round]; ++s) {
            c = ((c << 1) | (c >> 27)) & 0x0FFFFFFF;
            d = ((d << 1) | (d >> 27)) & 0x0FFFFFFF;
        }
        const std::uint64_t cd = (std::uint64_t(c) << 28) | d; // 56 bits, bit 1 at position 55
        std::uint64_t sub = 0;
        for (int i = 0; i < 48; ++i)
            if (cd & (std::uint64_t(1) << (56 - kPC2[i])))
                sub |= std::uint64_t(1) << (47 - i);
        for (int g = 0; g < 8; ++g)
            m_roundKeys[round][g] = std::uint8_t((sub >> (42 - 6 * g)) & 0x3F);
    }
}

std::uint64_t Des::crypt(std::uint64_t block, bool decrypt) const
{
    const Tables &t = tables();
    const std::uint64_t x = permute(t.ip, block);
    std::uint32_t l = std::uint32_t(x >> 32);
    std::uint32_t r = std::uint32_t(x);
    for (int round = 0; round < 16; ++round) {
        const auto &k = m_roundKeys[decrypt ? 15 - round : round];
        // E expansion: the 32 bits with their neighbours on both ends, as a 34-bit word
        // whose overlapping 6-bit windows are the eight S-box inputs.
        const std::uint64_t e = (std::uint64_t(r & 1) << 33) | (std::uint64_t(r) << 1) | (r >> 31);
        const std::uint32_t f = t.sp[0][((e >> 28) & 0x3F) ^ k[0]] | t.sp[1][((e >> 24) & 0x3F) ^ k[1]]
                              | t.sp[2][((e >> 20) & 0x3F) ^ k[2]] | t.sp[3][((e >> 16) & 0x3F) ^ k[3]]
                              | t.sp[4][((e >> 12) & 0x3F) ^ k[4]] | t.sp[5][((e >> 8) & 0x3F) ^ k[5]]
                              | t.sp[6][((e >> 4) & 0x3F) ^ k[6]] | t.sp[7][(e & 0x3F) ^ k[7]];
        const std::uint32_t next = l ^ f;
        l = r;
        r = next;
    }
    return permute(t.fp, (std::uint64_t(r) << 32) | l);
}

void Des::cryptBlocks(const std::uint8_t *in, std::uint8_t *out, std::size_t count, bool decrypt) const
{
    for (std::size_t i = 0; i < count; ++i)
        store(crypt(load(in + 8 * i), decrypt), out + 8 * i);
}

} // namespace ondrel
