/*
 * Computes MD4 digests. Update adds the input's bit count and passes whole 64-byte blocks to
 * Compress through the block buffer. Final pads, appends the little-endian bit count, compresses
 * the last block and writes the four state words little-endian. Init must come first, because
 * Update and Final throw on an uninitialized object. Final and Burn clear the initialized flag, so
 * each new message needs its own Init.
 */
#include "md4.h"

#include "crypto/framework/dcp_errors.h"
#include "hash_self_test.h"

namespace vantry::crypto {

namespace {

using namespace hashing;

// One additive constant for each round of 16 steps; steps 0..15 add zero.
constexpr std::uint32_t kRoundConstant[3] = { 0, 0x5a827999, 0x6ed9eba1 };

// Rotate amounts indexed by round, then by step within the round: step 17 uses kShift[1][1], which
// is 5.
constexpr int kShift[3][4] = { { 3, 7, 11, 19 }, { 3, 5, 9, 13 }, { 3, 9, 11, 15 } };

// Maps a step 0..47 to the message word it reads. Round two reads the words column by column, so
// step 17 (i=1) reads word 4 and step 20 (i=4) reads word 1. Round three reverses the four bits of
// i, so i=1 gives 8 and i=3 gives 12.
constexpr std::size_t MessageIndex(std::size_t step)
{
    const std::size_t i = step % 16;
    switch (step / 16) {
    case 0:
        return i;
    case 1:
        return (i % 4) * 4 + i / 4;
    default:
        return ((i & 1) << 3) | ((i & 2) << 1) | ((i & 4) >> 1) | ((i & 8) >> 3);
    }
}

[[gnu::flatten]] void Compress(std::uint32_t* state, const std::uint8_t* data, std::size_t blocks)
{
    // The chaining words stay in locals across every block and are written back to state once,
    // after the last block.
    std::uint32_t h[4] = { state[0], state[1], state[2], state[3] };
    for (; blocks != 0; --blocks, data += 64) {
        std::uint32_t x[16];
        for (int i = 0; i < 16; ++i) {
            x[i] = LoadLE32(data + 4 * i);
        }
        std::uint32_t v[4] = { h[0], h[1], h[2], h[3] };
        Unroll<48>([&](auto step) {
            constexpr std::size_t J = step;
            // The target slot moves back by one each step. Step 0 writes v[0] with b=v[1], and
            // step 1 writes v[3] with b=v[0], so each freshly written word is the next step's b.
            constexpr std::size_t A = (4 - J % 4) % 4, B = (A + 1) % 4, C = (A + 2) % 4, D = (A + 3) % 4;
            const std::uint32_t b = v[B], c = v[C], d = v[D];
            // b is the newest word: it enters each function as late as possible.
            std::uint32_t f;
            if constexpr (J < 16) {
                f = d ^ (b & (c ^ d));
            } else if constexpr (J < 32) {
                f = (c & d) | (b & (c | d));
            } else {
                f = b ^ (c ^ d);
            }
            v[A] = std::rotl(v[A] + x[MessageIndex(J)] + kRoundConstant[J / 16] + f, kShift[J / 16][J % 4]);
        });
        for (int i = 0; i < 4; ++i) {
            h[i] += v[i];
        }
    }
    for (int i = 0; i < 4; ++i) {
        state[i] = h[i];
    }
}

} // namespace

bool TDCP_md4::SelfTest()
{
    static constexpr HashTestVector kVectors[] = {
        { "abc", "a448017aaf21d8525fc10ae87aa6729d" },
        { "abcdefghijklmnopqrstuvwxyz", "d79e1c308aa5bbcdeea8ed63df412da9" },
    };
    TDCP_md4 hash;
    return RunHashSelfTest(hash, kVectors);
}

void TDCP_md4::Init()
{
    // Burning first drops any bytes and bit count left over from an unfinished message.
    Burn();
    state_ = { 0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476 };
    fInitialized = true;
}

void TDCP_md4::Update(const void* Buffer, std::uint32_t Size)
{
    if (!fInitialized) {
        throw EDCP_hash(kHashNotInitialized);
    }
    // Counts bits, not bytes; the 64-bit total wraps modulo 2^64.
    bits_ += std::uint64_t { Size } << 3;
    buffer_.Absorb(static_cast<const std::uint8_t*>(Buffer), Size,
        [this](const std::uint8_t* blocks, std::size_t n) { Compress(state_.data(), blocks, n); });
}

void TDCP_md4::Final(void* Digest)
{
    if (!fInitialized) {
        throw EDCP_hash(kHashNotInitialized);
    }
    const auto compress
        = [this](const std::uint8_t* blocks, std::size_t n) { Compress(state_.data(), blocks, n); };
    // The padding starts with 0x80 and must reach offset 56, leaving the last eight bytes of the
    // block for the length.
    buffer_.PadTo(0x80, 56, compress);
    StoreLE64(buffer_.Block() + 56, bits_);
    compress(buffer_.Block(), 1);
    auto* out = static_cast<std::uint8_t*>(Digest);
    for (std::size_t i = 0; i < state_.size(); ++i) {
        StoreLE32(out + 4 * i, state_[i]);
    }
    // Wipes the state after the digest is copied out, so a second Final without Init throws.
    Burn();
}

void TDCP_md4::Burn()
{
    SecureZero(state_.data(), sizeof(state_));
    buffer_.Wipe();
    bits_ = 0;
    fInitialized = false;
}

} // namespace vantry::crypto
