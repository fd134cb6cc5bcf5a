#include "sha512.h"

#include "crypto/framework/dcp_errors.h"
#include "hash_self_test.h"

namespace vantry::crypto {

namespace {

using namespace hashing;

constexpr std::uint64_t kK[80] = {
    0x428a2f98d728ae22,
    0x7137449123ef65cd,
    0xb5c0fbcfec4d3b2f,
    0xe9b5dba58189dbbc,
    0x3956c25bf348b538,
    0x59f111f1b605d019,
    0x923f82a4af194f9b,
    0xab1c5ed5da6d8118,
    0xd807aa98a3030242,
    0x12835b0145706fbe,
    0x243185be4ee4b28c,
    0x550c7dc3d5ffb4e2,
    0x72be5d74f27b896f,
    0x80deb1fe3b1696b1,
    0x9bdc06a725c71235,
    0xc19bf174cf692694,
    0xe49b69c19ef14ad2,
    0xefbe4786384f25e3,
    0x0fc19dc68b8cd5b5,
    0x240ca1cc77ac9c65,
    0x2de92c6f592b0275,
    0x4a7484aa6ea6e483,
    0x5cb0a9dcbd41fbd4,
    0x76f988da831153b5,
    0x983e5152ee66dfab,
    0xa831c66d2db43210,
    0xb00327c898fb213f,
    0xbf597fc7beef0ee4,
    0xc6e00bf33da88fc2,
    0xd5a79147930aa725,
    0x06ca6351e003826f,
    0x142929670a0e6e70,
    0x27b70a8546d22ffc,
    0x2e1b21385c26c926,
    0x4d2c6dfc5ac42aed,
    0x53380d139d95b3df,
    0x650a73548baf63de,
    0x766a0abb3c77b2a8,
    0x81c2c92e47edaee6,
    0x92722c851482353b,
    0xa2bfe8a14cf10364,
    0xa81a664bbc423001,
    0xc24b8b70d0f89791,
    0xc76c51a30654be30,
    0xd192e819d6ef5218,
    0xd69906245565a910,
    0xf40e35855771202a,
    0x106aa07032bbd1b8,
    0x19a4c116b8d2d0c8,
    0x1e376c085141ab53,
    0x2748774cdf8eeb99,
    0x34b0bcb5e19b48a8,
    0x391c0cb3c5c95a63,
    0x4ed8aa4ae3418acb,
    0x5b9cca4f7763e373,
    0x682e6ff3d6b2b8a3,
    0x748f82ee5defb2fc,
    0x78a5636f43172f60,
    0x84c87814a1f0ab72,
    0x8cc702081a6439ec,
    0x90befffa23631e28,
    0xa4506cebde82bde9,
    0xbef9a3f7b2c67915,
    0xc67178f2e372532b,
    0xca273eceea26619c,
    0xd186b8c721c0c207,
    0xeada7dd6cde0eb1e,
    0xf57d4f7fee6ed178,
    0x06f067aa72176fba,
    0x0a637dc5a2c898a6,
    0x113f9804bef90dae,
    0x1b710b35131c471b,
    0x28db77f523047d84,
    0x32caab7b40c72493,
    0x3c9ebe0a15c9bebc,
    0x431d67c49c100d4c,
    0x4cc5d4becb3e42b6,
    0x597f299cfc657e2a,
    0x5fcb6fab3ad6faec,
    0x6c44198c4a475817,
};

void Compress(std::uint64_t* state, const std::uint8_t* data, std::size_t blocks)
{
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
                w[J] = LoadBE64(data + 8 * J);
            } else {
                const std::uint64_t w15 = w[(J - 15) % 16], w2 = w[(J - 2) % 16];
                w[J % 16] += (std::rotr(w2, 19) ^ std::rotr(w2, 61) ^ (w2 >> 6)) + w[(J - 7) % 16]
                    + (std::rotr(w15, 1) ^ std::rotr(w15, 8) ^ (w15 >> 7));
            }
            const std::uint64_t a = v[A], e = v[E];
            const std::uint64_t t1 = v[H] + (std::rotr(e, 14) ^ std::rotr(e, 18) ^ std::rotr(e, 41))
                + (v[G] ^ (e & (v[F] ^ v[G]))) + kK[J] + w[J % 16];
            const std::uint64_t t2 = (std::rotr(a, 28) ^ std::rotr(a, 34) ^ std::rotr(a, 39))
                + ((a & v[B]) | (v[C] & (a | v[B])));
            v[D] += t1;
            v[H] = t1 + t2;
        });
        for (int i = 0; i < 8; ++i) {
            state[i] += v[i];
        }
    }
}

} // namespace

void TDCP_sha512base::Start(const std::array<std::uint64_t, 8>& initial)
{
    Burn();
    state_ = initial;
    fInitialized = true;
}

void TDCP_sha512base::Update(const void* Buffer, std::uint32_t Size)
{
    if (!fInitialized) {
        throw EDCP_hash(kHashNotInitialized);
    }
    const std::uint64_t add = std::uint64_t { Size } << 3;
    bitsLow_ += add;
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
    buffer_.PadTo(0x80, 112, compress);
    StoreBE64(buffer_.Block() + 112, bitsHigh_);
    StoreBE64(buffer_.Block() + 120, bitsLow_);
    compress(buffer_.Block(), 1);
    auto* out = static_cast<std::uint8_t*>(digest);
    for (std::size_t i = 0; i < digestBytes / 8; ++i) {
        StoreBE64(out + 8 * i, state_[i]);
    }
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
    Start({ 0xcbbb9d5dc1059ed8, 0x629a292a367cd507, 0x9159015a3070dd17, 0x152fecd8f70e5939,
        0x67332667ffc00b31, 0x8eb44a8768581511, 0xdb0c2e0d64f98fa7, 0x47b5481dbefa4fa4 });
}

void TDCP_sha384::Final(void* Digest)
{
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
    Finish(Digest, kHashSize / 8);
}

} // namespace vantry::crypto
