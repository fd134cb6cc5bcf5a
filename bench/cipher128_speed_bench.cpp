// Throughput of Rijndael, Twofish, Serpent, RC2, TEA and RC4 over 8 KiB CBC chunks
// (the chunk size of the file streams), next to the same algorithms in OpenSSL,
// Crypto++ and Botan where those are found.

#include "crypto/ciphers/rc2.h"
#include "crypto/ciphers/rc4.h"
#include "crypto/ciphers/rijndael.h"
#include "crypto/ciphers/serpent.h"
#include "crypto/ciphers/tea.h"
#include "crypto/ciphers/twofish.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#if VANTRY_HAVE_OPENSSL
#include <openssl/evp.h>
#include <openssl/provider.h>
#endif
#if VANTRY_HAVE_CRYPTOPP
// Crypto++ only declares its Weak namespace, which holds ARC4, when this macro is defined before
// its headers are included.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/arc4.h>
#include <cryptopp/modes.h>
#include <cryptopp/rc2.h>
#include <cryptopp/serpent.h>
#include <cryptopp/tea.h>
#include <cryptopp/twofish.h>
#endif
#if VANTRY_HAVE_BOTAN
#include <botan/cipher_mode.h>
#include <botan/stream_cipher.h>
#endif

namespace {

using namespace vantry::crypto;

// Bytes handled per timed call. Each iteration transforms one buffer of this size in place, and
// SetBytesProcessed multiplies the iteration count by it.
constexpr std::size_t kChunk = 8192;

// Gives repeatable, non-constant bytes for keys and data. Byte i is (i*131+7) mod 256, so i = 0,
// 1, 2 give 7, 138, 13.
std::vector<std::uint8_t> Filler(std::size_t n)
{
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = static_cast<std::uint8_t>(i * 131 + 7);
    return v;
}

// Keys one of the library's ciphers with keyBits/8 filler bytes and a null IV argument, then
// transforms the same buffer in place on every iteration. Any chaining state therefore carries
// over from one chunk to the next, as it does in a file stream.
template <class C> void Ours(benchmark::State& state, int keyBits, bool encrypt, void (*setup)(C&) = nullptr)
{
    C cipher;
    // The optional hook runs on the fresh object before Init, so the implementation choice it
    // makes is already set when the key is applied.
    if (setup != nullptr)
        setup(cipher);
    // With 256 bits this is 32 key bytes; with 128 bits it is 16.
    const auto key = Filler(static_cast<std::size_t>(keyBits) / 8);
    cipher.Init(key.data(), static_cast<std::uint32_t>(keyBits), nullptr);
    auto buffer = Filler(kChunk);
    // The output of one iteration is the input of the next, so no copy is timed.
    for (auto _ : state) {
        if (encrypt)
            cipher.Encrypt(buffer.data(), buffer.data(), kChunk);
        else
            cipher.Decrypt(buffer.data(), buffer.data(), kChunk);
        // Marks the buffer as used, so the compiler cannot drop a transform whose result is never
        // read.
        benchmark::DoNotOptimize(buffer.data());
    }
    // Iterations times 8192 bytes lets the framework report a bytes-per-second rate.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kChunk));
}

// Setup hook that turns off hardware acceleration, giving a table-path row next to the default
// one.
void TablesOnly(TDCP_rijndael& c)
{
    c.SetHardwareAcceleration(false);
}
// Setup hook that pins Serpent to its portable code path.
void SerpentPortable(TDCP_serpent& c)
{
    c.SetInstructions(TDCP_serpent::Instructions::Portable);
}
// Setup hook that pins Serpent to its AVX2 code path.
void SerpentAvx2(TDCP_serpent& c)
{
    c.SetInstructions(TDCP_serpent::Instructions::Avx2);
}

// Registers "<name>_encrypt" and "<name>_decrypt" runs. With stream set, it registers only one
// encrypting run under the bare name, because a stream cipher applies the same transform in both
// directions. The lambdas capture keyBits and setup by value because they run after this function
// returns.
template <class C>
void RegisterOurs(const std::string& name, int keyBits, void (*setup)(C&) = nullptr, bool stream = false)
{
    benchmark::RegisterBenchmark((name + (stream ? "" : "_encrypt")).c_str(),
        [=](benchmark::State& s) { Ours<C>(s, keyBits, true, setup); });
    if (!stream)
        benchmark::RegisterBenchmark(
            (name + "_decrypt").c_str(), [=](benchmark::State& s) { Ours<C>(s, keyBits, false, setup); });
}

// Registers the runs that are created at runtime. main calls it before benchmark::Initialize, so
// command-line filters see these names.
void RegisterAllOurs()
{
    RegisterOurs<TDCP_rijndael>("Ours/Rijndael256", 256);
    // Same key size as the row above but on the table path, so the two rows differ only in
    // implementation.
    RegisterOurs<TDCP_rijndael>("Ours/Rijndael256_tables", 256, &TablesOnly);
    RegisterOurs<TDCP_twofish>("Ours/Twofish256", 256);
    RegisterOurs<TDCP_serpent>("Ours/Serpent256", 256);
    RegisterOurs<TDCP_serpent>("Ours/Serpent256_avx2", 256, &SerpentAvx2);
    RegisterOurs<TDCP_serpent>("Ours/Serpent256_portable", 256, &SerpentPortable);
    RegisterOurs<TDCP_tea>("Ours/Tea128", 128);
    RegisterOurs<TDCP_rc2>("Ours/Rc2_256", 256);
    // stream is true here, so RC4 gets a single run named "Ours/Rc4_256".
    RegisterOurs<TDCP_rc4>("Ours/Rc4_256", 256, nullptr, true);
}

#if VANTRY_HAVE_OPENSSL
// Skips the run when the named cipher cannot be fetched. Otherwise it keys a context with padding
// off, so each EVP_CipherUpdate call processes exactly kChunk bytes in place.
void OpenSsl(benchmark::State& state, const char* name, int keyBits, bool encrypt)
{
    // Static locals load the providers once per process, on the first run. The legacy provider is
    // where OpenSSL 3 keeps RC2 and RC4.
    static OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    static OSSL_PROVIDER* standard = OSSL_PROVIDER_load(nullptr, "default");
    (void)legacy;
    (void)standard;
    EVP_CIPHER* type = EVP_CIPHER_fetch(nullptr, name, nullptr);
    if (type == nullptr) {
        state.SkipWithError("cipher not available");
        return;
    }
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    const auto key = Filler(static_cast<std::size_t>(keyBits) / 8);
    const auto iv = Filler(16);
    // The first call only selects the cipher and direction. This lets the key length be set before
    // the second call supplies the key and IV.
    EVP_CipherInit_ex(ctx, type, nullptr, nullptr, nullptr, encrypt ? 1 : 0);
    EVP_CIPHER_CTX_set_key_length(ctx, keyBits / 8);
    EVP_CipherInit_ex(ctx, nullptr, nullptr, key.data(), iv.data(), encrypt ? 1 : 0);
    // 8192 is a whole number of blocks, so without padding no bytes are held back between updates.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    auto buffer = Filler(kChunk);
    int n = 0;
    for (auto _ : state) {
        // n receives the count of bytes written, which is not used.
        EVP_CipherUpdate(ctx, buffer.data(), &n, buffer.data(), static_cast<int>(kChunk));
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kChunk));
    EVP_CIPHER_CTX_free(ctx);
    EVP_CIPHER_free(type);
}

