// Throughput of the ten digests against the libraries found on the machine, fed in
// 8 KiB updates as the stream operations feed them.

#include "crypto/hashes/hash_acceleration.h"
#include "crypto/hashes/haval.h"
#include "crypto/hashes/md4.h"
#include "crypto/hashes/md5.h"
#include "crypto/hashes/ripemd128.h"
#include "crypto/hashes/ripemd160.h"
#include "crypto/hashes/sha1.h"
#include "crypto/hashes/sha256.h"
#include "crypto/hashes/sha512.h"
#include "crypto/hashes/tiger.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#ifdef VANTRY_HAVE_OPENSSL
#include <openssl/evp.h>
#include <openssl/provider.h>
#endif
#ifdef VANTRY_HAVE_CRYPTOPP
// Crypto++ declares MD4 and MD5 in its Weak namespace only when this macro is set before its
// headers are included, and RegisterCryptopp uses both.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/md4.h>
#include <cryptopp/md5.h>
#include <cryptopp/ripemd.h>
#include <cryptopp/sha.h>
#include <cryptopp/tiger.h>
#endif
#ifdef VANTRY_HAVE_BOTAN
#include <botan/hash.h>
#endif

namespace {

using namespace vantry::crypto;

// Each benchmark iteration feeds exactly one update of this many bytes, so the bytes processed are
// the iteration count times this.
constexpr std::size_t kChunk = 8192;

const std::vector<std::uint8_t>& Chunk()
{
    // Built once, on the first call, so every library hashes the same bytes. Each byte is its
    // index times 131 plus 7, cut to eight bits: index 2 gives 269, stored as 13.
    static const std::vector<std::uint8_t> chunk = [] {
        std::vector<std::uint8_t> c(kChunk);
        for (std::size_t i = 0; i < c.size(); ++i) {
            c[i] = static_cast<std::uint8_t>(i * 131 + 7);
        }
        return c;
    }();
    return chunk;
}

// One row per digest. openssl and botan hold the names those libraries fetch the digest by, and
// are null where that library is not run for it. Crypto++ is chosen by label instead.
struct Subject {
    const char* label;
    TDCP_hashclass create;
    const char* openssl;
    const char* botan;
};

const Subject kSubjects[] = {
    { "HAVAL", &TDCP_haval::Create, nullptr, nullptr },
    { "MD4", &TDCP_md4::Create, "MD4", "MD4" },
    { "MD5", &TDCP_md5::Create, "MD5", "MD5" },
    { "RIPEMD-128", &TDCP_ripemd128::Create, nullptr, nullptr },
    { "RIPEMD-160", &TDCP_ripemd160::Create, "RIPEMD160", "RIPEMD-160" },
    { "SHA-1", &TDCP_sha1::Create, "SHA1", "SHA-1" },
    { "SHA-256", &TDCP_sha256::Create, "SHA256", "SHA-256" },
    { "SHA-384", &TDCP_sha384::Create, "SHA384", "SHA-384" },
    { "SHA-512", &TDCP_sha512::Create, "SHA512", "SHA-512" },
    { "Tiger", &TDCP_tiger::Create, nullptr, "Tiger" },
};

// acceleration is passed to LimitHashAcceleration before the hash is created. It is reset to ~0u
// at the end, so later benchmarks in the same process run unrestricted.
void Ours(benchmark::State& state, TDCP_hashclass create, unsigned acceleration)
{
    LimitHashAcceleration(acceleration);
    const auto hash = create();
    // GetHashSize is in bits, so a 256-bit digest gets a 32-byte buffer.
    std::vector<std::uint8_t> digest(static_cast<std::size_t>(hash->GetHashSize() / 8));
    // Init and Final sit outside the timed loop, so only Update is measured, and the whole run
    // hashes one long message.
    hash->Init();
    for (auto _ : state) {
        hash->Update(Chunk().data(), kChunk);
    }
    hash->Final(digest.data());
    // Keeps the digest as a visible result so the hashing work cannot be discarded.
    benchmark::DoNotOptimize(digest.data());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kChunk));
    LimitHashAcceleration(~0u);
}

