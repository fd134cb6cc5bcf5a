/*
 * Builds the DES key schedule. KeySchedule turns an 8-byte key into sixteen round keys of two
 * 32-bit words each, laid out for des::F and written in reverse round order when decrypting.
 */
#include "des_core.h"

namespace vantry::crypto::des {

namespace {

// Permuted choice 1 lists the 56 positions Permute takes from the 64-bit key to form the C and D
// halves.
constexpr std::uint8_t kPC1[56] = {
    57,
    49,
    41,
    33,
    25,
    17,
    9,
    1,
    58,
    50,
    42,
    34,
    26,
    18,
    10,
    2,
    59,
    51,
    43,
    35,
    27,
    19,
    11,
    3,
    60,
    52,
    44,
    36,
    63,
    55,
    47,
    39,
    31,
    23,
    15,
    7,
    62,
    54,
    46,
    38,
    30,
    22,
    14,
    6,
    61,
    53,
    45,
    37,
    29,
    21,
    13,
    5,
    28,
    20,
    12,
    4,
};

constexpr std::uint8_t kPC2[48] = {
    14,
    17,
    11,
    24,
    1,
    5,
    3,
    28,
    15,
    6,
    21,
    10,
    23,
    19,
    12,
    4,
    26,
    8,
    16,
    7,
    27,
    20,
    13,
    2,
    41,
    52,
    31,
    37,
    47,
    55,
    30,
    40,
    51,
    45,
    33,
    48,
    44,
    49,
    39,
    56,
    34,
    53,
    46,
    42,
    50,
    36,
    29,
    32,
};

// These are the per-round left rotations of C and D. They total 28, so both halves return to their
// starting value after round 16.
constexpr int kShifts[16] = { 1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1 };

// Rotates within 28 bits: x = 0x8000000 with n = 1 gives 1.
constexpr std::uint32_t Rotate28(std::uint32_t x, int n)
{
    return ((x << n) | (x >> (28 - n))) & 0x0FFFFFFF;
}

} // namespace

void KeySchedule(const std::uint8_t* key, bool decrypt, std::uint32_t* out)
{
    // The key bytes form the 64-bit value big-endian, with key[0] as the top byte.
    std::uint64_t k = 0;
    for (int i = 0; i < 8; ++i)
        k = k << 8 | key[i];
    const std::uint64_t cd = Permute(k, kPC1, 56, 64);
    // C is the upper 28 of the 56 bits and D the lower 28.
    std::uint32_t c = static_cast<std::uint32_t>(cd >> 28), d = static_cast<std::uint32_t>(cd & 0x0FFFFFFF);
    for (int round = 0; round < 16; ++round) {
        c = Rotate28(c, kShifts[round]);
        d = Rotate28(d, kShifts[round]);
        const std::uint64_t sub = Permute(std::uint64_t { c } << 28 | d, kPC2, 48, 56);
        std::uint32_t g[8];
        // g[0] is the top six bits of the 48-bit subkey and g[7] the bottom six.
        for (int i = 0; i < 8; ++i)
            g[i] = static_cast<std::uint32_t>(sub >> (42 - 6 * i)) & 0x3F;
        // Groups where F reads them: odd S-boxes at bytes of the half, even ones at
        // bytes of the half rotated right by four (so the word is rotated back).
        const int slot = 2 * (decrypt ? 15 - round : round);
        // Each group fills the low six bits of its own byte. Decryption round 0 writes slots 30
        // and 31.
        out[slot] = g[7] | g[5] << 8 | g[3] << 16 | g[1] << 24;
        out[slot + 1] = std::rotl(g[6] | g[4] << 8 | g[2] << 16 | g[0] << 24, 4);
    }
}

} // namespace vantry::crypto::des
