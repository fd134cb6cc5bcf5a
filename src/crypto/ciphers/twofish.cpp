/*
 * Twofish with 128-, 192- and 256-bit keys. The fixed permutations q0 and q1 and the combined
 * q-then-MDS tables are built once per process. ExpandKey uses them through H and HByte to derive
 * 40 subkey words and four key-dependent 256-entry tables in fSbox, each already multiplied
 * through its MDS column, so the round function g is four lookups and three xors. Encryption runs
 * two rounds per loop iteration, and DecryptLanes reverses them, four blocks at a time for
 * multi-block input. The self-test chains 49 encryptions and compares the last ciphertext with a
 * stored value.
 */
#include "twofish.h"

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

// Multiplication in GF(2^8) modulo the given polynomial.
constexpr std::uint8_t GfMul(std::uint8_t a, std::uint8_t b, unsigned poly)
{
    // Shift-and-add multiplication: x doubles each step and, when it reaches bit 8, is reduced by
    // xoring the full polynomial, which also clears bit 8. For GfMul(0x80, 2, 0x169), x becomes
    // 0x100 and then 0x069, so r = 0x69.
    unsigned r = 0, x = a;
    for (; b != 0; b >>= 1) {
        if (b & 1)
            r ^= x;
        x <<= 1;
        if (x & 0x100)
            x ^= poly;
    }
    return static_cast<std::uint8_t>(r);
}

constexpr unsigned kMdsPoly = 0x169; // x^8 + x^6 + x^5 + x^3 + 1
constexpr unsigned kRsPoly = 0x14D; // x^8 + x^6 + x^3 + x^2 + 1

// Entry [r][j] multiplies input byte j into output byte r, as BuildTables reads it.
constexpr std::uint8_t kMds[4][4] = {
    { 0x01, 0xEF, 0x5B, 0x5B },
    { 0x5B, 0xEF, 0xEF, 0x01 },
    { 0xEF, 0x5B, 0x01, 0xEF },
    { 0xEF, 0x01, 0xEF, 0x5B },
};

// Maps the eight bytes of one 64-bit key chunk to the four bytes of an S-box key word.
constexpr std::uint8_t kRs[4][8] = {
    { 0x01, 0xA4, 0x55, 0x87, 0x5A, 0x58, 0xDB, 0x9E },
    { 0xA4, 0x56, 0x82, 0xF3, 0x1E, 0xC6, 0x68, 0xE5 },
    { 0x02, 0xA1, 0xFC, 0xC1, 0x47, 0xAE, 0x3D, 0x19 },
    { 0xA4, 0x55, 0x87, 0x5A, 0x58, 0xDB, 0x9E, 0x03 },
};

// The 4-bit tables from which the fixed permutations q0 and q1 are built.
constexpr std::uint8_t kQt[2][4][16] = {
    { { 0x8, 0x1, 0x7, 0xD, 0x6, 0xF, 0x3, 0x2, 0x0, 0xB, 0x5, 0x9, 0xE, 0xC, 0xA, 0x4 },
        { 0xE, 0xC, 0xB, 0x8, 0x1, 0x2, 0x3, 0x5, 0xF, 0x4, 0xA, 0x6, 0x7, 0x0, 0x9, 0xD },
        { 0xB, 0xA, 0x5, 0xE, 0x6, 0xD, 0x9, 0x0, 0xC, 0x8, 0xF, 0x3, 0x2, 0x4, 0x7, 0x1 },
        { 0xD, 0x7, 0xF, 0x4, 0x1, 0x2, 0x6, 0xE, 0x9, 0xB, 0x3, 0x0, 0x8, 0x5, 0xC, 0xA } },
    { { 0x2, 0x8, 0xB, 0xD, 0xF, 0x7, 0x6, 0xE, 0x3, 0x1, 0x9, 0x4, 0x0, 0xA, 0xC, 0x5 },
        { 0x1, 0xE, 0x2, 0xB, 0x4, 0xC, 0x3, 0x7, 0x6, 0xD, 0xA, 0x5, 0xF, 0x9, 0x0, 0x8 },
        { 0x4, 0xC, 0x7, 0x5, 0x1, 0x6, 0x9, 0xA, 0x0, 0xE, 0xD, 0x8, 0x2, 0xB, 0x3, 0xF },
        { 0xB, 0x9, 0x5, 0x1, 0xC, 0x3, 0xD, 0xE, 0x6, 0x4, 0x7, 0xF, 0x2, 0x0, 0x8, 0xA } },
};