// These names mirror the "Ours/..." rows, so results line up by suffix.
BENCHMARK_CAPTURE(OpenSsl, Rijndael256_encrypt, "AES-256-CBC", 256, true);
BENCHMARK_CAPTURE(OpenSsl, Rijndael256_decrypt, "AES-256-CBC", 256, false);
BENCHMARK_CAPTURE(OpenSsl, Rc2_256_encrypt, "RC2-CBC", 256, true);
BENCHMARK_CAPTURE(OpenSsl, Rc2_256_decrypt, "RC2-CBC", 256, false);
// RC4 gets one run only, matching the single stream row on the library side.
BENCHMARK_CAPTURE(OpenSsl, Rc4_256, "RC4", 256, true);
#endif

#if VANTRY_HAVE_CRYPTOPP
// The mode type fixes both the cipher and the direction. The key and IV are set only when the type
// has SetKeyWithIV, which the requires expression checks at compile time.
template <class Mode> void Cryptopp(benchmark::State& state, int keyBits)
{
    const auto key = Filler(static_cast<std::size_t>(keyBits) / 8);
    const auto iv = Filler(16);
    Mode mode;
    if constexpr (requires { mode.SetKeyWithIV(key.data(), key.size(), iv.data()); })
        mode.SetKeyWithIV(key.data(), key.size(), iv.data());
    auto buffer = Filler(kChunk);
    for (auto _ : state) {
        mode.ProcessData(buffer.data(), buffer.data(), kChunk);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kChunk));
}

