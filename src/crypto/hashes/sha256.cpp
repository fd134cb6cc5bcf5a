/*
 * Computes SHA-256 digests. Compress sends each batch of 64-byte blocks either to the
 * SHA-instruction routine or to the portable 64-step routine, depending on the acceleration flag
 * mask. The portable routine builds the message schedule in a 16-word ring while the eight working
 * words rotate through fixed slots. Init loads the initial state, Update counts bits and buffers
 * input, and Final pads and stores a big-endian 64-bit length at offset 56. Final then writes
 * eight big-endian words and burns, so Init must come before each message.
 */
#include "sha256.h"

#include "crypto/framework/dcp_errors.h"
#include "hash_acceleration.h"
#include "hash_self_test.h"
#include "sha_compress.h"

namespace vantry::crypto {

namespace hashing {

[[gnu::flatten]] void Sha256CompressPortable(
    std::uint32_t* state, const std::uint8_t* data, std::size_t blocks)
{
    for (; blocks != 0; --blocks, data += 64) {
        std::uint32_t w[16];
        std::uint32_t v[8];
        for (int i = 0; i < 8; ++i) {
            v[i] = state[i];
        }
        // All 64 steps are unrolled, so A..H, J and every index below are compile-time constants.
        Unroll<64>([&](auto step) {
            constexpr std::size_t J = step;
            // a..h rotate through the eight slots; the new a lands in h's slot.
            constexpr std::size_t A = (8 - J % 8) % 8, B = (A + 1) % 8, C = (A + 2) % 8, D = (A + 3) % 8,
                                  E = (A + 4) % 8, F = (A + 5) % 8, G = (A + 6) % 8, H = (A + 7) % 8;
            if constexpr (J < 16) {
                w[J] = LoadBE32(data + 4 * J);
            } else {
                // Before the update, slot J%16 still holds w[J-16], so one addition completes the
                // schedule recurrence.
                const std::uint32_t w15 = w[(J - 15) % 16], w2 = w[(J - 2) % 16];
                // Example: at J=16 this sets w[0] += s1(w[14]) + w[9] + s0(w[1]), giving schedule
                // word 16.
                w[J % 16] += (std::rotr(w2, 17) ^ std::rotr(w2, 19) ^ (w2 >> 10)) + w[(J - 7) % 16]
                    + (std::rotr(w15, 7) ^ std::rotr(w15, 18) ^ (w15 >> 3));
            }
            const std::uint32_t a = v[A], e = v[E];
            // t1 combines h, a rotation mix of e, the choose function of e, f and g, the step
            // constant and the schedule word.
            const std::uint32_t t1 = v[H] + (std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25))
                + (v[G] ^ (e & (v[F] ^ v[G]))) + kSha256K[J] + w[J % 16];
            // t2 is the rotation mix of a plus the majority of a, b and c, written with ORs.
            const std::uint32_t t2 = (std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22))
                + ((a & v[B]) | (v[C] & (a | v[B])));
            // Only two slots change: d plus t1 becomes the next e, and t1 plus t2 goes into h's
            // slot as the next a.
            v[D] += t1;
            v[H] = t1 + t2;
        });
        // Since 64 is a multiple of 8, the slots hold their original roles again here.
        for (int i = 0; i < 8; ++i) {
            state[i] += v[i];
        }
    }
}

} // namespace hashing

namespace {

using namespace hashing;

void Compress(std::uint32_t* state, const std::uint8_t* data, std::size_t blocks)
{
    // Only the SHA-instruction bit of the mask is checked; any other flags fall through to the
    // portable code.
    if ((HashAccelerationInUse() & kHashShaInstructions) != 0) {
        Sha256CompressShaExt(state, data, blocks);
    } else {
        Sha256CompressPortable(state, data, blocks);
    }
}

} // namespace

bool TDCP_sha256::SelfTest()
{
    static constexpr HashTestVector kVectors[] = {
        { "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" },
        { "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1" },
    };
    TDCP_sha256 hash;
    return RunHashSelfTest(hash, kVectors);
}

void TDCP_sha256::Init()
{
    Burn();
    // Burn has already cleared the buffer and bit count, so only the chaining words need setting.
    state_
        = { 0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19 };
    fInitialized = true;
}

void TDCP_sha256::Update(const void* Buffer, std::uint32_t Size)
{
    if (!fInitialized) {
        throw EDCP_hash(kHashNotInitialized);
    }
    // The bit count wraps modulo 2^64.
    bits_ += std::uint64_t { Size } << 3;
    buffer_.Absorb(static_cast<const std::uint8_t*>(Buffer), Size,
        [this](const std::uint8_t* blocks, std::size_t n) { Compress(state_.data(), blocks, n); });
}

void TDCP_sha256::Final(void* Digest)
{
    if (!fInitialized) {
        throw EDCP_hash(kHashNotInitialized);
    }
    const auto compress
        = [this](const std::uint8_t* blocks, std::size_t n) { Compress(state_.data(), blocks, n); };
    buffer_.PadTo(0x80, 56, compress);
    StoreBE64(buffer_.Block() + 56, bits_);
    compress(buffer_.Block(), 1);
    auto* out = static_cast<std::uint8_t*>(Digest);
    for (std::size_t i = 0; i < state_.size(); ++i) {
        StoreBE32(out + 4 * i, state_[i]);
    }
    Burn();
}

void TDCP_sha256::Burn()
{
    SecureZero(state_.data(), sizeof(state_));
    buffer_.Wipe();
    bits_ = 0;
    fInitialized = false;
}

} // namespace vantry::crypto