// Which q each byte of h passes through, from the stage used only by 256-bit keys
// to the last one, whose output enters the MDS matrix.
constexpr int kChain[4][5] = { { 1, 1, 0, 0, 1 }, { 0, 1, 1, 0, 0 }, { 0, 0, 0, 1, 1 }, { 1, 0, 1, 1, 0 } };

// Splits the byte into nibbles a (high) and b (low). It mixes them with xor, a 1-bit right
// rotation of b, and a's low bit moved to bit 3 by 8 * a and the mask, then passes them through
// t[0] and t[1]. A second such round through t[2] and t[3] gives the high nibble t[3][b3] and the
// low nibble t[2][a3]. For example, ror4(1) is 8.
std::uint8_t Q(int which, std::uint8_t x)
{
    auto ror4 = [](unsigned v) { return ((v >> 1) | (v << 3)) & 0xF; };
    const auto& t = kQt[which];
    unsigned a = x >> 4, b = x & 0xF;
    unsigned a1 = a ^ b, b1 = (a ^ ror4(b) ^ (8 * a)) & 0xF;
    unsigned a2 = t[0][a1], b2 = t[1][b1];
    unsigned a3 = a2 ^ b2, b3 = (a2 ^ ror4(b2) ^ (8 * a2)) & 0xF;
    return static_cast<std::uint8_t>(16 * t[3][b3] + t[2][a3]);
}

// Process-wide tables: q0, q1, and for each byte position the last q followed by
// that position's MDS column.
struct Tables {
    std::uint8_t q[2][256];
    std::uint32_t mds[4][256];
};

Tables BuildTables()
{
    Tables t {};
    for (int x = 0; x < 256; ++x) {
        t.q[0][x] = Q(0, static_cast<std::uint8_t>(x));
        t.q[1][x] = Q(1, static_cast<std::uint8_t>(x));
    }
    for (int j = 0; j < 4; ++j) {
        for (int x = 0; x < 256; ++x) {
            // Stage 4 of kChain is the last q; folding it into the MDS column lets H finish with
            // one lookup per byte. Output byte r of the column product sits at bits 8r of w.
            const std::uint8_t y = t.q[kChain[j][4]][x];
            std::uint32_t w = 0;
            for (int r = 0; r < 4; ++r)
                w |= static_cast<std::uint32_t>(GfMul(kMds[r][j], y, kMdsPoly)) << (8 * r);
            t.mds[j][x] = w;
        }
    }
    return t;
}

// Built once, by the first constructor; the initialisation of a function-local
// static is thread-safe.
const Tables& SharedTables()
{
    static const Tables tables = BuildTables();
    return tables;
}

inline std::uint8_t Byte(std::uint32_t w, int j)
{
    return static_cast<std::uint8_t>(w >> (8 * j));
}

// The byte at position j of h(X, L) before the MDS matrix, for a key of k words.
std::uint8_t HByte(const Tables& t, int j, std::uint8_t y, const std::uint32_t* l, int k)
{
    // A key of k words runs stages 4 - k to 3 with l[k - 1] down to l[0]. For k = 2 that is stages
    // 2 and 3 with l[1] then l[0]; for k = 4 it is every stage, with l[3] first. Stage 4 is left
    // to the mds table.
    for (int stage = 4 - k, i = k - 1; stage < 4; ++stage, --i)
        y = static_cast<std::uint8_t>(t.q[kChain[j][stage]][y] ^ Byte(l[i], j));
    return y;
}

