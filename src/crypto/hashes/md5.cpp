/*
 * Computes MD5 digests with the same flow as the other 32-bit hashes in this set. Update counts
 * input bits and passes whole 64-byte blocks to Compress through the block buffer. Final pads,
 * stores the 64-bit little-endian length at offset 56, compresses once more and writes four
 * little-endian words. Compress runs 64 unrolled steps in four rounds of 16, and each round has
 * its own mixing function, word order and shifts. Init must come before Update or Final, since
 * both throw otherwise, and Final leaves the object uninitialized.
 */
#include "md5.h"

#include "crypto/framework/dcp_errors.h"
#include "hash_self_test.h"

namespace vantry::crypto {

namespace {

using namespace hashing;

// Additive constants, one for each of the 64 steps, indexed directly by J.
constexpr std::uint32_t kK[64] = {
    0xd76aa478,
    0xe8c7b756,
    0x242070db,
    0xc1bdceee,
    0xf57c0faf,
    0x4787c62a,
    0xa8304613,
    0xfd469501,
    0x698098d8,
    0x8b44f7af,
    0xffff5bb1,
    0x895cd7be,
    0x6b901122,
    0xfd987193,
    0xa679438e,
    0x49b40821,
    0xf61e2562,
    0xc040b340,
    0x265e5a51,
    0xe9b6c7aa,
    0xd62f105d,
    0x02441453,
    0xd8a1e681,
    0xe7d3fbc8,
    0x21e1cde6,
    0xc33707d6,
    0xf4d50d87,
    0x455a14ed,
    0xa9e3e905,
    0xfcefa3f8,
    0x676f02d9,
    0x8d2a4c8a,
    0xfffa3942,
    0x8771f681,
    0x6d9d6122,
    0xfde5380c,
    0xa4beea44,
    0x4bdecfa9,
    0xf6bb4b60,
    0xbebfbc70,
    0x289b7ec6,
    0xeaa127fa,
    0xd4ef3085,
    0x04881d05,
    0xd9d4d039,
    0xe6db99e5,
    0x1fa27cf8,
    0xc4ac5665,
    0xf4292244,
    0x432aff97,
    0xab9423a7,
    0xfc93a039,
    0x655b59c3,
    0x8f0ccc92,
    0xffeff47d,
    0x85845dd1,
    0x6fa87e4f,
    0xfe2ce6e0,
    0xa3014314,
    0x4e0811a1,
    0xf7537e82,
    0xbd3af235,
    0x2ad7d2bb,
    0xeb86d391,
};

// Rotate amounts by round, then by step modulo 4: step 53 is round 3, position 1, so it rotates by
// 10.
constexpr int kShift[4][4] = { { 7, 12, 17, 22 }, { 5, 9, 14, 20 }, { 4, 11, 16, 23 }, { 6, 10, 15, 21 } };

// Maps step 0..63 to a message word by an affine step through i modulo 16. Step 16 reads word 1,
// step 17 word 6, step 32 word 5, step 48 word 0 and step 49 word 7.
constexpr std::size_t MessageIndex(std::size_t step)
{
    const std::size_t i = step % 16;
    switch (step / 16) {
    case 0:
        return i;
    case 1:
        return (5 * i + 1) % 16;
    case 2:
        return (3 * i + 5) % 16;
    default:
        return (7 * i) % 16;
    }
}

[[gnu::flatten]] void Compress(std::uint32_t* state, const std::uint8_t* data, std::size_t blocks)
{
    // The chaining words are kept in locals over all blocks and stored back to state only after
    // the last one.
    std::uint32_t h[4] = { state[0], state[1], state[2], state[3] };
    for (; blocks != 0; --blocks, data += 64) {
        std::uint32_t x[16];
        for (int i = 0; i < 16; ++i) {
            x[i] = LoadLE32(data + 4 * i);
        }
        std::uint32_t v[4] = { h[0], h[1], h[2], h[3] };
        Unroll<64>([&](auto step) {
            constexpr std::size_t J = step;
            // The four words rotate roles each step: a, b, c, d live in v[A], v[B], ...
            constexpr std::size_t A = (4 - J % 4) % 4, B = (A + 1) % 4, C = (A + 2) % 4, D = (A + 3) % 4;
            const std::uint32_t b = v[B], c = v[C], d = v[D];
            std::uint32_t f;
            if constexpr (J < 16) {
                // Selects c where b is set and d where it is clear, written with one AND instead
                // of two.
                f = d ^ (b & (c ^ d));
            } else if constexpr (J < 32) {
                f = (b & d) + (c & ~d); // disjoint bits: + is |
            } else if constexpr (J < 48) {
                f = b ^ (c ^ d);
            } else {
                // The only round whose function uses a complement of d; the result is XORed with
                // c.
                f = c ^ (b | ~d);
            }
            // b is the newest word: it enters each function as late as possible.
            v[A] = b + std::rotl(v[A] + x[MessageIndex(J)] + kK[J] + f, kShift[J / 16][J % 4]);
        });
        // Each block's result is added onto the words it started from.
        for (int i = 0; i < 4; ++i) {
            h[i] += v[i];
        }
    }
    for (int i = 0; i < 4; ++i) {
        state[i] = h[i];
    }
}

} // namespace

bool TDCP_md5::SelfTest()
{
    static constexpr HashTestVector kVectors[] = {
        { "abc", "900150983cd24fb0d6963f7d28e17f72" },
        { "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b" },
    };
    TDCP_md5 hash;
    return RunHashSelfTest(hash, kVectors);
}

void TDCP_md5::Init()
{
    Burn();
    // Burn runs first so no leftover buffer bytes or bit count from an earlier message carry over.
    state_ = { 0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476 };
    fInitialized = true;
}

void TDCP_md5::Update(const void* Buffer, std::uint32_t Size)
{
    if (!fInitialized) {
        throw EDCP_hash(kHashNotInitialized);
    }
    // The 64-bit bit count wraps modulo 2^64.
    bits_ += std::uint64_t { Size } << 3;
    buffer_.Absorb(static_cast<const std::uint8_t*>(Buffer), Size,
        [this](const std::uint8_t* blocks, std::size_t n) { Compress(state_.data(), blocks, n); });
}

void TDCP_md5::Final(void* Digest)
{
    if (!fInitialized) {
        throw EDCP_hash(kHashNotInitialized);
    }
    const auto compress
        = [this](const std::uint8_t* blocks, std::size_t n) { Compress(state_.data(), blocks, n); };
    // Pads so the length fits in bytes 56..63 of the final block.
    buffer_.PadTo(0x80, 56, compress);
    StoreLE64(buffer_.Block() + 56, bits_);
    compress(buffer_.Block(), 1);
    auto* out = static_cast<std::uint8_t*>(Digest);
    for (std::size_t i = 0; i < state_.size(); ++i) {
        StoreLE32(out + 4 * i, state_[i]);
    }
    Burn();
}

void TDCP_md5::Burn()
{
    SecureZero(state_.data(), sizeof(state_));
    buffer_.Wipe();
    bits_ = 0;
    fInitialized = false;
}

} // namespace vantry::crypto
