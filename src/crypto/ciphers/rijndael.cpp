/*
 * Implements AES single-block and CBC encryption for TDCP_rijndael, choosing on every call between
 * the processor-instruction routines in rijndael_aesni and portable table code. The S-boxes and
 * the combined SubBytes/MixColumns tables are built at compile time from GF(2^8) arithmetic.
 * ExpandKey fills fEncKeys and derives fDecKeys for the equivalent inverse cipher, and both paths
 * read these same byte-order keys together with fRounds (10, 12 or 14). Burn wipes the keys and
 * zeroes fRounds. The self-test keys a fresh instance for each FIPS-197 vector and checks that the
 * block encrypts to the expected answer and decrypts back.
 */
#include "rijndael.h"

#include "rijndael_aesni.h"

#include <array>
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

// Tables of the portable code, computed at compile time from the field
// arithmetic of GF(2^8) modulo x^8 + x^4 + x^3 + x + 1. A state column is one
// little-endian word: row 0 in the low byte.

constexpr std::uint8_t Xtime(std::uint8_t x)
{
    // Multiplies by x: a set top bit would make a degree-8 term, and xoring 0x1B reduces modulo
    // the polynomial, e.g. 0x80 gives 0x100 ^ 0x1B, stored as 0x1B.
    return static_cast<std::uint8_t>(x << 1 ^ (x & 0x80 ? 0x1B : 0));
}

constexpr std::uint8_t Mul(std::uint8_t a, std::uint8_t b)
{
    std::uint8_t r = 0;
    // Shift-and-add multiplication: each set bit i of b adds a·x^i, e.g. Mul(0x57, 0x13) = 0xFE.
    for (; b != 0; b >>= 1, a = Xtime(a))
        if (b & 1)
            r ^= a;
    return r;
}

constexpr std::array<std::uint8_t, 256> MakeSbox()
{
    // Powers of the generator 3 give the multiplicative inverse: 3^a has the
    // inverse 3^(255 - a).
    std::array<std::uint8_t, 256> power {}, log {};
    std::uint8_t p = 1;
    for (int a = 0; a < 255; ++a) {
        power[a] = p;
        log[p] = static_cast<std::uint8_t>(a);
        // p ^ Xtime(p) is p·3, so p walks the powers of the generator 3 and log gets an entry for
        // every nonzero byte.
        p = static_cast<std::uint8_t>(p ^ Xtime(p));
    }
    std::array<std::uint8_t, 256> s {};
    for (int x = 0; x < 256; ++x) {
        // Zero has no inverse and stays 0; the % 255 maps x = 1 (log 0) to power[0], so 1 is its
        // own inverse.
        const std::uint8_t b = x == 0 ? 0 : power[(255 - log[x]) % 255];
        // The affine step of the S-box: the inverse xored with four rotations of itself and the
        // constant 0x63.
        s[x] = static_cast<std::uint8_t>(
            b ^ std::rotl(b, 1) ^ std::rotl(b, 2) ^ std::rotl(b, 3) ^ std::rotl(b, 4) ^ 0x63);
    }
    return s;
}

constexpr std::array<std::uint8_t, 256> kSbox = MakeSbox();

constexpr std::array<std::uint8_t, 256> MakeInverse(const std::array<std::uint8_t, 256>& s)
{
    std::array<std::uint8_t, 256> inv {};
    // Valid only because s is a permutation, so each index of inv is written exactly once.
    for (int x = 0; x < 256; ++x)
        inv[s[x]] = static_cast<std::uint8_t>(x);
    return inv;
}

constexpr std::array<std::uint8_t, 256> kInvSbox = MakeInverse(kSbox);
static_assert(kSbox[0x00] == 0x63 && kSbox[0x53] == 0xED && kInvSbox[0x63] == 0x00);