std::uint32_t H(const Tables& t, std::uint32_t x, const std::uint32_t* l, int k)
{
    std::uint32_t r = 0;
    for (int j = 0; j < 4; ++j)
        r ^= t.mds[j][HByte(t, j, Byte(x, j), l, k)];
    return r;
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

using SboxTable = std::uint32_t[4][256];

// Byte j of w as an unsigned table index (no sign extension on the critical path).
inline std::size_t Index(std::uint32_t w, int j)
{
    return (w >> (8 * j)) & 0xFF;
}

inline std::uint32_t G0(const SboxTable& s, std::uint32_t x)
{
    return s[0][Index(x, 0)] ^ s[1][Index(x, 1)] ^ s[2][Index(x, 2)] ^ s[3][Index(x, 3)];
}

// g of the word rotated left by 8 bits.
inline std::uint32_t G1(const SboxTable& s, std::uint32_t x)
{
    return s[0][Index(x, 3)] ^ s[1][Index(x, 0)] ^ s[2][Index(x, 1)] ^ s[3][Index(x, 2)];
}

// N blocks side by side, so that independent blocks overlap in the pipeline.
template <std::size_t N>
void DecryptLanes(const SboxTable& s, const std::uint32_t* k, const std::uint8_t* in, std::uint8_t* out)
{
    std::uint32_t a[N], b[N], c[N], d[N];
    for (std::size_t i = 0; i < N; ++i) {
        // Ciphertext words go into c, d, a, b, which undoes the swap EncryptWords makes on output,
        // and the output whitening k[4..7] is removed.
        c[i] = LoadLE(in + 16 * i) ^ k[4];
        d[i] = LoadLE(in + 16 * i + 4) ^ k[5];
        a[i] = LoadLE(in + 16 * i + 8) ^ k[6];
        b[i] = LoadLE(in + 16 * i + 12) ^ k[7];
    }
    // Round pairs run in reverse order, each undoing the second half-round first. Encryption's x =
    // rotr(x ^ F, 1) becomes rotl(x, 1) ^ F, and its y = rotl(y, 1) ^ F becomes rotr(y ^ F, 1).
    for (int r = 7; r >= 0; --r) {
        const std::uint32_t* rk = k + 8 + 4 * r;
        for (std::size_t i = 0; i < N; ++i) {
            const std::uint32_t t0 = G0(s, c[i]);
            const std::uint32_t t1 = G1(s, d[i]);
            a[i] = std::rotl(a[i], 1) ^ (t0 + t1 + rk[2]);
            b[i] = std::rotr(b[i] ^ (t0 + 2 * t1 + rk[3]), 1);
        }
        for (std::size_t i = 0; i < N; ++i) {
            const std::uint32_t t0 = G0(s, a[i]);
            const std::uint32_t t1 = G1(s, b[i]);
            c[i] = std::rotl(c[i], 1) ^ (t0 + t1 + rk[0]);
            d[i] = std::rotr(d[i] ^ (t0 + 2 * t1 + rk[1]), 1);
        }
    }
    for (std::size_t i = 0; i < N; ++i) {
        // Removing the input whitening k[0..3] last yields the plaintext words in order.
        StoreLE(out + 16 * i, a[i] ^ k[0]);
        StoreLE(out + 16 * i + 4, b[i] ^ k[1]);
        StoreLE(out + 16 * i + 8, c[i] ^ k[2]);
        StoreLE(out + 16 * i + 12, d[i] ^ k[3]);
    }
}

constexpr TDCP_twofish::IteratedAnswer kVectors[] = {
    { 128, "5d9d4eeffa9151575524f115815a12e0" },
    { 192, "e75449212beef9f4a390bd860a640941" },
    { 256, "37fe26ff1cf66175f5ddf4c33b97a205" },
};

std::vector<std::uint8_t> FromHex(std::string_view hex)
{
    auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    std::vector<std::uint8_t> bytes(hex.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(nibble(hex[2 * i]) << 4 | nibble(hex[2 * i + 1]));
    return bytes;
}

} // namespace

const std::span<const TDCP_twofish::IteratedAnswer> TDCP_twofish::kSelfTestVectors = kVectors;

std::unique_ptr<TDCP_cipher> TDCP_twofish::Create()
{
    return std::make_unique<TDCP_twofish>();
}

TDCP_twofish::TDCP_twofish()
{
    // Builds the shared tables on the first construction rather than during a later key setup.
    SharedTables();
    Burn();
}

TDCP_twofish::~TDCP_twofish()
{
    Burn();
}

void TDCP_twofish::Burn()
{
    // Both key-dependent tables get the 0xFF filler, the same state a new object starts in.
    Wipe(fSbox, 0xFF, sizeof(fSbox));
    Wipe(fSubkeys, 0xFF, sizeof(fSubkeys));
    TDCP_blockcipher128<TDCP_twofish>::Burn();
}

void TDCP_twofish::ExpandKey(const void* Key, std::uint32_t Size)
{
    const Tables& t = SharedTables();
    std::uint8_t key[32] = {};
    if (Size / 8 > 0)
        std::memcpy(key, Key, Size / 8);
    // k counts 64-bit key chunks: up to 128 bits gives 2, up to 192 gives 3, else 4. A 160-bit key
    // uses k = 3, with bytes 20..23 zero.
    const int k = Size <= 128 ? 2 : Size <= 192 ? 3 : 4;

    std::uint32_t even[4] = {}, odd[4] = {}, sboxKey[4] = {};
    for (int i = 0; i < k; ++i) {
        even[i] = LoadLE(key + 8 * i);
        odd[i] = LoadLE(key + 8 * i + 4);
        // The S-box key words, in reverse order: S_i comes from key bytes 8i..8i+7.
        std::uint32_t w = 0;
        for (int r = 0; r < 4; ++r) {
            std::uint8_t v = 0;
            for (int c = 0; c < 8; ++c)
                v ^= GfMul(kRs[r][c], key[8 * i + c], kRsPoly);
            w |= static_cast<std::uint32_t>(v) << (8 * r);
        }
        // Stored reversed, so HByte applies sboxKey[k - 1], the word from the first chunk, at its
        // first stage.
        sboxKey[k - 1 - i] = w;
    }

    // kRho repeats a byte in all four positions. For i = 1, the inputs are 0x02020202 for the even
    // words and 0x03030303 for the odd words.
    constexpr std::uint32_t kRho = 0x01010101;
    for (std::uint32_t i = 0; i < 20; ++i) {
        const std::uint32_t a = H(t, 2 * i * kRho, even, k);
        const std::uint32_t b = std::rotl(H(t, (2 * i + 1) * kRho, odd, k), 8);
        // Pseudo-Hadamard mix of a and b. fSubkeys[0..3] are input whitening, [4..7] output
        // whitening, and [8..39] give four words to each round pair.
        fSubkeys[2 * i] = a + b;
        fSubkeys[2 * i + 1] = std::rotl(a + 2 * b, 9);
    }
    // Precomputes g for each byte position as the key-dependent q chain through HByte followed by
    // the MDS column through t.mds, so G0 and G1 need only lookups.
    for (int j = 0; j < 4; ++j)
        for (int x = 0; x < 256; ++x)
            fSbox[j][x] = t.mds[j][HByte(t, j, static_cast<std::uint8_t>(x), sboxKey, k)];

    Wipe(key, 0, sizeof(key));
    Wipe(even, 0, sizeof(even));
    Wipe(odd, 0, sizeof(odd));
    Wipe(sboxKey, 0, sizeof(sboxKey));
}

// Whitening, 16 rounds and output whitening on the block's four little-endian
// words; the result is in (a, b, c, d) in output order.
void TDCP_twofish::EncryptWords(
    std::uint32_t& w0, std::uint32_t& w1, std::uint32_t& w2, std::uint32_t& w3) const
{
    const std::uint32_t* k = fSubkeys;
    std::uint32_t a = w0 ^ k[0];
    std::uint32_t b = w1 ^ k[1];
    std::uint32_t c = w2 ^ k[2];
    std::uint32_t d = w3 ^ k[3];
    // Two rounds per iteration, with the roles of (a, b) and (c, d) exchanged instead of swapping
    // registers; the output lines undo the last exchange.
    for (int r = 0; r < 8; ++r) {
        const std::uint32_t* rk = k + 8 + 4 * r;
        std::uint32_t t0 = G0(fSbox, a);
        std::uint32_t t1 = G1(fSbox, b);
        c = std::rotr(c ^ (t0 + t1 + rk[0]), 1);
        // The two round values are t0 + t1 + key and t0 + 2 t1 + key, both summed modulo 2^32.
        d = std::rotl(d, 1) ^ (t0 + 2 * t1 + rk[1]);
        t0 = G0(fSbox, c);
        t1 = G1(fSbox, d);
        a = std::rotr(a ^ (t0 + t1 + rk[2]), 1);
        b = std::rotl(b, 1) ^ (t0 + 2 * t1 + rk[3]);
    }
    w0 = c ^ k[4];
    w1 = d ^ k[5];
    w2 = a ^ k[6];
    w3 = b ^ k[7];
}

void TDCP_twofish::EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const
{
    std::uint32_t w0 = LoadLE(in), w1 = LoadLE(in + 4), w2 = LoadLE(in + 8), w3 = LoadLE(in + 12);
    EncryptWords(w0, w1, w2, w3);
    StoreLE(out, w0);
    StoreLE(out + 4, w1);
    StoreLE(out + 8, w2);
    StoreLE(out + 12, w3);
}

void TDCP_twofish::EncryptBlocksCBC(
    const std::uint8_t* in, std::uint8_t* out, std::size_t n, std::uint8_t* chain) const
{
    // The chaining block stays in registers from one block to the next.
    std::uint32_t w0 = LoadLE(chain), w1 = LoadLE(chain + 4), w2 = LoadLE(chain + 8), w3 = LoadLE(chain + 12);
    for (std::size_t b = 0; b < n; ++b, in += 16, out += 16) {
        w0 ^= LoadLE(in);
        w1 ^= LoadLE(in + 4);
        w2 ^= LoadLE(in + 8);
        w3 ^= LoadLE(in + 12);
        EncryptWords(w0, w1, w2, w3);
        StoreLE(out, w0);
        StoreLE(out + 4, w1);
        StoreLE(out + 8, w2);
        StoreLE(out + 12, w3);
    }
    // Writes back the last ciphertext so the next call continues the chain.
    StoreLE(chain, w0);
    StoreLE(chain + 4, w1);
    StoreLE(chain + 8, w2);
    StoreLE(chain + 12, w3);
}

void TDCP_twofish::DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const
{
    DecryptLanes<1>(fSbox, fSubkeys, in, out);
}

void TDCP_twofish::DecryptBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t n) const
{
    // Runs four-lane batches, then single blocks. For n = 10 that is two batches and two single
    // blocks.
    constexpr std::size_t kWidth = 4;
    for (; n >= kWidth; n -= kWidth, in += 16 * kWidth, out += 16 * kWidth)
        DecryptLanes<kWidth>(fSbox, fSubkeys, in, out);
    for (; n > 0; --n, in += 16, out += 16)
        DecryptLanes<1>(fSbox, fSubkeys, in, out);
}

