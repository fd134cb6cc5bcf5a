/*
 * Computes SHA-1 digests. Compress chooses per call between the SHA-instruction routine and the
 * portable 80-step routine, using a flag mask from HashAccelerationInUse. Update and Final share
 * the block buffer pattern of the other 64-byte hashes. Unlike those, words are loaded big-endian,
 * the 64-bit bit count is stored big-endian at offset 56, and the five output words are written
 * big-endian. Init must run before Update or Final, which throw otherwise.
 */
#include "sha1.h"

#include "crypto/framework/dcp_errors.h"
#include "hash_acceleration.h"
#include "hash_self_test.h"
#include "sha_compress.h"

namespace vantry::crypto {

namespace hashing {

[[gnu::flatten]] void Sha1CompressPortable(std::uint32_t* state, const std::uint8_t* data, std::size_t blocks)
{
    // w is a 16-word ring. Slot J%16 holds the schedule word from 16 steps back until this step
    // overwrites it.
    for (; blocks != 0; --blocks, data += 64) {
        std::uint32_t w[16];
        std::uint32_t v[5] = { state[0], state[1], state[2], state[3], state[4] };
        Unroll<80>([&](auto step) {
            constexpr std::size_t J = step;
            // a..e rotate through the five slots; the new a lands in e's slot.
            constexpr std::size_t A = (5 - J % 5) % 5, B = (A + 1) % 5, C = (A + 2) % 5, D = (A + 3) % 5,
                                  E = (A + 4) % 5;
            if constexpr (J < 16) {
                w[J] = LoadBE32(data + 4 * J);
            } else {
                // Example: at J=16 this computes w[0] = rotl(w[13]^w[8]^w[2]^w[0], 1), which is
                // w[16] of the full schedule.
                w[J % 16] = std::rotl(w[(J - 3) % 16] ^ w[(J - 8) % 16] ^ w[(J - 14) % 16] ^ w[J % 16], 1);
            }
            const std::uint32_t b = v[B], c = v[C], d = v[D];
            std::uint32_t f;
            if constexpr (J < 20) {
                // Each branch folds its round constant into f, so the update below adds only one
                // extra term.
                f = (d ^ (b & (c ^ d))) + 0x5a827999;
            } else if constexpr (J < 40) {
                f = (b ^ c ^ d) + 0x6ed9eba1;
            } else if constexpr (J < 60) {
                f = ((b & c) | (d & (b | c))) + 0x8f1bbcdc;
            } else {
                f = (b ^ c ^ d) + 0xca62c1d6;
            }
            v[E] += std::rotl(v[A], 5) + f + w[J % 16];
            // Because 80 is a multiple of 5, the slots are back in their starting roles after the
            // last step, so the loop below adds v[i] to state[i] directly.
            v[B] = std::rotl(b, 30);
        });
        for (int i = 0; i < 5; ++i) {
            state[i] += v[i];
        }
    }
}

} // namespace hashing

namespace {

using namespace hashing;

void Compress(std::uint32_t* state, const std::uint8_t* data, std::size_t blocks)
{
    // The flag is tested on every call, and only the SHA-instruction bit decides the path.
    if ((HashAccelerationInUse() & kHashShaInstructions) != 0) {
        Sha1CompressShaExt(state, data, blocks);
    } else {
        Sha1CompressPortable(state, data, blocks);
    }
}

} // namespace

bool TDCP_sha1::SelfTest()
{
    static constexpr HashTestVector kVectors[] = {
        { "abc", "a9993e364706816aba3e25717850c26c9cd0d89d" },
        { "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
            "84983e441c3bd26ebaae4aa1f95129e5e54670f1" },
    };
    TDCP_sha1 hash;
    return RunHashSelfTest(hash, kVectors);
}

void TDCP_sha1::Init()
{
    Burn();
    state_ = { 0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476, 0xc3d2e1f0 };
    fInitialized = true;
}

void TDCP_sha1::Update(const void* Buffer, std::uint32_t Size)
{
    if (!fInitialized) {
        throw EDCP_hash(kHashNotInitialized);
    }
    // The bit count wraps modulo 2^64.
    bits_ += std::uint64_t { Size } << 3;
    buffer_.Absorb(static_cast<const std::uint8_t*>(Buffer), Size,
        [this](const std::uint8_t* blocks, std::size_t n) { Compress(state_.data(), blocks, n); });
}

void TDCP_sha1::Final(void* Digest)
{
    if (!fInitialized) {
        throw EDCP_hash(kHashNotInitialized);
    }
    const auto compress
        = [this](const std::uint8_t* blocks, std::size_t n) { Compress(state_.data(), blocks, n); };
    buffer_.PadTo(0x80, 56, compress);
    // SHA-1 stores the length big-endian in the last eight bytes of the final block.
    StoreBE64(buffer_.Block() + 56, bits_);
    compress(buffer_.Block(), 1);
    auto* out = static_cast<std::uint8_t*>(Digest);
    for (std::size_t i = 0; i < state_.size(); ++i) {
        // Output words are big-endian, unlike MD5 and RIPEMD-160 in this set.
        StoreBE32(out + 4 * i, state_[i]);
    }
    Burn();
}

void TDCP_sha1::Burn()
{
    SecureZero(state_.data(), sizeof(state_));
    buffer_.Wipe();
    bits_ = 0;
    fInitialized = false;
}

} // namespace vantry::crypto
