/*
 * Computes a 256-bit HAVAL digest with five passes over 128-byte blocks. Update counts input bits
 * and lets HashBlockBuffer hand whole blocks to Compress. Compress runs 160 unrolled steps on
 * eight working words and adds them into the state. Final pads the message, appends the parameter
 * and bit-count tail, compresses the last block and writes the state out. Init must come before
 * Update and Final, and Final burns the object, so each digest needs a fresh Init.
 */
#include "haval.h"

#include "crypto/framework/dcp_errors.h"
#include "hash_self_test.h"

namespace vantry::crypto {

namespace {

using namespace hashing;

// Fraction of pi: the first eight words are the initial state, the next 128 the
// constants of passes 2 to 5.
constexpr std::uint32_t kPi[136] = {
    0x243f6a88,
    0x85a308d3,
    0x13198a2e,
    0x03707344,
    0xa4093822,
    0x299f31d0,
    0x082efa98,
    0xec4e6c89,
    0x452821e6,
    0x38d01377,
    0xbe5466cf,
    0x34e90c6c,
    0xc0ac29b7,
    0xc97c50dd,
    0x3f84d5b5,
    0xb5470917,
    0x9216d5d9,
    0x8979fb1b,
    0xd1310ba6,
    0x98dfb5ac,
    0x2ffd72db,
    0xd01adfb7,
    0xb8e1afed,
    0x6a267e96,
    0xba7c9045,
    0xf12c7f99,
    0x24a19947,
    0xb3916cf7,
    0x0801f2e2,
    0x858efc16,
    0x636920d8,
    0x71574e69,
    0xa458fea3,
    0xf4933d7e,
    0x0d95748f,
    0x728eb658,
    0x718bcd58,
    0x82154aee,
    0x7b54a41d,
    0xc25a59b5,
    0x9c30d539,
    0x2af26013,
    0xc5d1b023,
    0x286085f0,
    0xca417918,
    0xb8db38ef,
    0x8e79dcb0,
    0x603a180e,
    0x6c9e0e8b,
    0xb01e8a3e,
    0xd71577c1,
    0xbd314b27,
    0x78af2fda,
    0x55605c60,
    0xe65525f3,
    0xaa55ab94,
    0x57489862,
    0x63e81440,
    0x55ca396a,
    0x2aab10b6,
    0xb4cc5c34,
    0x1141e8ce,
    0xa15486af,
    0x7c72e993,
    0xb3ee1411,
    0x636fbc2a,
    0x2ba9c55d,
    0x741831f6,
    0xce5c3e16,
    0x9b87931e,
    0xafd6ba33,
    0x6c24cf5c,
    0x7a325381,
    0x28958677,
    0x3b8f4898,
    0x6b4bb9af,
    0xc4bfe81b,
    0x66282193,
    0x61d809cc,
    0xfb21a991,
    0x487cac60,
    0x5dec8032,
    0xef845d5d,
    0xe98575b1,
    0xdc262302,
    0xeb651b88,
    0x23893e81,
    0xd396acc5,
    0x0f6d6ff3,
    0x83f44239,
    0x2e0b4482,
    0xa4842004,
    0x69c8f04a,
    0x9e1f9b5e,
    0x21c66842,
    0xf6e96c9a,
    0x670c9c61,
    0xabd388f0,
    0x6a51a0d2,
    0xd8542f68,
    0x960fa728,
    0xab5133a3,
    0x6eef0b6c,
    0x137a3be4,
    0xba3bf050,
    0x7efb2a98,
    0xa1f1651d,
    0x39af0176,
    0x66ca593e,
    0x82430e88,
    0x8cee8619,
    0x456f9fb4,
    0x7d84a5c3,
    0x3b8b5ebe,
    0xe06f75d8,
    0x85c12073,
    0x401a449f,
    0x56c16aa6,
    0x4ed3aa62,
    0x363f7706,
    0x1bfedf72,
    0x429b023d,
    0x37d0d724,
    0xd00a1248,
    0xdb0fead3,
    0x49f1c09b,
    0x075372c9,
    0x80991b7b,
    0x25d479d8,
    0xf6e8def7,
    0xe3fe501a,
    0xb6794c3b,
    0x976ce0bd,
    0x04c006ba,
    0xc1a94fb6,
    0x409f60c4,
};

// Message word used by each step of each pass.
constexpr std::size_t kOrder[5][32] = {
    { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27,
        28, 29, 30, 31 },
    { 5, 14, 26, 18, 11, 28, 7, 16, 0, 23, 20, 22, 1, 10, 4, 8, 30, 3, 21, 9, 17, 24, 29, 6, 19, 12, 15, 13,
        2, 25, 31, 27 },
    { 19, 9, 4, 20, 28, 17, 8, 22, 29, 14, 25, 12, 24, 30, 16, 26, 31, 15, 7, 3, 1, 0, 18, 27, 13, 6, 21, 10,
        23, 11, 5, 2 },
    { 24, 4, 0, 14, 2, 7, 28, 23, 26, 6, 30, 20, 18, 25, 19, 3, 22, 11, 31, 21, 8, 27, 12, 9, 1, 29, 5, 15,
        17, 10, 16, 13 },
    { 27, 3, 21, 26, 17, 11, 20, 29, 19, 0, 12, 7, 13, 8, 31, 10, 5, 9, 14, 30, 18, 6, 28, 24, 2, 23, 16, 22,
        4, 1, 25, 15 },
};

// The five-pass permutations: the word passed as F's x6, x5, ..., x0 argument.
constexpr std::size_t kPhi[5][7] = {
    { 3, 4, 1, 0, 5, 2, 6 },
    { 6, 2, 1, 0, 3, 4, 5 },
    { 2, 6, 0, 4, 3, 1, 5 },
    { 1, 5, 3, 2, 0, 4, 6 },
    { 2, 5, 0, 6, 4, 3, 1 },
};

// The Boolean functions of the five passes, in a reduced form of their definitions.
template <std::size_t P>
inline std::uint32_t F(std::uint32_t x6, std::uint32_t x5, std::uint32_t x4, std::uint32_t x3,
    std::uint32_t x2, std::uint32_t x1, std::uint32_t x0)
{
    // P is the pass index 0 to 4; the branch is resolved at compile time, so each unrolled step
    // holds only its own formula.
    if constexpr (P == 0) {
        return (x1 & (x0 ^ x4)) ^ (x2 & x5) ^ (x3 & x6) ^ x0;
    } else if constexpr (P == 1) {
        return (x2 & ((x1 & ~x3) ^ (x4 & x5) ^ x6 ^ x0)) ^ (x4 & (x1 ^ x5)) ^ (x3 & x5) ^ x0;
    } else if constexpr (P == 2) {
        return (x3 & ((x1 & x2) ^ x6 ^ x0)) ^ (x1 & x4) ^ (x2 & x5) ^ x0;
    } else if constexpr (P == 3) {
        return (x4 & ((x5 & ~x2) ^ (x3 | x6) ^ x1 ^ x0)) ^ (x3 & ((x1 & x2) ^ x5 ^ x6)) ^ (x2 & x6) ^ x0;
    } else {
        return (x0 & ~((x1 & x2 & x3) ^ x5)) ^ (x1 & x4) ^ (x2 & x5) ^ (x3 & x6);
    }
}

[[gnu::flatten]] void Compress(std::uint32_t* state, const std::uint8_t* data, std::size_t blocks)
{
    // Each block is 32 little-endian words; blocks counts whole 128-byte blocks.
    for (; blocks != 0; --blocks, data += 128) {
        std::uint32_t w[32];
        for (int i = 0; i < 32; ++i) {
            w[i] = LoadLE32(data + 4 * i);
        }
        std::uint32_t t[8];
        for (int i = 0; i < 8; ++i) {
            t[i] = state[i];
        }
        // Steps 0 to 31 form the first pass, 32 to 63 the second, and so on; S = 70 gives P = 2, J
        // = 6.
        Unroll<160>([&](auto step) {
            constexpr std::size_t S = step;
            constexpr std::size_t P = S / 32, J = S % 32;
            // Argument x_k of this step lives in slot (k - J) mod 8; x7 takes the result.
            constexpr auto slot = [](std::size_t k) { return (k + 8 - J % 8) % 8; };
            constexpr auto arg = [slot](std::size_t i) { return slot(kPhi[P][i]); };
            const std::uint32_t f
                = F<P>(t[arg(0)], t[arg(1)], t[arg(2)], t[arg(3)], t[arg(4)], t[arg(5)], t[arg(6)]);
            // The first pass uses no constant. Pass P reads kPi after its eight state words, so P
            // = 1, J = 0 reads kPi[8] and P = 4, J = 31 reads kPi[135].
            constexpr std::uint32_t k = P == 0 ? 0 : kPi[8 + 32 * (P - 1) + J];
            t[slot(7)] = std::rotr(f, 7) + std::rotr(t[slot(7)], 11) + w[kOrder[P][J]] + k;
        });
        for (int i = 0; i < 8; ++i) {
            // Feed-forward: the working words are added into the chaining state modulo 2^32.
            state[i] += t[i];
        }
    }
}

} // namespace

bool TDCP_haval::SelfTest()
{
    static constexpr HashTestVector kVectors[] = {
        { "abcdefghijklmnopqrstuvwxyz", "1a1dc8099bdaa7f35b4da4e805f1a28fee909d8dee920198185cbcaed8a10a8d" },
        { "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
            "c5647fc6c1877fff96742f27e9266b6874894f41a08f5913033d9d532aeddb39" },
    };
    TDCP_haval hash;
    // A separate local object is tested, so the state of this object is left as it was.
    return RunHashSelfTest(hash, kVectors);
}

void TDCP_haval::Init()
{
    // Burning first discards any running digest, so Init restarts from the initial state.
    Burn();
    for (std::size_t i = 0; i < state_.size(); ++i) {
        state_[i] = kPi[i];
    }
    fInitialized = true;
}

void TDCP_haval::Update(const void* Buffer, std::uint32_t Size)
{
    if (!fInitialized) {
        throw EDCP_hash(kHashNotInitialized);
    }
    // The bit count is kept modulo 2^64 and covers every byte, buffered or compressed.
    bits_ += std::uint64_t { Size } << 3;
    buffer_.Absorb(static_cast<const std::uint8_t*>(Buffer), Size,
        [this](const std::uint8_t* blocks, std::size_t n) { Compress(state_.data(), blocks, n); });
}

void TDCP_haval::Final(void* Digest)
{
    if (!fInitialized) {
        throw EDCP_hash(kHashNotInitialized);
    }
    const auto compress
        = [this](const std::uint8_t* blocks, std::size_t n) { Compress(state_.data(), blocks, n); };
    // 0x80 rather than the published 0x01: every stored digest depends on it.
    buffer_.PadTo(0x80, 118, compress);
    // After PadTo, bytes 118 to 127 form the tail: two parameter bytes, then the 64-bit bit count
    // in little-endian order. With 117 bytes buffered the pad byte sits at 117 and everything fits
    // in one block. With 118 or more, a padding block is compressed first.
    std::uint8_t* block = buffer_.Block();
    block[118] = 0x29; // version 1, 5 passes, low bits of the digest size
    block[119] = 0x40; // 256 div 4
    // bits_ was fixed during Update, so the padding is not counted.
    StoreLE64(block + 120, bits_);
    compress(block, 1);
    auto* out = static_cast<std::uint8_t*>(Digest);
    for (std::size_t i = 0; i < state_.size(); ++i) {
        // The eight state words go out little-endian and fill 32 bytes of Digest.
        StoreLE32(out + 4 * i, state_[i]);
    }
    // Wipes the state and the buffer, so another digest needs Init again.
    Burn();
}

void TDCP_haval::Burn()
{
    // SecureZero keeps these stores from being optimised away. Clearing fInitialized makes Update
    // and Final throw until the next Init.
    SecureZero(state_.data(), sizeof(state_));
    buffer_.Wipe();
    bits_ = 0;
    fInitialized = false;
}

} // namespace vantry::crypto