bool TDCP_twofish::RunSelfTest(std::span<const IteratedAnswer> Vectors)
{
    for (const IteratedAnswer& v : Vectors) {
        // The key shift below needs at least 16 key bytes and stays within the 32-byte buffer only
        // for these sizes.
        if (v.KeyBits != 128 && v.KeyBits != 192 && v.KeyBits != 256)
            return false;
        const std::size_t keyBytes = v.KeyBits / 8;
        std::uint8_t key[32] = {};
        std::uint8_t plain[16] = {};
        std::uint8_t cipher[16] = {};
        TDCP_twofish c;
        // Each of the 49 steps starts from the zeroed arrays or the previous step's values. It
        // encrypts under the current key, checks the round trip, then shifts. The old key's low
        // bytes move up 16 places (none for 128 bits; key[0..7] to key[16..23] for 192), the old
        // plaintext becomes key bytes 0..15, and the ciphertext becomes the next plaintext.
        for (int step = 0; step < 49; ++step) {
            c.Init(key, v.KeyBits, nullptr);
            c.EncryptECB(plain, cipher);
            std::uint8_t back[16];
            c.DecryptECB(cipher, back);
            if (std::memcmp(back, plain, 16) != 0)
                return false;
            std::memmove(key + 16, key, keyBytes - 16);
            std::memcpy(key, plain, 16);
            std::memcpy(plain, cipher, 16);
        }
        // Only the ciphertext of the last step is compared with the stored value.
        if (FromHex(v.Final) != std::vector<std::uint8_t>(cipher, cipher + 16))
            return false;
    }
    return true;
}

bool TDCP_twofish::SelfTest()
{
    return RunSelfTest(kSelfTestVectors);
}

} // namespace vantry::crypto