#ifdef VANTRY_HAVE_OPENSSL
void OpenSsl(benchmark::State& state, const char* name)
{
    // Loaded once per process. MD4 lives in OpenSSL 3's legacy provider, and once any provider is
    // loaded explicitly the default one is no longer loaded on its own, so both are loaded.
    static OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    static OSSL_PROVIDER* fallback = OSSL_PROVIDER_load(nullptr, "default");
    (void)legacy;
    (void)fallback;
    EVP_MD* md = EVP_MD_fetch(nullptr, name, nullptr);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // A name OpenSSL cannot fetch, or a failed init, skips the benchmark. The context and digest
    // are freed on both paths.
    if (md == nullptr || EVP_DigestInit_ex(ctx, md, nullptr) != 1) {
        state.SkipWithError("OpenSSL lacks this digest");
    } else {
        for (auto _ : state) {
            EVP_DigestUpdate(ctx, Chunk().data(), kChunk);
        }
        state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kChunk));
    }
    EVP_MD_CTX_free(ctx);
    EVP_MD_free(md);
}
#endif

#ifdef VANTRY_HAVE_CRYPTOPP
// The Crypto++ hash is never finalised, so only Update is timed, as in the other runners.
template <class H> void Cryptopp(benchmark::State& state)
{
    H hash;
    for (auto _ : state) {
        hash.Update(Chunk().data(), kChunk);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kChunk));
}

// Labels with no branch here, such as HAVAL, register no Crypto++ benchmark.
void RegisterCryptopp(const std::string& label)
{
    const std::string name = label + "/Crypto++";
    if (label == "MD4") {
        benchmark::RegisterBenchmark(name.c_str(), Cryptopp<CryptoPP::Weak::MD4>);
    } else if (label == "MD5") {
        benchmark::RegisterBenchmark(name.c_str(), Cryptopp<CryptoPP::Weak::MD5>);
    } else if (label == "RIPEMD-128") {
        benchmark::RegisterBenchmark(name.c_str(), Cryptopp<CryptoPP::RIPEMD128>);
    } else if (label == "RIPEMD-160") {
        benchmark::RegisterBenchmark(name.c_str(), Cryptopp<CryptoPP::RIPEMD160>);
    } else if (label == "SHA-1") {
        benchmark::RegisterBenchmark(name.c_str(), Cryptopp<CryptoPP::SHA1>);
    } else if (label == "SHA-256") {
        benchmark::RegisterBenchmark(name.c_str(), Cryptopp<CryptoPP::SHA256>);
    } else if (label == "SHA-384") {
        benchmark::RegisterBenchmark(name.c_str(), Cryptopp<CryptoPP::SHA384>);
    } else if (label == "SHA-512") {
        benchmark::RegisterBenchmark(name.c_str(), Cryptopp<CryptoPP::SHA512>);
    } else if (label == "Tiger") {
        benchmark::RegisterBenchmark(name.c_str(), Cryptopp<CryptoPP::Tiger>);
    }
}
#endif

#ifdef VANTRY_HAVE_BOTAN
void BotanHash(benchmark::State& state, const char* name)
{
    // create returns null for a name this Botan build lacks; that case is skipped rather than
    // failed.
    const auto hash = Botan::HashFunction::create(name);
    if (!hash) {
        state.SkipWithError("Botan lacks this digest");
        return;
    }
    for (auto _ : state) {
        hash->update(Chunk().data(), kChunk);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kChunk));
}
#endif

} // namespace

int main(int argc, char** argv)
{
    for (const Subject& s : kSubjects) {
        const std::string label = s.label;
        benchmark::RegisterBenchmark((label + "/Vantry").c_str(), Ours, s.create, ~0u);
        // Prefix test: SHA-1, SHA-256, SHA-384 and SHA-512 also run with every acceleration off
        // (mask 0).
        if (label.rfind("SHA", 0) == 0) {
            benchmark::RegisterBenchmark((label + "/Vantry-portable").c_str(), Ours, s.create, 0u);
        }
        // Only the two 64-bit-word SHA-2 digests get a run limited to the AVX2 path.
        if (label == "SHA-384" || label == "SHA-512") {
            benchmark::RegisterBenchmark(
                (label + "/Vantry-avx2").c_str(), Ours, s.create, unsigned { kHashAvx2 });
        }
#ifdef VANTRY_HAVE_OPENSSL
        if (s.openssl != nullptr) {
            benchmark::RegisterBenchmark((label + "/OpenSSL").c_str(), OpenSsl, s.openssl);
        }
#endif
#ifdef VANTRY_HAVE_CRYPTOPP
        RegisterCryptopp(label);
#endif
#ifdef VANTRY_HAVE_BOTAN
        if (s.botan != nullptr) {
            benchmark::RegisterBenchmark((label + "/Botan").c_str(), BotanHash, s.botan);
        }
#endif
    }
    // Called after all registration, so flags such as --benchmark_filter apply to every benchmark
    // registered above.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
