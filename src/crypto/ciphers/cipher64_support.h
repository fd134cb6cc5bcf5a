#pragma once

// Helpers shared by the 64-bit block ciphers Blowfish, CAST-128, DES and ICE: big-endian
// words, wiping of key tables, and the known-answer check of their self-tests.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace vantry::crypto {

namespace cipher64 {

inline std::uint32_t LoadBE32(const std::uint8_t* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    if constexpr (std::endian::native == std::endian::little)
        v = __builtin_bswap32(v);
    return v;
}

inline void StoreBE32(std::uint8_t* p, std::uint32_t v)
{
    if constexpr (std::endian::native == std::endian::little)
        v = __builtin_bswap32(v);
    std::memcpy(p, &v, 4);
}

// Hands a value through an empty register barrier. The optimiser otherwise
// reassociates xor trees of table lookups into one serial chain (seven steps after
// the loads instead of three), which is what limits chained (CBC) encryption.
inline std::uint32_t Opaque(std::uint32_t x)
{
    __asm__("" : "+r"(x));
    return x;
}

// Key tables are wiped in destructors too, where a plain memset of a dying object may
// be dropped by the optimiser; a call through a volatile pointer cannot be.
inline void SecureWipe(void* p, std::size_t n)
{
    static void* (*const volatile wipe)(void*, int, std::size_t) = std::memset;
    wipe(p, 0, n);
}

} // namespace cipher64

// Vectors are data, so a test can hand a corrupted copy to the same check.
// Hexadecimal key, plaintext block and ciphertext block; the key's length gives
// the key size passed to Init.
struct KnownAnswer64 {
    std::string_view key;
    std::string_view plain;
    std::string_view cipher;
};

namespace known_answer64 {

inline std::vector<std::uint8_t> FromHex(std::string_view hex)
{
    auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    std::vector<std::uint8_t> bytes(hex.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(nibble(hex[2 * i]) << 4 | nibble(hex[2 * i + 1]));
    return bytes;
}

} // namespace known_answer64

// Keys a fresh object with each vector's key, encrypts its plaintext, compares
// and decrypts back.
template <class Cipher> bool RunKnownAnswers(std::span<const KnownAnswer64> vectors)
{
    Cipher cipher;
    for (const KnownAnswer64& v : vectors) {
        const std::vector<std::uint8_t> key = known_answer64::FromHex(v.key);
        const std::vector<std::uint8_t> plain = known_answer64::FromHex(v.plain);
        const std::vector<std::uint8_t> expected = known_answer64::FromHex(v.cipher);
        if (plain.size() != 8 || expected.size() != 8)
            return false;
        std::uint8_t block[8];
        cipher.Init(key.data(), static_cast<std::uint32_t>(key.size() * 8), nullptr);
        cipher.EncryptECB(plain.data(), block);
        if (std::memcmp(block, expected.data(), 8) != 0)
            return false;
        cipher.DecryptECB(block, block);
        if (std::memcmp(block, plain.data(), 8) != 0)
            return false;
    }
    return true;
}

} // namespace vantry::crypto
