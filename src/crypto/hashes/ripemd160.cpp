/*
 * Computes RIPEMD-160 digests. Each 64-byte block runs through two independent 80-step lines, l
 * and r, which start from the same five chaining words. They use the same functions in opposite
 * round order, with their own word orders, shifts and constants. The two lines are merged into the
 * state with a rotated combination. Update, Final and Burn follow the same buffered pattern as
 * MD5: a little-endian 64-bit length at offset 56, then five little-endian output words. Init must
 * precede Update and Final.
 */
#include "ripemd160.h"

#include "crypto/framework/dcp_errors.h"
#include "hash_self_test.h"
#include "ripemd_tables.h"

namespace vantry::crypto {

namespace {

using namespace hashing;

// Left-line constant for each round of 16 steps; round 0 adds zero.
constexpr std::uint32_t kLeftK[5] = { 0x00000000, 0x5a827999, 0x6ed9eba1, 0x8f1bbcdc, 0xa953fd4e };
// Right-line constants in the same round order as kLeftK; here the last round adds zero.
constexpr std::uint32_t kRightK[5] = { 0x50a28be6, 0x5c4dd124, 0x6d703ef3, 0x7a6d76e9, 0x00000000 };

[[gnu::flatten]] void Compress(std::uint32_t* state, const std::uint8_t* data, std::size_t blocks)
{
    for (; blocks != 0; --blocks, data += 64) {
        std::uint32_t x[16];
        for (int i = 0; i < 16; ++i) {
            x[i] = LoadLE32(data + 4 * i);
        }
        // Both lines start from a copy of the same chaining state.
        std::uint32_t l[5] = { state[0], state[1], state[2], state[3], state[4] };
        std::uint32_t r[5] = { state[0], state[1], state[2], state[3], state[4] };
        Unroll<80>([&](auto step) {
            constexpr std::size_t J = step;
            constexpr std::size_t Round = J / 16;
            // a..e rotate through the five slots: a is slot A this step, e's slot next.
            constexpr std::size_t A = (5 - J % 5) % 5, B = (A + 1) % 5, C = (A + 2) % 5, D = (A + 3) % 5,
                                  E = (A + 4) % 5;
            // The sum is rotated, then e is added. The step chooses the message word and shift
            // from the left-line tables.
            l[A] = std::rotl(l[A] + x[kRipemdLeftWord[J]] + kLeftK[Round] + RipemdF<Round>(l[B], l[C], l[D]),
                       kRipemdLeftShift[J])
                + l[E];
            // After each step the word in slot C is rotated left by 10.
            l[C] = std::rotl(l[C], 10);
            // The right line uses the functions in reverse, so round 0 uses RipemdF<4> and round 4
            // uses RipemdF<0>.
            r[A] = std::rotl(
                       r[A] + x[kRipemdRightWord[J]] + kRightK[Round] + RipemdF<4 - Round>(r[B], r[C], r[D]),
                       kRipemdRightShift[J])
                + r[E];
            r[C] = std::rotl(r[C], 10);
        });
        // Since 80 is a multiple of 5, the slots end in their starting roles. The new first word
        // goes to t because state[0] is still read when state[4] is computed.
        const std::uint32_t t = state[1] + l[2] + r[3];
        state[1] = state[2] + l[3] + r[4];
        state[2] = state[3] + l[4] + r[0];
        state[3] = state[4] + l[0] + r[1];
        state[4] = state[0] + l[1] + r[2];
        state[0] = t;
    }
}

} // namespace

bool TDCP_ripemd160::SelfTest()
{
    // Checked against two known digests of short messages.
    static constexpr HashTestVector kVectors[] = {
        { "a", "0bdc9d2d256b3ee9daae347be6f4dc835a467ffe" },
        { "abcdefghijklmnopqrstuvwxyz", "f71c27109c692c1b56bbdceb5b9d2865b3708dbc" },
    };
    TDCP_ripemd160 hash;
    return RunHashSelfTest(hash, kVectors);
}

void TDCP_ripemd160::Init()
{
    Burn();
    state_ = { 0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476, 0xc3d2e1f0 };
    fInitialized = true;
}

void TDCP_ripemd160::Update(const void* Buffer, std::uint32_t Size)
{
    if (!fInitialized) {
        throw EDCP_hash(kHashNotInitialized);
    }
    bits_ += std::uint64_t { Size } << 3;
    buffer_.Absorb(static_cast<const std::uint8_t*>(Buffer), Size,
        [this](const std::uint8_t* blocks, std::size_t n) { Compress(state_.data(), blocks, n); });
}

void TDCP_ripemd160::Final(void* Digest)
{
    if (!fInitialized) {
        throw EDCP_hash(kHashNotInitialized);
    }
    const auto compress
        = [this](const std::uint8_t* blocks, std::size_t n) { Compress(state_.data(), blocks, n); };
    buffer_.PadTo(0x80, 56, compress);
    StoreLE64(buffer_.Block() + 56, bits_);
    compress(buffer_.Block(), 1);
    auto* out = static_cast<std::uint8_t*>(Digest);
    for (std::size_t i = 0; i < state_.size(); ++i) {
        StoreLE32(out + 4 * i, state_[i]);
    }
    Burn();
}

void TDCP_ripemd160::Burn()
{
    SecureZero(state_.data(), sizeof(state_));
    buffer_.Wipe();
    bits_ = 0;
    fInitialized = false;
}

} // namespace vantry::crypto
