// CBC speed of the 64-bit block ciphers over 8 KiB chunks, the way files are
// encrypted (one Encrypt/Decrypt call per chunk, chaining carried over), next to
// the same cipher in OpenSSL, Crypto++ and Botan where they have it.

#include "crypto/ciphers/blowfish.h"
#include "crypto/ciphers/cast128.h"
#include "crypto/ciphers/des.h"
#include "crypto/ciphers/ice.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#if defined(VANTRY_HAVE_OPENSSL)
#include <openssl/evp.h>
#include <openssl/provider.h>
#endif
#if defined(VANTRY_HAVE_CRYPTOPP)
#include <cryptopp/blowfish.h>
#include <cryptopp/cast.h>
#include <cryptopp/des.h>
#include <cryptopp/modes.h>
#endif
#if defined(VANTRY_HAVE_BOTAN)
#include <botan/cipher_mode.h>
#endif

namespace {

// Bytes handled per Encrypt, Decrypt or update call, matching the file chunk size.
constexpr std::size_t kChunk = 8192;

// Byte i is (seed + i*131) mod 256, so key, IV and data differ by seed; seed 2 gives 2, 133, 8.
std::vector<std::uint8_t> Filler(std::size_t n, std::uint8_t seed)
{
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = static_cast<std::uint8_t>(seed + i * 131);
    return v;
}

// Keys the cipher once with an 8-byte IV, then reuses the same object for every chunk, so CBC
// chaining continues from one call to the next.
template <class Cipher> void Ours(benchmark::State& state, int keyBits, bool encrypt)
{
    Cipher cipher;
    // keyBits/8 turns, for example, 256 into 32 key bytes and 64 into 8.
    const auto key = Filler(keyBits / 8, 1);
    const auto iv = Filler(8, 2);
    auto buffer = Filler(kChunk, 3);
    cipher.Init(key.data(), static_cast<std::uint32_t>(keyBits), iv.data());
    for (auto _ : state) {
        if (encrypt)
            cipher.Encrypt(buffer.data(), buffer.data(), kChunk);
        else
            cipher.Decrypt(buffer.data(), buffer.data(), kChunk);
        // Makes the compiler treat the in-place writes as observable, so the loop body is kept.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kChunk));
}

#if defined(VANTRY_HAVE_OPENSSL)
// Provider handles are cached in statics, so loading happens once. A null handle marks every
// OpenSSL run skipped.
void OpenSsl(benchmark::State& state, const char* name, int keyBytes, bool encrypt)
{
    static OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    static OSSL_PROVIDER* base = OSSL_PROVIDER_load(nullptr, "default");
    if (!legacy || !base) {
        state.SkipWithError("OpenSSL legacy provider missing");
        return;
    }
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, name, nullptr);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    const auto key = Filler(static_cast<std::size_t>(keyBytes), 1);
    const auto iv = Filler(8, 2);
    auto buffer = Filler(kChunk, 3);
    // Selects the cipher and direction first, so the key length can be set before the key and IV
    // are applied.
    EVP_CipherInit_ex2(ctx, cipher, nullptr, nullptr, encrypt ? 1 : 0, nullptr);
    EVP_CIPHER_CTX_set_key_length(ctx, keyBytes);
    EVP_CipherInit_ex2(ctx, nullptr, key.data(), iv.data(), encrypt ? 1 : 0, nullptr);
    // With padding off, each update returns the full 8192 bytes and no partial block is held back.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    for (auto _ : state) {
        int n = 0;
        EVP_CipherUpdate(ctx, buffer.data(), &n, buffer.data(), static_cast<int>(kChunk));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kChunk));
    EVP_CIPHER_CTX_free(ctx);
    EVP_CIPHER_free(cipher);
}
#endif

#if defined(VANTRY_HAVE_CRYPTOPP)
// Both directions are built from the same key and IV; the loop uses only the one selected by
// encrypt.
template <class C> void CryptoPp(benchmark::State& state, int keyBytes, bool encrypt)
{
    const auto key = Filler(static_cast<std::size_t>(keyBytes), 1);
    const auto iv = Filler(8, 2);
    auto buffer = Filler(kChunk, 3);
    typename CryptoPP::CBC_Mode<C>::Encryption e(key.data(), key.size(), iv.data());
    typename CryptoPP::CBC_Mode<C>::Decryption d(key.data(), key.size(), iv.data());
    for (auto _ : state) {
        if (encrypt)
            e.ProcessData(buffer.data(), buffer.data(), kChunk);
        else
            d.ProcessData(buffer.data(), buffer.data(), kChunk);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kChunk));
}
#endif

