#pragma once

// Constant tables of the bitsliced Serpent code. In the bitsliced form, bit j of
// the four words X0..X3 forms the nibble X0_j | X1_j << 1 | X2_j << 2 | X3_j << 3,
// and an S-box maps all 32 nibbles at once. Each S-box output bit is derived here
// from the S-box itself, in two forms: its algebraic normal form (xor of and-ed
// inputs, for plain integer code) and two 3-input truth tables selected by X3
// (for processors with a 3-input logic instruction).

#include <cstdint>

namespace vantry::crypto::serpent_bitslice {

constexpr std::uint8_t kSbox[8][16] = {
    { 3, 8, 15, 1, 10, 6, 5, 11, 14, 13, 4, 2, 7, 0, 9, 12 },
    { 15, 12, 2, 7, 9, 0, 5, 10, 1, 11, 14, 8, 6, 13, 3, 4 },
    { 8, 6, 7, 9, 3, 12, 10, 15, 13, 1, 14, 4, 0, 11, 5, 2 },
    { 0, 15, 11, 8, 12, 9, 6, 3, 13, 1, 2, 4, 10, 7, 5, 14 },
    { 1, 15, 8, 3, 12, 0, 11, 6, 2, 5, 4, 10, 9, 14, 7, 13 },
    { 15, 5, 2, 11, 4, 10, 9, 12, 0, 3, 14, 8, 13, 6, 7, 1 },
    { 7, 2, 12, 5, 8, 4, 6, 11, 14, 9, 1, 15, 13, 3, 10, 0 },
    { 1, 13, 15, 0, 14, 8, 2, 11, 7, 4, 12, 10, 9, 3, 5, 6 },
};

// Box b of direction d (0 forward, 1 inverse): output nibble for input n.
constexpr std::uint8_t Lookup(bool inverse, int box, int n)
{
    if (!inverse)
        return kSbox[box][n];
    for (int x = 0; x < 16; ++x)
        if (kSbox[box][x] == n)
            return static_cast<std::uint8_t>(x);
    return 0xFF;
}

constexpr bool AllPermutations()
{
    for (int box = 0; box < 8; ++box)
        for (int n = 0; n < 16; ++n)
            if (Lookup(true, box, n) == 0xFF)
                return false;
    return true;
}
static_assert(AllPermutations());

// Algebraic normal form of output bit `bit`: bit t of the result is the
// coefficient of the product of the inputs whose numbers are the set bits of t
// (bit 0: the constant 1).
constexpr std::uint16_t Anf(bool inverse, int box, int bit)
{
    std::uint16_t truth = 0;
    for (int n = 0; n < 16; ++n)
        truth = static_cast<std::uint16_t>(truth | ((Lookup(inverse, box, n) >> bit) & 1) << n);
    // Moebius transform over the four input variables.
    for (int v = 0; v < 4; ++v)
        for (int n = 0; n < 16; ++n)
            if (n >> v & 1)
                truth = static_cast<std::uint16_t>(truth ^ ((truth >> (n ^ (1 << v))) & 1) << n);
    return truth;
}

// Truth table of output bit `bit` over (X2, X1, X0) as index X2 << 2 | X1 << 1 | X0,
// for X3 = half.
constexpr std::uint8_t Ternary(bool inverse, int box, int bit, int half)
{
    std::uint8_t imm = 0;
    for (int n = 0; n < 8; ++n)
        imm = static_cast<std::uint8_t>(imm | ((Lookup(inverse, box, n + 8 * half) >> bit) & 1) << n);
    return imm;
}

// 3-input select: a ? b : c.
constexpr int kSelect = 0xCA;

constexpr std::uint32_t kPhi = 0x9E3779B9;

} // namespace vantry::crypto::serpent_bitslice
