/*
 * Serpent block cipher: ExpandKey turns a key of up to 256 bits into 33 round keys of four words.
 * The block, CBC and multi-block methods then run those keys either through the vector routines or
 * through the portable rounds included from serpent_rounds.inc. BestInstructions picks the code
 * path at construction, and SetInstructions can only lower it, so the chosen path never needs
 * instructions the processor lacks. RunSelfTest checks encryption and decryption against hex known
 * answers, using a fresh object for each vector.
 */
#include "serpent.h"

#include "serpent_bitslice.h"
#include "serpent_simd.h"

#include <bit>
#include <cstring>
#include <utility>
#include <vector>

namespace vantry::crypto {

namespace {

namespace portable {
#include "serpent_rounds.inc"
} // namespace portable

// Burn also runs from destructors, where a plain memset of a dying object may be
// optimised away; a call through a volatile pointer cannot be.
void Wipe(void* p, int value, std::size_t n)
{
    static void* (*const volatile fill)(void*, int, std::size_t) = std::memset;
    fill(p, value, n);
}

inline std::uint32_t LoadLE(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8
        | static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

inline void StoreLE(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

// Turns the runtime box number into one of the eight compile-time S-box instantiations. The fold
// compares box with each of 0..7 and calls only the match, so a box outside that range leaves w
// untouched.
template <int... Box> void ApplySbox(int box, std::uint32_t* w, std::integer_sequence<int, Box...>)
{
    ((box == Box ? portable::AnfSbox<Box, false>(w[0], w[1], w[2], w[3]) : void()), ...);
}

// In memory order: the bytes of the little-endian words Serpent reads, so a value
// printed elsewhere as one 128-bit number appears here with its bytes reversed.
constexpr TDCP_serpent::KnownAnswer kVectors[] = {
    { "ffeeddccbbaa99887766554433221100", "1032547698badcfeefcdab8967452301",
        "d5baa00a4bb9d8a7c981c8dc90d89d92" },
    { "8899aabbccddeeffffeeddccbbaa99887766554433221100", "1032547698badcfeefcdab8967452301",
        "da860842b720802bf404a4c71034879a" },
    { "00112233445566778899aabbccddeeffffeeddccbbaa99887766554433221100", "1032547698badcfeefcdab8967452301",
        "93df9a3cafe387bd999eebe393a17fca" },
};

// Reads two hex digits per byte, high digit first, and drops an odd trailing digit. Characters are
// not checked, so callers pass only valid hex such as the vectors above.
std::vector<std::uint8_t> FromHex(std::string_view hex)
{
    auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    std::vector<std::uint8_t> bytes(hex.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(nibble(hex[2 * i]) << 4 | nibble(hex[2 * i + 1]));
    return bytes;
}

} // namespace

const std::span<const TDCP_serpent::KnownAnswer> TDCP_serpent::kSelfTestVectors = kVectors;

std::unique_ptr<TDCP_cipher> TDCP_serpent::Create()
{
    return std::make_unique<TDCP_serpent>();
}

TDCP_serpent::Instructions TDCP_serpent::BestInstructions()
{
    if (serpent_simd::Avx512Available())
        return Instructions::Avx512;
    if (serpent_simd::Avx2Available())
        return Instructions::Avx2;
    return Instructions::Portable;
}

TDCP_serpent::TDCP_serpent()
    : fInstructions(BestInstructions())
{
    Burn();
}

TDCP_serpent::~TDCP_serpent()
{
    Burn();
}

void TDCP_serpent::SetInstructions(Instructions Wanted)
{
    // std::min uses the enum order Portable < Avx2 < Avx512. Asking for Avx512 on a processor with
    // only AVX2 gives Avx2, and asking for Portable always gives Portable.
    fInstructions = std::min(Wanted, BestInstructions());
}

void TDCP_serpent::Burn()
{
    Wipe(fRoundKeys, 0xFF, sizeof(fRoundKeys));
    TDCP_blockcipher128<TDCP_serpent>::Burn();
}

// Size is in bits. Only Size / 8 whole bytes are copied, and the rest of the 32-byte buffer stays
// zero.
void TDCP_serpent::ExpandKey(const void* Key, std::uint32_t Size)
{
    std::uint8_t key[32] = {};
    if (Size / 8 > 0)
        std::memcpy(key, Key, Size / 8);
    // w[0..7]: the padded key; w[8 + i]: the prekey words.
    std::uint32_t w[8 + 132];
    for (int i = 0; i < 8; ++i)
        w[i] = LoadLE(key + 4 * i);
    // Padding for short keys keeps the bits below position Size in word Size / 32, sets the bit at
    // Size and clears the rest of that word. For Size 128 that is bit 0 of w[4], so w[4] becomes
    // 1. A 256-bit key gets no padding.
    if (Size < 256) {
        const std::uint32_t bit = Size % 32;
        w[Size / 32] = (w[Size / 32] & ((1u << bit) - 1)) | 1u << bit;
    }
    // The prekey recurrence fills 132 words. Each one xors four earlier words, kPhi and its own
    // index i - 8, then rotates left by 11; w[8] uses w[0], w[3], w[5] and w[7].
    for (std::uint32_t i = 8; i < 140; ++i)
        w[i] = std::rotl(w[i - 8] ^ w[i - 5] ^ w[i - 3] ^ w[i - 1] ^ serpent_bitslice::kPhi ^ (i - 8), 11);
    // Round key j goes through S-box (3 - j) mod 8.
    for (int j = 0; j < 33; ++j) {
        std::uint32_t* k = fRoundKeys + 4 * j;
        std::memcpy(k, w + 8 + 4 * j, 16);
        // 35 - j equals 3 - j mod 8 but stays non-negative for j up to 32. So j = 0 uses box 3, j
        // = 4 uses box 7, and j = 32 uses box 3 again.
        ApplySbox((35 - j) % 8, k, std::make_integer_sequence<int, 8> {});
    }
    Wipe(key, 0, sizeof(key));
    Wipe(w, 0, sizeof(w));
}

void TDCP_serpent::EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const
{
    // Only AVX-512 has a single-block routine; with Avx2 selected, the block still goes through
    // the portable rounds.
    if (fInstructions == Instructions::Avx512) {
        serpent_simd::EncryptBlockAvx512(fRoundKeys, in, out);
        return;
    }
    std::uint32_t x0 = LoadLE(in), x1 = LoadLE(in + 4), x2 = LoadLE(in + 8), x3 = LoadLE(in + 12);
    portable::EncryptRounds<portable::AnfSboxes>(fRoundKeys, x0, x1, x2, x3);
    StoreLE(out, x0);
    StoreLE(out + 4, x1);
    StoreLE(out + 8, x2);
    StoreLE(out + 12, x3);
}

void TDCP_serpent::EncryptBlocksCBC(
    const std::uint8_t* in, std::uint8_t* out, std::size_t n, std::uint8_t* chain) const
{
    // Avx2 likewise falls through to the portable loop here.
    if (fInstructions == Instructions::Avx512) {
        serpent_simd::EncryptCBCAvx512(fRoundKeys, in, out, n, chain);
        return;
    }
    // The chaining block stays in registers from one block to the next.
    std::uint32_t x0 = LoadLE(chain), x1 = LoadLE(chain + 4), x2 = LoadLE(chain + 8), x3 = LoadLE(chain + 12);
    for (std::size_t b = 0; b < n; ++b, in += 16, out += 16) {
        x0 ^= LoadLE(in);
        x1 ^= LoadLE(in + 4);
        x2 ^= LoadLE(in + 8);
        x3 ^= LoadLE(in + 12);
        portable::EncryptRounds<portable::AnfSboxes>(fRoundKeys, x0, x1, x2, x3);
        StoreLE(out, x0);
        StoreLE(out + 4, x1);
        StoreLE(out + 8, x2);
        StoreLE(out + 12, x3);
    }
    // The last ciphertext is written back so the next call continues the chain; with n = 0 the
    // chain is rewritten unchanged.
    StoreLE(chain, x0);
    StoreLE(chain + 4, x1);
    StoreLE(chain + 8, x2);
    StoreLE(chain + 12, x3);
}

void TDCP_serpent::DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const
{
    if (fInstructions == Instructions::Avx512) {
        serpent_simd::DecryptBlockAvx512(fRoundKeys, in, out);
        return;
    }
    std::uint32_t x0 = LoadLE(in), x1 = LoadLE(in + 4), x2 = LoadLE(in + 8), x3 = LoadLE(in + 12);
    portable::DecryptRounds<portable::AnfSboxes>(fRoundKeys, x0, x1, x2, x3);
    StoreLE(out, x0);
    StoreLE(out + 4, x1);
    StoreLE(out + 8, x2);
    StoreLE(out + 12, x3);
}

void TDCP_serpent::DecryptBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t n) const
{
    // The only method that uses Avx2, because these blocks are independent and can be processed
    // side by side.
    switch (fInstructions) {
    case Instructions::Avx512:
        serpent_simd::DecryptBlocksAvx512(fRoundKeys, in, out, n);
        break;
    case Instructions::Avx2:
        serpent_simd::DecryptBlocksAvx2(fRoundKeys, in, out, n);
        break;
    case Instructions::Portable:
        for (std::size_t b = 0; b < n; ++b)
            DecryptBlock(in + 16 * b, out + 16 * b);
        break;
    }
}

// Each vector gets its own cipher object, with the key length taken from the hex string: 16, 24 or
// 32 bytes give 128, 192 or 256 bits. The first mismatch returns false, and an empty span returns
// true.
bool TDCP_serpent::RunSelfTest(std::span<const KnownAnswer> Vectors)
{
    for (const KnownAnswer& v : Vectors) {
        const std::vector<std::uint8_t> key = FromHex(v.Key);
        const std::vector<std::uint8_t> plain = FromHex(v.Plain);
        const std::vector<std::uint8_t> expected = FromHex(v.Cipher);
        TDCP_serpent cipher;
        cipher.Init(key.data(), static_cast<std::uint32_t>(key.size() * 8), nullptr);
        std::uint8_t block[16];
        cipher.EncryptECB(plain.data(), block);
        if (std::memcmp(block, expected.data(), 16) != 0)
            return false;
        cipher.DecryptECB(block, block);
        if (std::memcmp(block, plain.data(), 16) != 0)
            return false;
    }
    return true;
}

bool TDCP_serpent::SelfTest()
{
    return RunSelfTest(kSelfTestVectors);
}

} // namespace vantry::crypto