constexpr std::uint32_t Column(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3)
{
    // Row 0 goes in the low byte, matching LoadLE, so a column loaded from the byte-order state
    // can be indexed with B(w, r).
    return static_cast<std::uint32_t>(b0) | static_cast<std::uint32_t>(b1) << 8
        | static_cast<std::uint32_t>(b2) << 16 | static_cast<std::uint32_t>(b3) << 24;
}

using Table = std::array<std::array<std::uint32_t, 256>, 4>;

// Te[r][x]: MixColumns of a column holding S(x) in row r only.
constexpr Table MakeEncTable()
{
    Table t {};
    for (int x = 0; x < 256; ++x) {
        const std::uint8_t s = kSbox[x];
        // MixColumns of the column (s, 0, 0, 0) is (2s, s, s, 3s); the matrix is circulant, so
        // rotating by 8r bits gives the result for s in row r.
        t[0][x] = Column(Mul(s, 2), s, s, Mul(s, 3));
        for (int r = 1; r < 4; ++r)
            t[r][x] = std::rotl(t[0][x], 8 * r);
    }
    return t;
}

// Td[r][x]: InvMixColumns of a column holding InvS(x) in row r only.
constexpr Table MakeDecTable()
{
    Table t {};
    for (int x = 0; x < 256; ++x) {
        const std::uint8_t s = kInvSbox[x];
        // The same construction with the InvMixColumns coefficients 14, 9, 13, 11.
        t[0][x] = Column(Mul(s, 14), Mul(s, 9), Mul(s, 13), Mul(s, 11));
        for (int r = 1; r < 4; ++r)
            t[r][x] = std::rotl(t[0][x], 8 * r);
    }
    return t;
}

constexpr Table kTe = MakeEncTable();
constexpr Table kTd = MakeDecTable();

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

inline std::uint8_t B(std::uint32_t w, int r)
{
    return static_cast<std::uint8_t>(w >> (8 * r));
}

