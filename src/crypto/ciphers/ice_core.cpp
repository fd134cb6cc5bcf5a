#include "ice_core.h"

#include "cipher64_support.h"

namespace vantry::crypto::ice {

namespace {

// Per S-box and row (the two outer input bits): the irreducible polynomial of the
// field and the value xored into the inner eight bits before exponentiation.
constexpr std::uint32_t kModulus[4][4] = {
    { 333, 313, 505, 369 },
    { 379, 375, 319, 391 },
    { 361, 445, 451, 397 },
    { 397, 425, 395, 505 },
};

constexpr std::uint32_t kXor[4][4] = {
    { 0x83, 0x85, 0x9B, 0xCD },
    { 0xCC, 0xA7, 0xAD, 0x41 },
    { 0x4B, 0x2E, 0xD4, 0x33 },
    { 0xEA, 0xCB, 0x2E, 0x04 },
};

// Where each input bit of the output permutation goes, from the lowest bit up.
constexpr std::uint32_t kPermutation[32] = {
    0x00000001,
    0x00000080,
    0x00000400,
    0x00002000,
    0x00080000,
    0x00200000,
    0x01000000,
    0x40000000,
    0x00000008,
    0x00000020,
    0x00000100,
    0x00004000,
    0x00010000,
    0x00800000,
    0x04000000,
    0x20000000,
    0x00000004,
    0x00000010,
    0x00000200,
    0x00008000,
    0x00020000,
    0x00400000,
    0x08000000,
    0x10000000,
    0x00000002,
    0x00000040,
    0x00000800,
    0x00001000,
    0x00040000,
    0x00100000,
    0x02000000,
    0x80000000,
};

// Order in which the four 16-bit key words feed the round keys.
constexpr int kKeyRotation[16] = { 0, 1, 2, 3, 2, 1, 3, 0, 1, 3, 2, 0, 3, 1, 0, 2 };

std::uint32_t GaloisMultiply(std::uint32_t a, std::uint32_t b, std::uint32_t modulus)
{
    std::uint32_t result = 0;
    while (b != 0) {
        if (b & 1)
            result ^= a;
        a <<= 1;
        b >>= 1;
        if (a >= 256)
            a ^= modulus;
    }
    return result;
}

// x^7 in GF(2^8) under the given modulus.
std::uint32_t GaloisSeventhPower(std::uint32_t x, std::uint32_t modulus)
{
    const std::uint32_t x2 = GaloisMultiply(x, x, modulus);
    const std::uint32_t x3 = GaloisMultiply(x, x2, modulus);
    const std::uint32_t x6 = GaloisMultiply(x3, x3, modulus);
    return GaloisMultiply(x, x6, modulus);
}

std::uint32_t Permute(std::uint32_t x)
{
    std::uint32_t result = 0;
    for (int i = 0; x != 0; ++i, x >>= 1)
        if (x & 1)
            result |= kPermutation[i];
    return result;
}

Sboxes BuildSboxes()
{
    Sboxes s {};
    for (std::uint32_t i = 0; i < 1024; ++i) {
        const std::uint32_t column = (i >> 1) & 0xFF;
        const std::uint32_t row = (i & 1) | ((i & 0x200) >> 8);
        for (int b = 0; b < 4; ++b) {
            const std::uint32_t x = GaloisSeventhPower(column ^ kXor[b][row], kModulus[b][row]);
            s.box[b][i] = Permute(x << (24 - 8 * b));
        }
    }
    return s;
}

// Eight round keys from the four key words, which it rotates as it reads them.
void EightSubkeys(std::uint16_t* words, const int* rotation, Subkey* out)
{
    for (int i = 0; i < 8; ++i) {
        std::uint32_t parts[3] = { 0, 0, 0 };
        for (int j = 0; j < 15; ++j) {
            std::uint32_t& part = parts[j % 3];
            for (int k = 0; k < 4; ++k) {
                std::uint16_t& word = words[(rotation[i] + k) & 3];
                const std::uint32_t bit = word & 1;
                part = (part << 1) | bit;
                word = static_cast<std::uint16_t>((word >> 1) | ((bit ^ 1) << 15));
            }
        }
        out[i] = Subkey { parts[0], parts[1], parts[2] };
    }
}

} // namespace

const Sboxes& SharedSboxes()
{
    static const Sboxes sboxes = BuildSboxes();
    return sboxes;
}

void KeySchedule(const std::uint8_t* key, int level, Subkey* out)
{
    auto words = [key](int part, std::uint16_t(&w)[4]) {
        for (int j = 0; j < 4; ++j)
            w[3 - j] = static_cast<std::uint16_t>(key[8 * part + 2 * j] << 8 | key[8 * part + 2 * j + 1]);
    };
    std::uint16_t w[4];
    if (level == 0) {
        words(0, w);
        EightSubkeys(w, kKeyRotation, out);
    } else {
        const int rounds = 16 * level;
        for (int part = 0; part < level; ++part) {
            words(part, w);
            EightSubkeys(w, kKeyRotation, out + 8 * part);
            EightSubkeys(w, kKeyRotation + 8, out + rounds - 8 - 8 * part);
        }
    }
    cipher64::SecureWipe(w, sizeof(w));
}

} // namespace vantry::crypto::ice