#if defined(VANTRY_HAVE_BOTAN)
// The IV length passed to start is 8 bytes, the block size of every cipher in kPeers.
void Botan2(benchmark::State& state, const char* name, int keyBytes, bool encrypt)
{
    auto mode = Botan::Cipher_Mode::create(name, encrypt ? Botan::ENCRYPTION : Botan::DECRYPTION);
    if (!mode) {
        state.SkipWithError("Botan mode missing");
        return;
    }
    const auto key = Filler(static_cast<std::size_t>(keyBytes), 1);
    const auto iv = Filler(8, 2);
    auto buffer = Filler(kChunk, 3);
    mode->set_key(key.data(), key.size());
    mode->start(iv.data(), iv.size());
    for (auto _ : state) {
        mode->process(buffer.data(), kChunk);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kChunk));
}
#endif

using namespace vantry::crypto;

// Reports time in microseconds. The lambda is copied into the registration, so temporaries passed
// in may go away.
template <class F> void Register(const std::string& name, F f)
{
    benchmark::RegisterBenchmark(name.c_str(), f)->Unit(benchmark::kMicrosecond);
}

// Key sizes as the file format uses them with a 256-bit digest (capped at the
// cipher's maximum).
template <class Cipher> void RegisterOurs(const std::string& name, int bits)
{
    // Names follow "Vantry/<name>/<direction>". bits is captured by value because the lambda runs
    // after main's loop has moved on.
    Register("Vantry/" + name + "/encrypt", [bits](benchmark::State& s) { Ours<Cipher>(s, bits, true); });
    Register("Vantry/" + name + "/decrypt", [bits](benchmark::State& s) { Ours<Cipher>(s, bits, false); });
}

// Names under which one cipher is found in each peer library. keyBytes is in bytes, unlike the bit
// counts passed to RegisterOurs.
struct Peer {
    const char* name;
    const char* openssl;
    const char* botan;
    int keyBytes;
};

// Key bytes match the bits given to the library's ciphers in main: 32 = 256/8, 16 = 128/8, 8 =
// 64/8, 24 = 192/8.
constexpr Peer kPeers[] = {
    { "Blowfish", "BF-CBC", "Blowfish/CBC/NoPadding", 32 },
    { "Cast128", "CAST5-CBC", "CAST-128/CBC/NoPadding", 16 },
    { "DES", "DES-CBC", "DES/CBC/NoPadding", 8 },
    { "3DES", "DES-EDE3-CBC", "TripleDES/CBC/NoPadding", 24 },
};

} // namespace

int main(int argc, char** argv)
{
    // ThinIce, Ice and Ice2 have no kPeers entry, so only the library's own runs exist for them.
    RegisterOurs<TDCP_blowfish>("Blowfish", 256);
    RegisterOurs<TDCP_cast128>("Cast128", 128);
    RegisterOurs<TDCP_des>("DES", 64);
    RegisterOurs<TDCP_3des>("3DES", 192);
    RegisterOurs<TDCP_thinice>("ThinIce", 64);
    RegisterOurs<TDCP_ice>("Ice", 64);
    RegisterOurs<TDCP_ice2>("Ice2", 128);
    // For each peer cipher and each direction, registers an OpenSSL run and a Botan run when those
    // libraries are present.
    for (const Peer& p : kPeers) {
        for (const bool encrypt : { true, false }) {
            // For example "/DES/decrypt", which is then prefixed with the library name.
            const std::string suffix = std::string("/") + p.name + (encrypt ? "/encrypt" : "/decrypt");
#if defined(VANTRY_HAVE_OPENSSL)
            Register("OpenSSL" + suffix,
                [p, encrypt](benchmark::State& s) { OpenSsl(s, p.openssl, p.keyBytes, encrypt); });
#endif
#if defined(VANTRY_HAVE_BOTAN)
            Register("Botan" + suffix,
                [p, encrypt](benchmark::State& s) { Botan2(s, p.botan, p.keyBytes, encrypt); });
#endif
            (void)suffix;
        }
    }
#if defined(VANTRY_HAVE_CRYPTOPP)
    // Generic helper that turns one (state, direction) callable into the paired encrypt and
    // decrypt registrations.
    auto cryptopp = [](const std::string& name, auto run) {
        Register("CryptoPP/" + name + "/encrypt", [run](benchmark::State& s) { run(s, true); });
        Register("CryptoPP/" + name + "/decrypt", [run](benchmark::State& s) { run(s, false); });
    };
    cryptopp("Blowfish", [](benchmark::State& s, bool e) { CryptoPp<CryptoPP::Blowfish>(s, 32, e); });
    cryptopp("Cast128", [](benchmark::State& s, bool e) { CryptoPp<CryptoPP::CAST128>(s, 16, e); });
    cryptopp("DES", [](benchmark::State& s, bool e) { CryptoPp<CryptoPP::DES>(s, 8, e); });
    cryptopp("3DES", [](benchmark::State& s, bool e) { CryptoPp<CryptoPP::DES_EDE3>(s, 24, e); });
#endif
    // All registration has already happened, so the filter flags parsed here apply to every run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