// Registers CBC encryption and decryption runs for one Crypto++ block cipher under
// "Cryptopp/<name>_encrypt" and "_decrypt".
template <class Cipher> void RegisterCryptopp(const std::string& name, int keyBits)
{
    using namespace CryptoPP;
    benchmark::RegisterBenchmark(("Cryptopp/" + name + "_encrypt").c_str(),
        [=](benchmark::State& s) { Cryptopp<typename CBC_Mode<Cipher>::Encryption>(s, keyBits); });
    benchmark::RegisterBenchmark(("Cryptopp/" + name + "_decrypt").c_str(),
        [=](benchmark::State& s) { Cryptopp<typename CBC_Mode<Cipher>::Decryption>(s, keyBits); });
}

// Rijndael and RC4 are absent here; RC4 is registered separately below.
void RegisterAllCryptopp()
{
    RegisterCryptopp<CryptoPP::Twofish>("Twofish256", 256);
    RegisterCryptopp<CryptoPP::Serpent>("Serpent256", 256);
    RegisterCryptopp<CryptoPP::TEA>("Tea128", 128);
    RegisterCryptopp<CryptoPP::RC2>("Rc2_256", 256);
}

// ARC4 is a stream cipher with no CBC wrapper, so it is keyed with 32 bytes at construction and
// applied directly.
void CryptoppRc4(benchmark::State& state)
{
    const auto key = Filler(32);
    CryptoPP::Weak::ARC4 rc4(key.data(), key.size());
    auto buffer = Filler(kChunk);
    for (auto _ : state) {
        rc4.ProcessData(buffer.data(), buffer.data(), kChunk);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kChunk));
}
BENCHMARK(CryptoppRc4)->Name("Cryptopp/Rc4_256");
#endif

#if VANTRY_HAVE_BOTAN
// Skips the run when the algorithm string is unknown. Otherwise the mode is started with the IV
// length it reports as its default, reading that many of the 16 filler bytes.
void Botan(benchmark::State& state, const char* name, int keyBits, bool encrypt)
{
    auto mode = Botan::Cipher_Mode::create(name, encrypt ? Botan::ENCRYPTION : Botan::DECRYPTION);
    if (!mode) {
        state.SkipWithError("cipher not available");
        return;
    }
    const auto key = Filler(static_cast<std::size_t>(keyBits) / 8);
    const auto iv = Filler(16);
    mode->set_key(key.data(), key.size());
    mode->start(iv.data(), mode->default_nonce_length());
    auto buffer = Filler(kChunk);
    for (auto _ : state) {
        // process transforms the whole chunk in place; 8192 is a whole number of blocks.
        mode->process(buffer.data(), kChunk);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kChunk));
}

BENCHMARK_CAPTURE(Botan, Rijndael256_encrypt, "AES-256/CBC/NoPadding", 256, true);
BENCHMARK_CAPTURE(Botan, Rijndael256_decrypt, "AES-256/CBC/NoPadding", 256, false);
BENCHMARK_CAPTURE(Botan, Twofish256_encrypt, "Twofish/CBC/NoPadding", 256, true);
BENCHMARK_CAPTURE(Botan, Twofish256_decrypt, "Twofish/CBC/NoPadding", 256, false);
BENCHMARK_CAPTURE(Botan, Serpent256_encrypt, "Serpent/CBC/NoPadding", 256, true);
BENCHMARK_CAPTURE(Botan, Serpent256_decrypt, "Serpent/CBC/NoPadding", 256, false);

// Botan's RC4 is a StreamCipher rather than a Cipher_Mode, so cipher1 XORs the keystream into the
// buffer in place.
void BotanRc4(benchmark::State& state)
{
    auto rc4 = Botan::StreamCipher::create("RC4");
    if (!rc4) {
        state.SkipWithError("cipher not available");
        return;
    }
    const auto key = Filler(32);
    rc4->set_key(key.data(), key.size());
    auto buffer = Filler(kChunk);
    for (auto _ : state) {
        rc4->cipher1(buffer.data(), kChunk);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kChunk));
}
BENCHMARK(BotanRc4)->Name("Botan/Rc4_256");
#endif

} // namespace

// Runtime registrations must happen before Initialize. The BENCHMARK_CAPTURE and BENCHMARK runs
// are registered during static initialisation.
int main(int argc, char** argv)
{
    RegisterAllOurs();
#if VANTRY_HAVE_CRYPTOPP
    RegisterAllCryptopp();
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
