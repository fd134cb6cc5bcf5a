/*
 * Implements the Tiger hash over 64-byte blocks. Its four 256-entry S-boxes are built on first use
 * by running the compression function itself over evolving tables. Update adds to the bit count
 * and lets the block buffer pass whole blocks to Compress. Final pads with 0x01, puts the bit
 * count little-endian in the last eight bytes, compresses, writes the three state words
 * little-endian and wipes everything. Init must come before Update and again after each Final,
 * which ends with Burn.
 */
#include "tiger.h"

#include "crypto/framework/dcp_errors.h"
#include "hash_self_test.h"

namespace vantry::crypto {

namespace {

using namespace hashing;

using TigerTable = std::array<std::uint64_t, 1024>; // the four S-boxes, one after the other

constexpr std::array<std::uint64_t, 3> kInitial
    = { 0x0123456789abcdef, 0xfedcba9876543210, 0xf096a5b4c3b2e187 };

// Byte i of v counting from the least significant: Byte(0x1122334455667788, 1) is 0x77.
inline std::size_t Byte(std::uint64_t v, int i)
{
    return static_cast<std::size_t>((v >> (8 * i)) & 0xff);
}

// The even bytes of c index boxes 1 to 4 and the odd bytes index boxes 4 to 1. All arithmetic
// wraps modulo 2^64.
inline void Round(const TigerTable& t, std::uint64_t& a, std::uint64_t& b, std::uint64_t& c, std::uint64_t x,
    std::uint64_t mul)
{
    const std::uint64_t* t1 = t.data();
    const std::uint64_t* t2 = t1 + 256;
    const std::uint64_t* t3 = t1 + 512;
    const std::uint64_t* t4 = t1 + 768;
    c ^= x;
    a -= t1[Byte(c, 0)] ^ t2[Byte(c, 2)] ^ t3[Byte(c, 4)] ^ t4[Byte(c, 6)];
    b += t4[Byte(c, 1)] ^ t3[Byte(c, 3)] ^ t2[Byte(c, 5)] ^ t1[Byte(c, 7)];
    b *= mul;
}

// Eight rounds over the eight words, rotating which of a, b and c is changed and which is the
// index source.
inline void Pass(const TigerTable& t, std::uint64_t& a, std::uint64_t& b, std::uint64_t& c,
    const std::uint64_t* x, std::uint64_t mul)
{
    Round(t, a, b, c, x[0], mul);
    Round(t, b, c, a, x[1], mul);
    Round(t, c, a, b, x[2], mul);
    Round(t, a, b, c, x[3], mul);
    Round(t, b, c, a, x[4], mul);
    Round(t, c, a, b, x[5], mul);
    Round(t, a, b, c, x[6], mul);
    Round(t, b, c, a, x[7], mul);
}

// Mixes the eight words in place between passes. The shifts drop bits; they do not rotate.
inline void KeySchedule(std::uint64_t* x)
{
    x[0] -= x[7] ^ 0xa5a5a5a5a5a5a5a5;
    x[1] ^= x[0];
    x[2] += x[1];
    x[3] -= x[2] ^ (~x[1] << 19);
    x[4] ^= x[3];
    x[5] += x[4];
    x[6] -= x[5] ^ (~x[4] >> 23);
    x[7] ^= x[6];
    x[0] += x[7];
    x[1] -= x[0] ^ (~x[7] << 19);
    x[2] ^= x[1];
    x[3] += x[2];
    x[4] -= x[3] ^ (~x[2] >> 23);
    x[5] ^= x[4];
    x[6] += x[5];
    x[7] -= x[6] ^ 0x0123456789abcdef;
}

// One block of eight words; x is used up as the key schedule's scratch.
inline void CompressWords(const TigerTable& t, std::uint64_t* state, std::uint64_t* x)
{
    // The three passes use multipliers 5, 7 and 9 and rotate the roles again. The feed-forward
    // then XORs a, subtracts the old b from the new one, and adds c.
    std::uint64_t a = state[0], b = state[1], c = state[2];
    Pass(t, a, b, c, x, 5);
    KeySchedule(x);
    Pass(t, c, a, b, x, 7);
    KeySchedule(x);
    Pass(t, b, c, a, x, 9);
    state[0] ^= a;
    state[1] = b - state[1];
    state[2] += c;
}

// The S-boxes, generated as the algorithm's authors define them: starting from
// tables whose every byte is its index, swap bytes column by column as directed by
// the state of the compression function, which runs on the tables built so far
// over the authors' fixed 64-byte text, for five passes. Built once, on first use
// (a few thousand compressions, well under a millisecond).
TigerTable GenerateTable()
{
    // Every byte of an entry starts as its index within its box, so t[258] is 0x0202020202020202.
    TigerTable t {};
    for (std::size_t i = 0; i < t.size(); ++i) {
        t[i] = (i & 0xff) * 0x0101010101010101;
    }
    constexpr char kText[] = "Tiger - A Fast New Hash Function, by Ross Anderson and Eli Biham";
    std::uint64_t text[8] {};
    for (int i = 0; i < 64; ++i) {
        // Packs the 64 text bytes little-endian: byte i goes into word i/8 at bit 8*(i%8).
        text[i / 8] |= std::uint64_t { static_cast<std::uint8_t>(kText[i]) } << (8 * (i % 8));
    }
    std::uint64_t state[3] = { kInitial[0], kInitial[1], kInitial[2] };
    // Starts at 2, so the first box step compresses at once. After each compression the next three
    // box steps use state words 0, 1 and 2. Each compression reloads the same text but continues
    // from the evolving state and tables.
    int abc = 2;
    for (int pass = 0; pass < 5; ++pass) {
        for (std::size_t i = 0; i < 256; ++i) {
            for (std::size_t box = 0; box < 1024; box += 256) {
                if (++abc == 3) {
                    abc = 0;
                    std::uint64_t x[8];
                    for (int k = 0; k < 8; ++k) {
                        x[k] = text[k];
                    }
                    CompressWords(t, state, x);
                }
                // For each byte column, swaps that byte of entry i with the same byte of the entry
                // selected by the state word's byte, within the same box. When both are the same
                // entry nothing changes.
                for (int col = 0; col < 8; ++col) {
                    const std::uint64_t mask = std::uint64_t { 0xff } << (8 * col);
                    const std::size_t other = box + Byte(state[abc], col);
                    const std::uint64_t mine = t[box + i] & mask;
                    t[box + i] = (t[box + i] & ~mask) | (t[other] & mask);
                    t[other] = (t[other] & ~mask) | mine;
                }
            }
        }
    }
    return t;
}

const TigerTable& Table()
{
    // Built by the first caller. C++ runs a function-local static initializer once, even when
    // callers race.
    static const TigerTable table = GenerateTable();
    return table;
}

// The flatten attribute asks GCC and Clang to inline every call made here, down to the rounds.
[[gnu::flatten]] void Compress(std::uint64_t* state, const std::uint8_t* data, std::size_t blocks)
{
    const TigerTable& table = Table();
    for (; blocks != 0; --blocks, data += 64) {
        std::uint64_t x[8];
        for (int i = 0; i < 8; ++i) {
            x[i] = LoadLE64(data + 8 * i);
        }
        CompressWords(table, state, x);
    }
}

} // namespace

bool TDCP_tiger::SelfTest()
{
    static constexpr HashTestVector kVectors[] = {
        { "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-",
            "f71c8583902afb879edfe610f82c0d4786a3a534504486b5" },
        { "abc", "2aab1484e8c158f2bfb8c5ff41b57a525129131c957b5f93" },
    };
    TDCP_tiger hash;
    return RunHashSelfTest(hash, kVectors);
}

void TDCP_tiger::Init()
{
    Burn();
    state_ = kInitial;
    fInitialized = true;
}

// Size counts bytes; the bit total wraps modulo 2^64.
void TDCP_tiger::Update(const void* Buffer, std::uint32_t Size)
{
    if (!fInitialized) {
        throw EDCP_hash(kHashNotInitialized);
    }
    bits_ += std::uint64_t { Size } << 3;
    buffer_.Absorb(static_cast<const std::uint8_t*>(Buffer), Size,
        [this](const std::uint8_t* blocks, std::size_t n) { Compress(state_.data(), blocks, n); });
}

void TDCP_tiger::Final(void* Digest)
{
    if (!fInitialized) {
        throw EDCP_hash(kHashNotInitialized);
    }
    const auto compress
        = [this](const std::uint8_t* blocks, std::size_t n) { Compress(state_.data(), blocks, n); };
    buffer_.PadTo(0x01, 56, compress);
    // The bit count fills the last eight bytes of the final block, little-endian.
    StoreLE64(buffer_.Block() + 56, bits_);
    compress(buffer_.Block(), 1);
    auto* out = static_cast<std::uint8_t*>(Digest);
    for (std::size_t i = 0; i < state_.size(); ++i) {
        StoreLE64(out + 8 * i, state_[i]);
    }
    // Clears state and the flag, so another Init is needed before the next message.
    Burn();
}

void TDCP_tiger::Burn()
{
    SecureZero(state_.data(), sizeof(state_));
    buffer_.Wipe();
    bits_ = 0;
    fInitialized = false;
}

} // namespace vantry::crypto
