/*
 * Implements RC2 over four little-endian 16-bit words per block, keyed by 64 key words in fKey.
 * ExpandKey stretches the key with kPiTable into 128 bytes and packs them into fKey. The mix and
 * mash steps are written twice: once over N blocks side by side in Lanes, and once over eight
 * blocks in vector lanes for batch decryption. Burn wipes fKey.
 */
#include "rc2.h"

#include <bit>
#include <cstring>
#include <vector>

namespace vantry::crypto {

namespace {

// Burn also runs from destructors, where a plain memset of a dying object may be
// optimised away; a call through a volatile pointer cannot be.
void Wipe(void* p, int value, std::size_t n)
{
    static void* (*const volatile fill)(void*, int, std::size_t) = std::memset;
    fill(p, value, n);
}

// The key-expansion permutation built from the digits of pi.
constexpr std::uint8_t kPiTable[256] = {
    0xd9,
    0x78,
    0xf9,
    0xc4,
    0x19,
    0xdd,
    0xb5,
    0xed,
    0x28,
    0xe9,
    0xfd,
    0x79,
    0x4a,
    0xa0,
    0xd8,
    0x9d,
    0xc6,
    0x7e,
    0x37,
    0x83,
    0x2b,
    0x76,
    0x53,
    0x8e,
    0x62,
    0x4c,
    0x64,
    0x88,
    0x44,
    0x8b,
    0xfb,
    0xa2,
    0x17,
    0x9a,
    0x59,
    0xf5,
    0x87,
    0xb3,
    0x4f,
    0x13,
    0x61,
    0x45,
    0x6d,
    0x8d,
    0x09,
    0x81,
    0x7d,
    0x32,
    0xbd,
    0x8f,
    0x40,
    0xeb,
    0x86,
    0xb7,
    0x7b,
    0x0b,
    0xf0,
    0x95,
    0x21,
    0x22,
    0x5c,
    0x6b,
    0x4e,
    0x82,
    0x54,
    0xd6,
    0x65,
    0x93,
    0xce,
    0x60,
    0xb2,
    0x1c,
    0x73,
    0x56,
    0xc0,
    0x14,
    0xa7,
    0x8c,
    0xf1,
    0xdc,
    0x12,
    0x75,
    0xca,
    0x1f,
    0x3b,
    0xbe,
    0xe4,
    0xd1,
    0x42,
    0x3d,
    0xd4,
    0x30,
    0xa3,
    0x3c,
    0xb6,
    0x26,
    0x6f,
    0xbf,
    0x0e,
    0xda,
    0x46,
    0x69,
    0x07,
    0x57,
    0x27,
    0xf2,
    0x1d,
    0x9b,
    0xbc,
    0x94,
    0x43,
    0x03,
    0xf8,
    0x11,
    0xc7,
    0xf6,
    0x90,
    0xef,
    0x3e,
    0xe7,
    0x06,
    0xc3,
    0xd5,
    0x2f,
    0xc8,
    0x66,
    0x1e,
    0xd7,
    0x08,
    0xe8,
    0xea,
    0xde,
    0x80,
    0x52,
    0xee,
    0xf7,
    0x84,
    0xaa,
    0x72,
    0xac,
    0x35,
    0x4d,
    0x6a,
    0x2a,
    0x96,
    0x1a,
    0xd2,
    0x71,
    0x5a,
    0x15,
    0x49,
    0x74,
    0x4b,
    0x9f,
    0xd0,
    0x5e,
    0x04,
    0x18,
    0xa4,
    0xec,
    0xc2,
    0xe0,
    0x41,
    0x6e,
    0x0f,
    0x51,
    0xcb,
    0xcc,
    0x24,
    0x91,
    0xaf,
    0x50,
    0xa1,
    0xf4,
    0x70,
    0x39,
    0x99,
    0x7c,
    0x3a,
    0x85,
    0x23,
    0xb8,
    0xb4,
    0x7a,
    0xfc,
    0x02,
    0x36,
    0x5b,
    0x25,
    0x55,
    0x97,
    0x31,
    0x2d,
    0x5d,
    0xfa,
    0x98,
    0xe3,
    0x8a,
    0x92,
    0xae,
    0x05,
    0xdf,
    0x29,
    0x10,
    0x67,
    0x6c,
    0xba,
    0xc9,
    0xd3,
    0x00,
    0xe6,
    0xcf,
    0xe1,
    0x9e,
    0xa8,
    0x2c,
    0x63,
    0x16,
    0x01,
    0x3f,
    0x58,
    0xe2,
    0x89,
    0xa9,
    0x0d,
    0x38,
    0x34,
    0x1b,
    0xab,
    0x33,
    0xff,
    0xb0,
    0xbb,
    0x48,
    0x0c,
    0x5f,
    0xb9,
    0xb1,
    0xcd,
    0x2e,
    0xc5,
    0xf3,
    0xdb,
    0x47,
    0xe5,
    0xa5,
    0x9c,
    0x77,
    0x0a,
    0xa6,
    0x20,
    0x68,
    0xfe,
    0x7f,
    0xc1,
    0xad,
};

// Runs at compile time. Since 256 entries with no repeated value cover all 256 byte values, a pass
// means the table is a one-to-one substitution.
constexpr bool IsPermutation(const std::uint8_t (&t)[256])
{
    bool seen[256] = {};
    for (std::uint8_t v : t) {
        if (seen[v])
            return false;
        seen[v] = true;
    }
    return true;
}
static_assert(IsPermutation(kPiTable));

// Each vector gives key, plaintext and ciphertext in hex; both keys are 16 bytes and differ only
// in the last byte.
constexpr TDCP_rc2::KnownAnswer kVectors[] = {
    { "000102030405060708090a0b0c0d0e0f", "0000000000000000", "50dc0162bd757f31" },
    { "00000000000000000000000000000001", "0000000000000000", "21829c78a9f9c074" },
};

// Reads two hex digits per byte, high digit first, and drops an odd last digit. Setting bit 0x20
// folds upper case to lower, so 'A' and 'a' both give 10, and "0A" gives 0x0A.
std::vector<std::uint8_t> FromHex(std::string_view hex)
{
    auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    std::vector<std::uint8_t> bytes(hex.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(nibble(hex[2 * i]) << 4 | nibble(hex[2 * i + 1]));
    return bytes;
}

using Word = std::uint16_t;

inline Word Load16(const std::uint8_t* p)
{
    return static_cast<Word>(p[0] | p[1] << 8);
}

inline void Store16(std::uint8_t* p, Word v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

// N blocks side by side, so that independent blocks overlap in the pipeline.
template <std::size_t N> struct Lanes {
    Word r0[N], r1[N], r2[N], r3[N];

    void Load(const std::uint8_t* in)
    {
        for (std::size_t b = 0; b < N; ++b) {
            r0[b] = Load16(in + 8 * b);
            r1[b] = Load16(in + 8 * b + 2);
            r2[b] = Load16(in + 8 * b + 4);
            r3[b] = Load16(in + 8 * b + 6);
        }
    }

    void Store(std::uint8_t* out) const
    {
        for (std::size_t b = 0; b < N; ++b) {
            Store16(out + 8 * b, r0[b]);
            Store16(out + 8 * b + 2, r1[b]);
            Store16(out + 8 * b + 4, r2[b]);
            Store16(out + 8 * b + 6, r3[b]);
        }
    }

    // k points at four consecutive key words. Each word is updated from the others, using the new
    // values of words already updated in this round, so the order r0, r1, r2, r3 is part of the
    // cipher.
    void Mix(const Word* k)
    {
        for (std::size_t b = 0; b < N; ++b) {
            r0[b] = std::rotl(static_cast<Word>(r0[b] + k[0] + (r3[b] & r2[b]) + (~r3[b] & r1[b])), 1);
            r1[b] = std::rotl(static_cast<Word>(r1[b] + k[1] + (r0[b] & r3[b]) + (~r0[b] & r2[b])), 2);
            r2[b] = std::rotl(static_cast<Word>(r2[b] + k[2] + (r1[b] & r0[b]) + (~r1[b] & r3[b])), 3);
            r3[b] = std::rotl(static_cast<Word>(r3[b] + k[3] + (r2[b] & r1[b]) + (~r2[b] & r0[b])), 5);
        }
    }

    // Adds to each word the key word selected by the low six bits of the word before it, with r3
    // serving r0; as in Mix, later words see earlier results.
    void Mash(const Word* k)
    {
        for (std::size_t b = 0; b < N; ++b) {
            r0[b] = static_cast<Word>(r0[b] + k[r3[b] & 63]);
            r1[b] = static_cast<Word>(r1[b] + k[r0[b] & 63]);
            r2[b] = static_cast<Word>(r2[b] + k[r1[b] & 63]);
            r3[b] = static_cast<Word>(r3[b] + k[r2[b] & 63]);
        }
    }

    // Undoes Mix in reverse order. r3 is restored first, because its update read r0, r1 and r2 as
    // they still stand; each step rotates right by the same amount and then subtracts what Mix
    // added.
    void Unmix(const Word* k)
    {
        for (std::size_t b = 0; b < N; ++b) {
            r3[b] = static_cast<Word>(std::rotr(r3[b], 5) - k[3] - (r2[b] & r1[b]) - (~r2[b] & r0[b]));
            r2[b] = static_cast<Word>(std::rotr(r2[b], 3) - k[2] - (r1[b] & r0[b]) - (~r1[b] & r3[b]));
            r1[b] = static_cast<Word>(std::rotr(r1[b], 2) - k[1] - (r0[b] & r3[b]) - (~r0[b] & r2[b]));
            r0[b] = static_cast<Word>(std::rotr(r0[b], 1) - k[0] - (r3[b] & r2[b]) - (~r3[b] & r1[b]));
        }
    }

    // r3 is unmashed first, while r2 still holds the index Mash used; r0 comes last and uses the
    // restored r3, just as Mash used r3 before changing it.
    void Unmash(const Word* k)
    {
        for (std::size_t b = 0; b < N; ++b) {
            r3[b] = static_cast<Word>(r3[b] - k[r2[b] & 63]);
            r2[b] = static_cast<Word>(r2[b] - k[r1[b] & 63]);
            r1[b] = static_cast<Word>(r1[b] - k[r0[b] & 63]);
            r0[b] = static_cast<Word>(r0[b] - k[r3[b] & 63]);
        }
    }

    // 5 mixing rounds, mash, 6 mixing rounds, mash, 5 mixing rounds.
    void Encrypt(const Word* k)
    {
        // The 16 mixing rounds use key words 4i to 4i + 3, so i = 0 .. 15 consumes all 64 words
        // once; each mash indexes the whole table.
        for (int i = 0; i < 5; ++i)
            Mix(k + 4 * i);
        Mash(k);
        for (int i = 5; i < 11; ++i)
            Mix(k + 4 * i);
        Mash(k);
        for (int i = 11; i < 16; ++i)
            Mix(k + 4 * i);
    }

    void Decrypt(const Word* k)
    {
        for (int i = 15; i >= 11; --i)
            Unmix(k + 4 * i);
        Unmash(k);
        for (int i = 10; i >= 5; --i)
            Unmix(k + 4 * i);
        Unmash(k);
        for (int i = 4; i >= 0; --i)
            Unmix(k + 4 * i);
    }
};

// Eight blocks with each of the four words in one vector of eight 16-bit lanes;
// the compiler turns the integer operators into vector instructions.
typedef Word Word8 __attribute__((vector_size(16)));

// Vector register ri holds word i of eight blocks, with lane b belonging to block b.
struct VectorLanes {
    Word8 r0, r1, r2, r3;

    // Gathers word i of each block into row w[i], then copies each row into its vector with memcpy
    // rather than by casting pointers.
    void Load(const std::uint8_t* in)
    {
        Word w[4][8];
        for (std::size_t b = 0; b < 8; ++b)
            for (std::size_t i = 0; i < 4; ++i)
                w[i][b] = Load16(in + 8 * b + 2 * i);
        std::memcpy(&r0, w[0], 16);
        std::memcpy(&r1, w[1], 16);
        std::memcpy(&r2, w[2], 16);
        std::memcpy(&r3, w[3], 16);
    }

    void Store(std::uint8_t* out) const
    {
        Word w[4][8];
        std::memcpy(w[0], &r0, 16);
        std::memcpy(w[1], &r1, 16);
        std::memcpy(w[2], &r2, 16);
        std::memcpy(w[3], &r3, 16);
        for (std::size_t b = 0; b < 8; ++b)
            for (std::size_t i = 0; i < 4; ++i)
                Store16(out + 8 * b + 2 * i, w[i][b]);
    }

    // Both shifts stay within a 16-bit lane only when n lies in 1 .. 15; n = 5 gives x >> 5 | x <<
    // 11.
    static Word8 Rotr(Word8 x, int n) { return (x >> n) | (x << (16 - n)); }

    void Unmix(const Word* k)
    {
        // Uses the same formula as Lanes::Unmix; each scalar key word is applied to all eight
        // lanes.
        r3 = Rotr(r3, 5) - k[3] - (r2 & r1) - (~r2 & r0);
        r2 = Rotr(r2, 3) - k[2] - (r1 & r0) - (~r1 & r3);
        r1 = Rotr(r1, 2) - k[1] - (r0 & r3) - (~r0 & r2);
        r0 = Rotr(r0, 1) - k[0] - (r3 & r2) - (~r3 & r1);
    }

    // A lookup with a different index in each lane has no vector form here, so the lanes are
    // copied out, adjusted one by one from the key table, and copied back; only x changes.
    static void Unmash(Word8& x, const Word8& by, const Word* k)
    {
        Word xs[8], ys[8];
        std::memcpy(xs, &x, 16);
        std::memcpy(ys, &by, 16);
        for (std::size_t b = 0; b < 8; ++b)
            xs[b] = static_cast<Word>(xs[b] - k[ys[b] & 63]);
        std::memcpy(&x, xs, 16);
    }

    void Unmash(const Word* k)
    {
        Unmash(r3, r2, k);
        Unmash(r2, r1, k);
        Unmash(r1, r0, k);
        Unmash(r0, r3, k);
    }

    void Decrypt(const Word* k)
    {
        for (int i = 15; i >= 11; --i)
            Unmix(k + 4 * i);
        Unmash(k);
        for (int i = 10; i >= 5; --i)
            Unmix(k + 4 * i);
        Unmash(k);
        for (int i = 4; i >= 0; --i)
            Unmix(k + 4 * i);
    }
};

} // namespace

const std::span<const TDCP_rc2::KnownAnswer> TDCP_rc2::kSelfTestVectors = kVectors;

std::unique_ptr<TDCP_cipher> TDCP_rc2::Create()
{
    return std::make_unique<TDCP_rc2>();
}

TDCP_rc2::TDCP_rc2()
{
    Burn();
}

TDCP_rc2::~TDCP_rc2()
{
    Burn();
}

void TDCP_rc2::Burn()
{
    // The key words are cleared before the base class clears its own state.
    Wipe(fKey, 0, sizeof(fKey));
    TDCP_blockcipher64<TDCP_rc2>::Burn();
}

void TDCP_rc2::ExpandKey(const void* Key, std::uint32_t Size)
{
    // The effective key length is always 1024 bits, so the expansion only fills
    // the 128-byte buffer and substitutes its first byte. A key of fewer than 8 bits
    // has no byte; it is taken as one zero byte.
    std::uint8_t l[128] = {};
    std::size_t k = Size / 8;
    if (k == 0)
        k = 1;
    else
        std::memcpy(l, Key, k);
    // Each new byte is the table entry at the byte sum of the previous byte and the byte k places
    // back. For a 16-byte key, bytes 16 to 127 are filled this way, starting with l[16] from l[15]
    // + l[0].
    for (std::size_t i = k; i < 128; ++i)
        l[i] = kPiTable[static_cast<std::uint8_t>(l[i - 1] + l[i - k])];
    // This runs after the fill, so the fill read the key's own first byte; with k = 1, l[1] came
    // from the original l[0] + l[0].
    l[0] = kPiTable[l[0]];
    // Byte pairs are packed little-endian, so fKey[i] = l[2i] | l[2i + 1] << 8.
    for (std::size_t i = 0; i < 64; ++i)
        fKey[i] = static_cast<std::uint16_t>(l[2 * i] | l[2 * i + 1] << 8);
    Wipe(l, 0, sizeof(l));
}

void TDCP_rc2::EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const
{
    Lanes<1> s;
    s.Load(in);
    s.Encrypt(fKey);
    s.Store(out);
}

void TDCP_rc2::DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const
{
    Lanes<1> s;
    s.Load(in);
    s.Decrypt(fKey);
    s.Store(out);
}

void TDCP_rc2::DecryptBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t n) const
{
    // Eight blocks at a time go through the vector lanes and the rest go one by one: n = 19 gives
    // two vector batches covering 16 blocks, then three single blocks.
    for (; n >= 8; n -= 8, in += 64, out += 64) {
        VectorLanes s;
        s.Load(in);
        s.Decrypt(fKey);
        s.Store(out);
    }
    for (; n > 0; --n, in += 8, out += 8)
        DecryptBlock(in, out);
}

// Each vector gets a fresh cipher keyed with key.size() * 8 bits. One block is encrypted and
// checked, then decrypted in place and checked against the plaintext. The first mismatch returns
// false, and an empty span returns true.
bool TDCP_rc2::RunSelfTest(std::span<const KnownAnswer> Vectors)
{
    for (const KnownAnswer& v : Vectors) {
        const std::vector<std::uint8_t> key = FromHex(v.Key);
        const std::vector<std::uint8_t> plain = FromHex(v.Plain);
        const std::vector<std::uint8_t> expected = FromHex(v.Cipher);
        TDCP_rc2 cipher;
        cipher.Init(key.data(), static_cast<std::uint32_t>(key.size() * 8), nullptr);
        std::uint8_t block[8];
        cipher.EncryptECB(plain.data(), block);
        if (std::memcmp(block, expected.data(), 8) != 0)
            return false;
        cipher.DecryptECB(block, block);
        if (std::memcmp(block, plain.data(), 8) != 0)
            return false;
    }
    return true;
}

bool TDCP_rc2::SelfTest()
{
    return RunSelfTest(kSelfTestVectors);
}

} // namespace vantry::crypto