void PortableEncrypt(const std::uint8_t* keys, int rounds, const std::uint8_t* in, std::uint8_t* out)
{
    // Initial AddRoundKey; each state word is one column of four consecutive bytes.
    std::uint32_t s0 = LoadLE(in) ^ LoadLE(keys);
    std::uint32_t s1 = LoadLE(in + 4) ^ LoadLE(keys + 4);
    std::uint32_t s2 = LoadLE(in + 8) ^ LoadLE(keys + 8);
    std::uint32_t s3 = LoadLE(in + 12) ^ LoadLE(keys + 12);
    for (int r = 1; r < rounds; ++r) {
        const std::uint8_t* k = keys + 16 * r;
        // ShiftRows moves row r of output column c to column c + r, so t1 takes row 1 from s2 and
        // row 3 from s0. Te supplies SubBytes and MixColumns, and the round key is xored last.
        const std::uint32_t t0
            = kTe[0][B(s0, 0)] ^ kTe[1][B(s1, 1)] ^ kTe[2][B(s2, 2)] ^ kTe[3][B(s3, 3)] ^ LoadLE(k);
        const std::uint32_t t1
            = kTe[0][B(s1, 0)] ^ kTe[1][B(s2, 1)] ^ kTe[2][B(s3, 2)] ^ kTe[3][B(s0, 3)] ^ LoadLE(k + 4);
        const std::uint32_t t2
            = kTe[0][B(s2, 0)] ^ kTe[1][B(s3, 1)] ^ kTe[2][B(s0, 2)] ^ kTe[3][B(s1, 3)] ^ LoadLE(k + 8);
        const std::uint32_t t3
            = kTe[0][B(s3, 0)] ^ kTe[1][B(s0, 1)] ^ kTe[2][B(s1, 2)] ^ kTe[3][B(s2, 3)] ^ LoadLE(k + 12);
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    // The final round has no MixColumns, so it reads the S-box directly, with the same row shift,
    // and adds the last round key.
    const std::uint8_t* k = keys + 16 * rounds;
    const std::uint32_t s[4] = { s0, s1, s2, s3 };
    for (int c = 0; c < 4; ++c) {
        const std::uint32_t w = Column(kSbox[B(s[c], 0)], kSbox[B(s[(c + 1) % 4], 1)],
            kSbox[B(s[(c + 2) % 4], 2)], kSbox[B(s[(c + 3) % 4], 3)]);
        StoreLE(out + 4 * c, w ^ LoadLE(k + 4 * c));
    }
}

void PortableDecrypt(const std::uint8_t* keys, int rounds, const std::uint8_t* in, std::uint8_t* out)
{
    std::uint32_t s0 = LoadLE(in) ^ LoadLE(keys);
    std::uint32_t s1 = LoadLE(in + 4) ^ LoadLE(keys + 4);
    std::uint32_t s2 = LoadLE(in + 8) ^ LoadLE(keys + 8);
    std::uint32_t s3 = LoadLE(in + 12) ^ LoadLE(keys + 12);
    for (int r = 1; r < rounds; ++r) {
        const std::uint8_t* k = keys + 16 * r;
        // InvShiftRows shifts to the right, so row r comes from column c − r: t0 takes row 1 from
        // s3. fDecKeys already holds InvMixColumns of the inner keys, so the keys can be xored
        // after each table round.
        const std::uint32_t t0
            = kTd[0][B(s0, 0)] ^ kTd[1][B(s3, 1)] ^ kTd[2][B(s2, 2)] ^ kTd[3][B(s1, 3)] ^ LoadLE(k);
        const std::uint32_t t1
            = kTd[0][B(s1, 0)] ^ kTd[1][B(s0, 1)] ^ kTd[2][B(s3, 2)] ^ kTd[3][B(s2, 3)] ^ LoadLE(k + 4);
        const std::uint32_t t2
            = kTd[0][B(s2, 0)] ^ kTd[1][B(s1, 1)] ^ kTd[2][B(s0, 2)] ^ kTd[3][B(s3, 3)] ^ LoadLE(k + 8);
        const std::uint32_t t3
            = kTd[0][B(s3, 0)] ^ kTd[1][B(s2, 1)] ^ kTd[2][B(s1, 2)] ^ kTd[3][B(s0, 3)] ^ LoadLE(k + 12);
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    const std::uint8_t* k = keys + 16 * rounds;
    const std::uint32_t s[4] = { s0, s1, s2, s3 };
    for (int c = 0; c < 4; ++c) {
        // The last inverse round uses the plain inverse S-box with the rightward shift, (c + 3) %
        // 4 being c − 1.
        const std::uint32_t w = Column(kInvSbox[B(s[c], 0)], kInvSbox[B(s[(c + 3) % 4], 1)],
            kInvSbox[B(s[(c + 2) % 4], 2)], kInvSbox[B(s[(c + 1) % 4], 3)]);
        StoreLE(out + 4 * c, w ^ LoadLE(k + 4 * c));
    }
}

// InvMixColumns on one four-byte column. Here it is applied only to round keys, to turn encryption
// keys into keys for the equivalent inverse cipher.
void InvMixColumn(const std::uint8_t* in, std::uint8_t* out)
{
    const std::uint8_t a0 = in[0], a1 = in[1], a2 = in[2], a3 = in[3];
    out[0] = Mul(a0, 14) ^ Mul(a1, 11) ^ Mul(a2, 13) ^ Mul(a3, 9);
    out[1] = Mul(a0, 9) ^ Mul(a1, 14) ^ Mul(a2, 11) ^ Mul(a3, 13);
    out[2] = Mul(a0, 13) ^ Mul(a1, 9) ^ Mul(a2, 14) ^ Mul(a3, 11);
    out[3] = Mul(a0, 11) ^ Mul(a1, 13) ^ Mul(a2, 9) ^ Mul(a3, 14);
}

// FIPS-197, appendix C.
constexpr TDCP_rijndael::KnownAnswer kVectors[] = {
    { "000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
        "69c4e0d86a7b0430d8cdb78070b4c55a" },
    { "000102030405060708090a0b0c0d0e0f1011121314151617", "00112233445566778899aabbccddeeff",
        "dda97ca4864cdfe06eaf70a0ec0d7191" },
    { "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "00112233445566778899aabbccddeeff",
        "8ea2b7ca516745bfeafc49904b496089" },
};

std::vector<std::uint8_t> FromHex(std::string_view hex)
{
    // OR-ing 0x20 folds upper-case hex letters to lower case before they are converted.
    auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    // Two characters make one byte; an odd last character is dropped.
    std::vector<std::uint8_t> bytes(hex.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(nibble(hex[2 * i]) << 4 | nibble(hex[2 * i + 1]));
    return bytes;
}

} // namespace

const std::span<const TDCP_rijndael::KnownAnswer> TDCP_rijndael::kSelfTestVectors = kVectors;

std::unique_ptr<TDCP_cipher> TDCP_rijndael::Create()
{
    return std::make_unique<TDCP_rijndael>();
}

bool TDCP_rijndael::HardwareAccelerationAvailable()
{
    return rijndael_aesni::Available();
}

// fUseAesNi is set in the initialiser list; Burn does not touch it, so the choice survives
// construction and every later Burn.
TDCP_rijndael::TDCP_rijndael()
    : fUseAesNi(rijndael_aesni::Available())
{
    Burn();
}

TDCP_rijndael::~TDCP_rijndael()
{
    Burn();
}

void TDCP_rijndael::SetHardwareAcceleration(bool Enabled)
{
    // Enabled is ignored without AES instructions, so asking for them on such a processor still
    // selects the table code.
    fUseAesNi = Enabled && rijndael_aesni::Available();
}

void TDCP_rijndael::Burn()
{
    // Keys are filled with 0xFF and fRounds set to 0 before the base class Burn runs.
    Wipe(fEncKeys, 0xFF, sizeof(fEncKeys));
    Wipe(fDecKeys, 0xFF, sizeof(fDecKeys));
    fRounds = 0;
    TDCP_blockcipher128<TDCP_rijndael>::Burn();
}

void TDCP_rijndael::ExpandKey(const void* Key, std::uint32_t Size)
{
    // Size counts bits and only whole bytes are copied into a zeroed 32-byte buffer: Size 40
    // copies 5 bytes, and the rest stays zero.
    std::uint8_t key[32] = {};
    const std::size_t length = Size / 8;
    if (length > 0)
        std::memcpy(key, Key, length);
    // Up to 16 bytes gives nk 4 and 10 rounds, 17 to 24 gives 6 and 12, more gives 8 and 14. words
    // is then 44, 52 or 60; 60 words are the 240 bytes of kMaxRoundKeyBytes.
    const int nk = length <= 16 ? 4 : length <= 24 ? 6 : 8;
    fRounds = nk + 6;
    const int words = 4 * (fRounds + 1);

    std::uint8_t* w = fEncKeys;
    std::memcpy(w, key, 4 * static_cast<std::size_t>(nk));
    std::uint8_t rcon = 1;
    for (int i = nk; i < words; ++i) {
        std::uint8_t t[4];
        std::memcpy(t, w + 4 * (i - 1), 4);
        // At the first word of each nk-word group: RotWord, SubWord and the round constant, which
        // Xtime doubles for the next group.
        if (i % nk == 0) {
            const std::uint8_t t0 = t[0];
            t[0] = static_cast<std::uint8_t>(kSbox[t[1]] ^ rcon);
            t[1] = kSbox[t[2]];
            t[2] = kSbox[t[3]];
            t[3] = kSbox[t0];
            rcon = Xtime(rcon);
        } else if (nk > 6 && i % nk == 4) {
            for (std::uint8_t& b : t)
                b = kSbox[b];
        }
        for (int j = 0; j < 4; ++j)
            w[4 * i + j] = static_cast<std::uint8_t>(w[4 * (i - nk) + j] ^ t[j]);
    }

    // The equivalent inverse cipher reverses the key order and applies InvMixColumns to the inner
    // keys. With 10 rounds, decryption key 1 is InvMixColumns of encryption key 9, and key 10 is
    // encryption key 0 unchanged.
    std::memcpy(fDecKeys, fEncKeys + 16 * fRounds, 16);
    for (int r = 1; r < fRounds; ++r)
        for (int c = 0; c < 4; ++c)
            InvMixColumn(fEncKeys + 16 * (fRounds - r) + 4 * c, fDecKeys + 16 * r + 4 * c);
    std::memcpy(fDecKeys + 16 * fRounds, fEncKeys, 16);
    // The stack copy of the raw key is wiped before returning.
    Wipe(key, 0, sizeof(key));
}

void TDCP_rijndael::EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const
{
    // The path is chosen on each call, so SetHardwareAcceleration takes effect at once; both paths
    // give the same blocks from the same keys.
    if (fUseAesNi)
        rijndael_aesni::EncryptBlock(fEncKeys, fRounds, in, out);
    else
        PortableEncrypt(fEncKeys, fRounds, in, out);
}

void TDCP_rijndael::DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const
{
    if (fUseAesNi)
        rijndael_aesni::DecryptBlock(fDecKeys, fRounds, in, out);
    else
        PortableDecrypt(fDecKeys, fRounds, in, out);
}

void TDCP_rijndael::EncryptBlocksCBC(
    const std::uint8_t* in, std::uint8_t* out, std::size_t n, std::uint8_t* chain) const
{
    if (fUseAesNi) {
        rijndael_aesni::EncryptCBC(fEncKeys, fRounds, in, out, n, chain);
        return;
    }
    // Each block is encrypted straight into chain, which then serves as the next block's xor input
    // and ends as the last ciphertext. The input is read before the output is written, so in may
    // equal out.
    for (std::size_t b = 0; b < n; ++b) {
        std::uint8_t t[16];
        for (int j = 0; j < 16; ++j)
            t[j] = static_cast<std::uint8_t>(in[16 * b + j] ^ chain[j]);
        PortableEncrypt(fEncKeys, fRounds, t, chain);
        std::memcpy(out + 16 * b, chain, 16);
    }
}

void TDCP_rijndael::DecryptBlocksCBC(
    const std::uint8_t* in, std::uint8_t* out, std::size_t n, std::uint8_t* chain) const
{
    if (fUseAesNi) {
        rijndael_aesni::DecryptCBC(fDecKeys, fRounds, in, out, n, chain);
        return;
    }
    for (std::size_t b = 0; b < n; ++b) {
        // The ciphertext is saved before out is written, so in-place decryption still chains on
        // the true ciphertext.
        std::uint8_t ciphertext[16];
        std::memcpy(ciphertext, in + 16 * b, 16);
        PortableDecrypt(fDecKeys, fRounds, ciphertext, out + 16 * b);
        for (int j = 0; j < 16; ++j)
            out[16 * b + j] ^= chain[j];
        std::memcpy(chain, ciphertext, 16);
    }
}

// A fresh instance is keyed for each vector. The first mismatch in either direction returns false,
// and an empty span returns true.
bool TDCP_rijndael::RunSelfTest(std::span<const KnownAnswer> Vectors)
{
    for (const KnownAnswer& v : Vectors) {
        const std::vector<std::uint8_t> key = FromHex(v.Key);
        const std::vector<std::uint8_t> plain = FromHex(v.Plain);
        const std::vector<std::uint8_t> expected = FromHex(v.Cipher);
        TDCP_rijndael cipher;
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

bool TDCP_rijndael::SelfTest()
{
    return RunSelfTest(kSelfTestVectors);
}

} // namespace vantry::crypto
