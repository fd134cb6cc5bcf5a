/*
 * Computes SHA-384 and SHA-512 digests through a shared base. The base holds eight 64-bit words, a
 * 128-byte block buffer and a 128-bit bit count split into two words. The two concrete classes
 * differ only in the initial values passed to Start and the byte count passed to Finish. Compress
 * picks the AVX-512 routine, then the AVX2 routine, then the portable one, using the acceleration
 * flag mask. Update and Finish throw unless Start has run since the last Burn.
 */
#include "sha512.h"

#include "crypto/framework/dcp_errors.h"
#include "hash_acceleration.h"
#include "hash_self_test.h"
#include "sha512_compress.h"

namespace vantry::crypto {

namespace hashing {

[[gnu::flatten]] void Sha512CompressPortable(
    std::uint64_t* state, const std::uint8_t* data, std::size_t blocks)
{
    // Blocks are 128 bytes here, twice the SHA-256 size, and words are 64 bits.
    for (; blocks != 0; --blocks, data += 128) {
        std::uint64_t w[16];
        std::uint64_t v[8];
        for (int i = 0; i < 8; ++i) {
            v[i] = state[i];
        }
        Unroll<80>([&](auto step) {
            constexpr std::size_t J = step;
            // a..h rotate through the eight slots; the new a lands in h's slot.
            constexpr std::size_t A = (8 - J % 8) % 8, B = (A + 1) % 8, C = (A + 2) % 8, D = (A + 3) % 8,
                                  E = (A + 4) % 8, F = (A + 5) % 8, G = (A + 6) % 8, H = (A + 7) % 8;
            if constexpr (J < 16) {
                // The first 16 steps load the block big-endian, eight bytes per word.
                w[J] = LoadBE64(data + 8 * J);
            } else {
                // Same ring recurrence as SHA-256, with 64-bit rotate and shift amounts: at J=16,
                // w[0] += s1(w[14]) + w[9] + s0(w[1]).
                const std::uint64_t w15 = w[(J - 15) % 16], w2 = w[(J - 2) % 16];
                w[J % 16] += (std::rotr(w2, 19) ^ std::rotr(w2, 61) ^ (w2 >> 6)) + w[(J - 7) % 16]
                    + (std::rotr(w15, 1) ^ std::rotr(w15, 8) ^ (w15 >> 7));
            }
            const std::uint64_t a = v[A], e = v[E];
            const std::uint64_t t1 = v[H] + (std::rotr(e, 14) ^ std::rotr(e, 18) ^ std::rotr(e, 41))
                + (v[G] ^ (e & (v[F] ^ v[G]))) + kSha512K[J] + w[J % 16];
            const std::uint64_t t2 = (std::rotr(a, 28) ^ std::rotr(a, 34) ^ std::rotr(a, 39))
                + ((a & v[B]) | (v[C] & (a | v[B])));
            // d plus t1 becomes the next e, and t1 plus t2 lands in h's slot as the next a.
            v[D] += t1;
            v[H] = t1 + t2;
        });
        // 80 steps is a multiple of 8, so each slot again holds the word with its starting role.
        for (int i = 0; i < 8; ++i) {
            state[i] += v[i];
        }
    }
}
} // namespace hashing

namespace {

using namespace hashing;

void Compress(std::uint64_t* state, const std::uint8_t* data, std::size_t blocks)
{
    const unsigned use = HashAccelerationInUse();
    // AVX-512 is checked first and wins when both bits are set; AVX2 is used only without it.
    if ((use & kHashAvx512) != 0) {
        Sha512CompressAvx512(state, data, blocks);
    } else if ((use & kHashAvx2) != 0) {
        Sha512CompressAvx2(state, data, blocks);
    } else {
        Sha512CompressPortable(state, data, blocks);
    }
}

} // namespace

void TDCP_sha512base::Start(const std::array<std::uint64_t, 8>& initial)
{
    // Burning first resets the buffer and both count words before the new initial values are
    // stored.
    Burn();
    state_ = initial;
    fInitialized = true;
}

void TDCP_sha512base::Update(const void* Buffer, std::uint32_t Size)
{
    if (!fInitialized) {
        throw EDCP_hash(kHashNotInitialized);
    }
    // Size is at most 2^32 - 1 bytes, so its bit count fits in 35 bits and the shift cannot lose
    // high bits.
    const std::uint64_t add = std::uint64_t { Size } << 3;
    bitsLow_ += add;
    // Carry into the high word when the low word wraps. Example: low 2^64-8 plus 16 gives 8, which
    // is below 16, so bitsHigh_ goes up by one.
    bitsHigh_ += bitsLow_ < add ? 1 : 0;
    buffer_.Absorb(static_cast<const std::uint8_t*>(Buffer), Size,
        [this](const std::uint8_t* blocks, std::size_t n) { Compress(state_.data(), blocks, n); });
}

void TDCP_sha512base::Finish(void* digest, std::size_t digestBytes)
{
    if (!fInitialized) {
        throw EDCP_hash(kHashNotInitialized);
    }
    const auto compress
        = [this](const std::uint8_t* blocks, std::size_t n) { Compress(state_.data(), blocks, n); };
    // The padding must reach offset 112, leaving 16 bytes for the 128-bit length.
    buffer_.PadTo(0x80, 112, compress);
    // The length is big-endian across both words: the high word at 112 and the low word at 120.
    StoreBE64(buffer_.Block() + 112, bitsHigh_);
    StoreBE64(buffer_.Block() + 120, bitsLow_);
    compress(buffer_.Block(), 1);
    auto* out = static_cast<std::uint8_t*>(digest);
    // Only whole 8-byte words are written: 48 bytes gives 6 words for SHA-384 and 64 bytes gives 8
    // for SHA-512.
    for (std::size_t i = 0; i < digestBytes / 8; ++i) {
        StoreBE64(out + 8 * i, state_[i]);
    }
    // Burning clears the initialized flag, so another Finish or Update without Init throws.
    Burn();
}

void TDCP_sha512base::Burn()
{
    SecureZero(state_.data(), sizeof(state_));
    buffer_.Wipe();
    bitsLow_ = 0;
    bitsHigh_ = 0;
    fInitialized = false;
}

bool TDCP_sha384::SelfTest()
{
    static constexpr HashTestVector kVectors[] = {
        { "abc",
            "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a"
            "7" },
        { "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmn"
          "opqrstn"
          "opqrstu",
            "09330c33f71147e83d192fc782cd1b4753111b173b3b05d22fa08086e3b0f712fcc7c71a557e2db966c3e9fa9174603"
            "9" },
    };
    TDCP_sha384 hash;
    return RunHashSelfTest(hash, kVectors);
}

void TDCP_sha384::Init()
{
    // Start burns first, so re-initializing mid-message drops the earlier input.
    Start({ 0xcbbb9d5dc1059ed8, 0x629a292a367cd507, 0x9159015a3070dd17, 0x152fecd8f70e5939,
        0x67332667ffc00b31, 0x8eb44a8768581511, 0xdb0c2e0d64f98fa7, 0x47b5481dbefa4fa4 });
}

void TDCP_sha384::Final(void* Digest)
{
    // kHashSize is in bits: 384 / 8 = 48 bytes, so the last two state words are computed but not
    // output.
    Finish(Digest, kHashSize / 8);
}

bool TDCP_sha512::SelfTest()
{
    static constexpr HashTestVector kVectors[] = {
        { "abc",
            "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd"
            "454d4423"
            "643ce80e2a9ac94fa54ca49f" },
        { "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmn"
          "opqrstn"
          "opqrstu",
            "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018501d289e4900f7e4331b99dec4b5433a"
            "c7d329ee"
            "b6dd26545e96e55b874be909" },
    };
    TDCP_sha512 hash;
    return RunHashSelfTest(hash, kVectors);
}

void TDCP_sha512::Init()
{
    Start({ 0x6a09e667f3bcc908, 0xbb67ae8584caa73b, 0x3c6ef372fe94f82b, 0xa54ff53a5f1d36f1,
        0x510e527fade682d1, 0x9b05688c2b3e6c1f, 0x1f83d9abfb41bd6b, 0x5be0cd19137e2179 });
}

void TDCP_sha512::Final(void* Digest)
{
    // 512 / 8 = 64 bytes, the whole eight-word state.
    Finish(Digest, kHashSize / 8);
}

} // namespace vantry::crypto
