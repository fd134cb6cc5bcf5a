#pragma once

// The DES block function as both DES classes use it. The halves are kept rotated
// left by one bit between the initial and final permutations, so that the eight
// 6-bit groups of the expansion E can be read from the half and from the half
// rotated by four, with no expansion step: the S-boxes and P are merged into
// eight tables of 64 words (SP-boxes) whose outputs carry the same rotation.
// Round keys are packed to match: two words per round, one 6-bit group per byte.

#include "cipher64_support.h"

#include <array>
#include <bit>
#include <cstdint>

namespace vantry::crypto::des {

// FIPS 46-3 tables, bit numbers counted from 1 at the most significant bit.
inline constexpr std::uint8_t kIP[64] = {
    58,
    50,
    42,
    34,
    26,
    18,
    10,
    2,
    60,
    52,
    44,
    36,
    28,
    20,
    12,
    4,
    62,
    54,
    46,
    38,
    30,
    22,
    14,
    6,
    64,
    56,
    48,
    40,
    32,
    24,
    16,
    8,
    57,
    49,
    41,
    33,
    25,
    17,
    9,
    1,
    59,
    51,
    43,
    35,
    27,
    19,
    11,
    3,
    61,
    53,
    45,
    37,
    29,
    21,
    13,
    5,
    63,
    55,
    47,
    39,
    31,
    23,
    15,
    7,
};

inline constexpr std::uint8_t kP[32] = {
    16,
    7,
    20,
    21,
    29,
    12,
    28,
    17,
    1,
    15,
    23,
    26,
    5,
    18,
    31,
    10,
    2,
    8,
    24,
    14,
    32,
    27,
    3,
    9,
    19,
    13,
    30,
    6,
    22,
    11,
    4,
    25,
};

// S-box i, row r (outer bits), column c (inner bits): kS[i][16 * r + c].
inline constexpr std::uint8_t kS[8][64] = {
    { 14, 4, 13, 1, 2, 15, 11, 8, 3, 10, 6, 12, 5, 9, 0, 7, 0, 15, 7, 4, 14, 2, 13, 1, 10, 6, 12, 11, 9, 5, 3,
        8, 4, 1, 14, 8, 13, 6, 2, 11, 15, 12, 9, 7, 3, 10, 5, 0, 15, 12, 8, 2, 4, 9, 1, 7, 5, 11, 3, 14, 10,
        0, 6, 13 },
    { 15, 1, 8, 14, 6, 11, 3, 4, 9, 7, 2, 13, 12, 0, 5, 10, 3, 13, 4, 7, 15, 2, 8, 14, 12, 0, 1, 10, 6, 9, 11,
        5, 0, 14, 7, 11, 10, 4, 13, 1, 5, 8, 12, 6, 9, 3, 2, 15, 13, 8, 10, 1, 3, 15, 4, 2, 11, 6, 7, 12, 0,
        5, 14, 9 },
    { 10, 0, 9, 14, 6, 3, 15, 5, 1, 13, 12, 7, 11, 4, 2, 8, 13, 7, 0, 9, 3, 4, 6, 10, 2, 8, 5, 14, 12, 11, 15,
        1, 13, 6, 4, 9, 8, 15, 3, 0, 11, 1, 2, 12, 5, 10, 14, 7, 1, 10, 13, 0, 6, 9, 8, 7, 4, 15, 14, 3, 11,
        5, 2, 12 },
    { 7, 13, 14, 3, 0, 6, 9, 10, 1, 2, 8, 5, 11, 12, 4, 15, 13, 8, 11, 5, 6, 15, 0, 3, 4, 7, 2, 12, 1, 10, 14,
        9, 10, 6, 9, 0, 12, 11, 7, 13, 15, 1, 3, 14, 5, 2, 8, 4, 3, 15, 0, 6, 10, 1, 13, 8, 9, 4, 5, 11, 12,
        7, 2, 14 },
    { 2, 12, 4, 1, 7, 10, 11, 6, 8, 5, 3, 15, 13, 0, 14, 9, 14, 11, 2, 12, 4, 7, 13, 1, 5, 0, 15, 10, 3, 9, 8,
        6, 4, 2, 1, 11, 10, 13, 7, 8, 15, 9, 12, 5, 6, 3, 0, 14, 11, 8, 12, 7, 1, 14, 2, 13, 6, 15, 0, 9, 10,
        4, 5, 3 },
    { 12, 1, 10, 15, 9, 2, 6, 8, 0, 13, 3, 4, 14, 7, 5, 11, 10, 15, 4, 2, 7, 12, 9, 5, 6, 1, 13, 14, 0, 11, 3,
        8, 9, 14, 15, 5, 2, 8, 12, 3, 7, 0, 4, 10, 1, 13, 11, 6, 4, 3, 2, 12, 9, 5, 15, 10, 11, 14, 1, 7, 6,
        0, 8, 13 },
    { 4, 11, 2, 14, 15, 0, 8, 13, 3, 12, 9, 7, 5, 10, 6, 1, 13, 0, 11, 7, 4, 9, 1, 10, 14, 3, 5, 12, 2, 15, 8,
        6, 1, 4, 11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5, 9, 2, 6, 11, 13, 8, 1, 4, 10, 7, 9, 5, 0, 15, 14,
        2, 3, 12 },
    { 13, 2, 8, 4, 6, 15, 11, 1, 10, 9, 3, 14, 5, 0, 12, 7, 1, 15, 13, 8, 10, 3, 7, 4, 12, 5, 6, 11, 0, 14, 9,
        2, 7, 11, 4, 1, 9, 12, 14, 2, 0, 6, 10, 13, 15, 3, 5, 8, 2, 1, 14, 7, 4, 10, 8, 13, 15, 12, 9, 0, 3,
        5, 6, 11 },
};

// Output bit i (from the top) of a permutation is input bit table[i] of an n-bit value.
constexpr std::uint64_t Permute(std::uint64_t x, const std::uint8_t* table, int count, int n)
{
    std::uint64_t out = 0;
    for (int i = 0; i < count; ++i)
        out = out << 1 | ((x >> (n - table[i])) & 1);
    return out;
}

constexpr std::array<std::array<std::uint32_t, 64>, 8> BuildSP()
{
    std::array<std::array<std::uint32_t, 64>, 8> sp {};
    for (int i = 0; i < 8; ++i) {
        for (int x = 0; x < 64; ++x) {
            const int row = (x >> 4 & 2) | (x & 1);
            const int column = x >> 1 & 15;
            const std::uint32_t s = static_cast<std::uint32_t>(kS[i][16 * row + column]) << (28 - 4 * i);
            sp[i][x] = std::rotl(static_cast<std::uint32_t>(Permute(s, kP, 32, 32)), 1);
        }
    }
    return sp;
}

alignas(64) inline constexpr std::array<std::array<std::uint32_t, 64>, 8> kSP = BuildSP();

// Swaps the bits of a selected by mask << shift with the bits of b selected by mask.
constexpr void SwapBits(std::uint32_t& a, std::uint32_t& b, int shift, std::uint32_t mask)
{
    const std::uint32_t t = ((a >> shift) ^ b) & mask;
    b ^= t;
    a ^= t << shift;
}

// The initial permutation as five bit-group swaps, leaving the halves rotated.
constexpr void InitialPermutation(std::uint32_t& l, std::uint32_t& r)
{
    SwapBits(l, r, 4, 0x0F0F0F0F);
    SwapBits(l, r, 16, 0x0000FFFF);
    SwapBits(r, l, 2, 0x33333333);
    SwapBits(r, l, 8, 0x00FF00FF);
    SwapBits(l, r, 1, 0x55555555);
    l = std::rotl(l, 1);
    r = std::rotl(r, 1);
}

// The inverse: the same swaps in reverse order.
constexpr void FinalPermutation(std::uint32_t& l, std::uint32_t& r)
{
    l = std::rotr(l, 1);
    r = std::rotr(r, 1);
    SwapBits(l, r, 1, 0x55555555);
    SwapBits(r, l, 8, 0x00FF00FF);
    SwapBits(r, l, 2, 0x33333333);
    SwapBits(l, r, 16, 0x0000FFFF);
    SwapBits(l, r, 4, 0x0F0F0F0F);
}

// Both permutations are linear, so agreeing with the table on every single bit
// proves the swap sequence right.
constexpr bool InitialPermutationMatchesTable()
{
    for (int bit = 0; bit < 64; ++bit) {
        const std::uint64_t x = std::uint64_t { 1 } << bit;
        std::uint32_t l = static_cast<std::uint32_t>(x >> 32), r = static_cast<std::uint32_t>(x);
        InitialPermutation(l, r);
        const std::uint64_t fast = std::uint64_t { std::rotr(l, 1) } << 32 | std::rotr(r, 1);
        if (fast != Permute(x, kIP, 64, 64))
            return false;
        FinalPermutation(l, r);
        if ((std::uint64_t { l } << 32 | r) != x)
            return false;
    }
    return true;
}
static_assert(InitialPermutationMatchesTable());

// The cipher function f(R, K) from the rotated half xored with the two words of a
// packed round key: u = r ^ k[0], w = r ^ k[1]. The second key word is stored
// rotated by four, so that three of the even groups come out of w by a shift alone.
inline std::uint32_t SP(std::uint32_t u, std::uint32_t w)
{
    using cipher64::Opaque;
    const std::uint32_t a = Opaque(kSP[7][u & 0x3F] ^ kSP[5][(u >> 8) & 0x3F]);
    const std::uint32_t b = Opaque(kSP[3][(u >> 16) & 0x3F] ^ kSP[1][(u >> 24) & 0x3F]);
    const std::uint32_t c = Opaque(kSP[6][(w >> 4) & 0x3F] ^ kSP[4][(w >> 12) & 0x3F]);
    const std::uint32_t d = Opaque(kSP[2][(w >> 20) & 0x3F] ^ kSP[0][std::rotl(w, 4) & 0x3F]);
    return Opaque(a ^ b) ^ Opaque(c ^ d);
}

inline std::uint32_t F(std::uint32_t r, const std::uint32_t* k)
{
    return SP(r ^ k[0], r ^ k[1]);
}

// One round of a serial pass: x ^= f(input); u and w hold the input already xored
// with this round's key and receive x xored with the next round's key. Xoring x
// with the next key before f arrives takes that step off the serial path.
inline void SerialRound(std::uint32_t& x, std::uint32_t& u, std::uint32_t& w, const std::uint32_t* next)
{
    const std::uint32_t f = SP(u, w);
    u = cipher64::Opaque(x ^ next[0]) ^ f;
    w = cipher64::Opaque(x ^ next[1]) ^ f;
    x ^= f;
}

// Sixteen rounds over 32 packed key words, without the final swap: the output
// block is (r, l). For one block at a time, where the latency of a round is what
// counts.
inline void Rounds(std::uint32_t& l, std::uint32_t& r, const std::uint32_t* k)
{
    std::uint32_t u = r ^ k[0], w = r ^ k[1];
    for (int i = 0; i < 28; i += 4) {
        SerialRound(l, u, w, k + i + 2);
        SerialRound(r, u, w, k + i + 4);
    }
    SerialRound(l, u, w, k + 30);
    r ^= SP(u, w);
}

// The 16 round keys of an 8-byte key (parity bits ignored), packed; reversed in
// order for decryption.
void KeySchedule(const std::uint8_t* key, bool decrypt, std::uint32_t* out);

} // namespace vantry::crypto::des
