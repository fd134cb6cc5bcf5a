/*
 * Tests the standard encrypted-file format: an 8-byte salt, then an IV of one cipher block (none
 * for a stream cipher), then ciphertext as long as the source. The fixture encrypts with a
 * counting random source so salt and IV are predictable, and files are read back both by the
 * library and by an OpenSSL model that derives the key from a digest of salt and password. Further
 * tests cover header sizes, wrong keys decrypting without error, fresh salt per file, truncated
 * input raising StandardFileError, and round trips for every registered cipher and hash.
 */
#include "crypto/fileformat/random_source.h"
#include "crypto/fileformat/standard_cipher_file.h"
#include "crypto/framework/dcp_blockcipher.h"
#include "crypto/registry/algorithm_registry.h"

#include <gtest/gtest.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantry::crypto {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Ids, so that the tests read as the algorithms they use.
enum CipherId {
    kBlowfish = 5,
    kCast128 = 7,
    kRijndael = 9,
    kDes = 23,
    k3Des = 24,
    kRc2 = 1,
    kRc4 = 19,
    kSerpent = 26,
    kTwofish = 6
};
enum HashId {
    kHaval = 14,
    kMd4 = 17,
    kMd5 = 16,
    kRipemd160 = 10,
    kSha1 = 2,
    kSha256 = 28,
    kSha384 = 29,
    kSha512 = 30
};

const std::u16string kPassword = u"Corr\u00e9ct horse \u0416 battery";

// A 32-bit xorshift generator; seed + 1 means seed 0 still starts from a nonzero state, since
// xorshift stays at zero once there.
Bytes Pattern(std::size_t size, std::uint32_t seed)
{
    Bytes out(size);
    std::uint32_t x = 0x9E3779B9u * (seed + 1u);
    for (auto& b : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<std::uint8_t>(x);
    }
    return out;
}

// Salts and IVs that tests can predict.
class CountingRandom final : public RandomSource {
public:
    void Fill(std::uint8_t* data, std::size_t size) override
    {
        for (std::size_t i = 0; i < size; ++i)
            data[i] = next_++;
    }

private:
    std::uint8_t next_ = 0x30;
};

class StandardCipherFile : public ::testing::Test {
protected:
    AlgorithmRegistry registry;
    CountingRandom random;

    // Uses the fixture's counting source, so successive calls keep counting unless a test replaces
    // random.
    Bytes Encrypt(int cipher, int hash, const Bytes& plain, std::u16string_view password = kPassword)
    {
        return Encrypt(cipher, hash, plain, password, random);
    }

    Bytes Encrypt(
        int cipher, int hash, const Bytes& plain, std::u16string_view password, RandomSource& source)
    {
        MemoryByteStream in(plain);
        MemoryByteStream out;
        EncryptStandardStream(
            in, plain.size(), out, *registry.FindCipher(cipher), *registry.FindHash(hash), password, source);
        // Both helpers check that the registry cipher is left uninitialised after the call.
        EXPECT_FALSE(registry.FindCipher(cipher)->Initialized());
        return out.Bytes();
    }

    Bytes Decrypt(int cipher, int hash, const Bytes& file, std::u16string_view password = kPassword)
    {
        MemoryByteStream in(file);
        MemoryByteStream out;
        DecryptStandardStream(
            in, file.size(), out, *registry.FindCipher(cipher), *registry.FindHash(hash), password);
        EXPECT_FALSE(registry.FindCipher(cipher)->Initialized());
        return out.Bytes();
    }
};

// ---- An independent reading of the format with OpenSSL -------------------------

// Blowfish, CAST-128, DES, RC2, RC4 and MD4 live in OpenSSL's legacy provider.
class OpenSslProviders {
public:
    OpenSslProviders()
        : legacy_(OSSL_PROVIDER_load(nullptr, "legacy"))
        , default_(OSSL_PROVIDER_load(nullptr, "default"))
    {
    }
    ~OpenSslProviders()
    {
        // Only providers that loaded are unloaded, and Loaded reports whether both did.
        for (OSSL_PROVIDER* provider : { legacy_, default_ })
            if (provider != nullptr)
                OSSL_PROVIDER_unload(provider);
    }
    OpenSslProviders(const OpenSslProviders&) = delete;
    OpenSslProviders& operator=(const OpenSslProviders&) = delete;
    bool Loaded() const { return legacy_ != nullptr && default_ != nullptr; }

private:
    OSSL_PROVIDER* legacy_;
    OSSL_PROVIDER* default_;
};

// Loaded once for the whole run: once a provider is loaded explicitly, OpenSSL
// no longer falls back to its default one.
const OpenSslProviders& Providers()
{
    // The function-local static loads both providers on first use and unloads them at program
    // exit.
    static const OpenSslProviders providers;
    return providers;
}

Bytes OpenSslDigest(const char* name, const Bytes& data)
{
    // Fetching by name needs the matching provider loaded, e.g. MD4 from legacy; a failed fetch
    // throws here.
    std::unique_ptr<EVP_MD, decltype(&EVP_MD_free)> md(EVP_MD_fetch(nullptr, name, nullptr), &EVP_MD_free);
    if (!md)
        throw std::runtime_error(std::string("no digest ") + name);
    Bytes out(EVP_MAX_MD_SIZE);
    unsigned int len = 0;
    EVP_Digest(data.data(), data.size(), out.data(), &len, md.get(), nullptr);
    out.resize(len);
    return out;
}

// ECB (iv empty) or CBC without padding; RC2 takes its effective key bits.
Bytes OpenSslCipher(const char* name, const Bytes& key, const Bytes& iv, const Bytes& data, bool encrypt)
{
    std::unique_ptr<EVP_CIPHER, decltype(&EVP_CIPHER_free)> cipher(
        EVP_CIPHER_fetch(nullptr, name, nullptr), &EVP_CIPHER_free);
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(
        EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!cipher)
        throw std::runtime_error(std::string("no cipher ") + name);
    // This first init sets only the cipher and the direction, so the key length and the RC2
    // parameter can be set before the key is given.
    EVP_CipherInit_ex2(ctx.get(), cipher.get(), nullptr, nullptr, encrypt ? 1 : 0, nullptr);
    // Lets variable-key ciphers such as Blowfish, CAST5, RC2 and RC4 take the key's own length.
    EVP_CIPHER_CTX_set_key_length(ctx.get(), static_cast<int>(key.size()));
    if (std::string(name).rfind("RC2", 0) == 0) {
        unsigned int bits = 1024;
        OSSL_PARAM params[]
            = { OSSL_PARAM_construct_uint(OSSL_CIPHER_PARAM_RC2_KEYBITS, &bits), OSSL_PARAM_construct_end() };
        EVP_CIPHER_CTX_set_params(ctx.get(), params);
    }
    // Direction -1 keeps the one set above, and ECB calls pass no IV.
    if (EVP_CipherInit_ex2(ctx.get(), nullptr, key.data(), iv.empty() ? nullptr : iv.data(), -1, nullptr)
        != 1)
        throw std::runtime_error(std::string("key rejected by ") + name);
    // With padding off, CBC input must be whole blocks and the output has the same length.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    // Leaves headroom for the update and final writes; the vector is then shrunk to what was
    // written.
    Bytes out(data.size() + 64);
    int len = 0;
    int fin = 0;
    EVP_CipherUpdate(ctx.get(), out.data(), &len, data.data(), static_cast<int>(data.size()));
    EVP_CipherFinal_ex(ctx.get(), out.data() + len, &fin);
    out.resize(static_cast<std::size_t>(len + fin));
    return out;
}

// One row per cipher-hash pair: the registry ids plus what OpenSSL needs to read the file.
struct OpenSslReading {
    int cipher;
    int hash;
    const char* digest; // OpenSSL digest name
    const char* cbc; // OpenSSL CBC name, or the stream cipher's name
    const char* ecb; // OpenSSL single-block name, for the tail
    std::size_t keyBytes; // k div 8 digest bytes ...
    std::size_t padTo; // ... zero-padded to the key OpenSSL is given
    std::size_t block; // 0: stream cipher
};

// Salt and IV from the file; key = first k div 8 bytes of digest(salt, password
// bytes); whole blocks in CBC, a tail as input xor E(last ciphertext block).
Bytes DecryptWithOpenSsl(const OpenSslReading& r, const Bytes& file, std::u16string_view password)
{
    // The salt is the first 8 file bytes, then password.size() bytes of the password's UTF-16LE
    // text; e.g. a 24-unit password adds the bytes of its first 12 units.
    Bytes salted(file.begin(), file.begin() + 8);
    for (std::size_t i = 0; i < password.size(); ++i) {
        const char16_t unit = password[i / 2];
        salted.push_back(static_cast<std::uint8_t>(i % 2 == 0 ? unit & 0xFF : unit >> 8));
    }
    Bytes key = OpenSslDigest(r.digest, salted);
    // Truncate, then zero-pad: SHA-1 with AES gives 20 digest bytes plus four zeros, which is a
    // 24-byte key.
    key.resize(r.keyBytes);
    key.resize(r.padTo, 0);
    // For a stream cipher r.block is 0, so iv is empty and the body starts at byte 8.
    const Bytes iv(file.begin() + 8, file.begin() + 8 + static_cast<std::ptrdiff_t>(r.block));
    const Bytes body(file.begin() + 8 + static_cast<std::ptrdiff_t>(r.block), file.end());
    if (r.block == 0)
        return OpenSslCipher(r.cbc, key, {}, body, false);
    // whole rounds the body down to blocks; e.g. 20003 bytes with 16-byte blocks give 20000 bytes
    // in CBC and a 3-byte tail.
    const std::size_t whole = body.size() / r.block * r.block;
    Bytes plain = OpenSslCipher(r.cbc, key, iv, Bytes(body.begin(), body.begin() + whole), false);
    if (whole < body.size()) {
        // The tail's pad comes from the last whole ciphertext block, or from the IV when the body
        // is shorter than one block, as with 5 bytes.
        const Bytes last = whole == 0 ? iv : Bytes(body.begin() + whole - r.block, body.begin() + whole);
        const Bytes pad = OpenSslCipher(r.ecb, key, {}, last, true);
        for (std::size_t i = whole; i < body.size(); ++i)
            plain.push_back(static_cast<std::uint8_t>(body[i] ^ pad[i - whole]));
    }
    return plain;
}

TEST_F(StandardCipherFile, OpenSslReadsTheFormatWithTheDocumentedKeys)
{
    ASSERT_TRUE(Providers().Loaded());
    // Rows include digests shorter than, equal to and longer than the key: SHA-512 gives AES-256
    // 32 of its 64 bytes and gives Blowfish 56.
    const OpenSslReading readings[] = {
        { kRijndael, kMd5, "MD5", "AES-128-CBC", "AES-128-ECB", 16, 16, 16 },
        { kRijndael, kSha1, "SHA1", "AES-192-CBC", "AES-192-ECB", 20, 24, 16 }, // four zero bytes appended
        { kRijndael, kSha256, "SHA256", "AES-256-CBC", "AES-256-ECB", 32, 32, 16 },
        { kRijndael, kSha512, "SHA512", "AES-256-CBC", "AES-256-ECB", 32, 32, 16 },
        { kBlowfish, kSha1, "SHA1", "BF-CBC", "BF-ECB", 20, 20, 8 },
        { kBlowfish, kSha512, "SHA512", "BF-CBC", "BF-ECB", 56, 56, 8 },
        { kCast128, kSha256, "SHA256", "CAST5-CBC", "CAST5-ECB", 16, 16, 8 },
        { kDes, kRipemd160, "RIPEMD160", "DES-CBC", "DES-ECB", 8, 8, 8 },
        { k3Des, kMd4, "MD4", "DES-EDE-CBC", "DES-EDE-ECB", 16, 16, 8 }, // two-key form
        { k3Des, kSha384, "SHA384", "DES-EDE3-CBC", "DES-EDE3-ECB", 24, 24, 8 },
        { kRc2, kSha256, "SHA256", "RC2-CBC", "RC2-ECB", 32, 32, 8 },
        { kRc4, kSha1, "SHA1", "RC4", "", 20, 20, 0 },
    };
    for (const auto& r : readings) {
        // RC4 restarts its indices per 8192-byte chunk: OpenSSL follows one chunk.
        const std::vector<std::size_t> sizes
            = r.block == 0 ? std::vector<std::size_t> { 5, 8192 } : std::vector<std::size_t> { 5, 64, 20003 };
        for (const std::size_t size : sizes) {
            const Bytes plain = Pattern(size, static_cast<std::uint32_t>(size));
            // A mode left behind by an earlier user must not leak into the file.
            if (auto* block = dynamic_cast<TDCP_blockcipher*>(registry.FindCipher(r.cipher)))
                block->SetCipherMode(cmCTR);
            const Bytes file = Encrypt(r.cipher, r.hash, plain);
            // 8 salt bytes, one IV block and the source length: AES with 5 bytes makes 29.
            ASSERT_EQ(file.size(), 8 + r.block + size);
            EXPECT_EQ(DecryptWithOpenSsl(r, file, kPassword), plain)
                << r.cbc << " " << r.digest << " " << size;
        }
    }
}

// ---- The format's own edge cases -----------------------------------------------

TEST_F(StandardCipherFile, HeaderIsSaltAndIvAndTheCiphertextKeepsTheSourceLength)
{
    // Expected file size for each cipher and source length.
    const struct {
        int cipher;
        std::size_t plain;
        std::size_t file;
    } cases[] = {
        { kRijndael, 0, 24 }, // salt and a 16-byte IV
        { kRc4, 0, 8 }, // salt only
        { kBlowfish, 5, 21 }, // 8 + 8 + 5
        { kSerpent, 17, 41 },
    };
    for (const auto& c : cases) {
        const Bytes plain = Pattern(c.plain, 5);
        // OpenSSL has no HAVAL here, so the library reads back its own files.
        const Bytes file = Encrypt(c.cipher, kHaval, plain);
        ASSERT_EQ(file.size(), c.file) << c.cipher;
        EXPECT_EQ(
            Bytes(file.begin(), file.begin() + 8), Bytes({ 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37 }));
        // The header size is the file size minus the source size, e.g. 41 - 17 = 24 for Serpent.
        EXPECT_EQ(StandardHeaderSize(*registry.FindCipher(c.cipher)), c.file - c.plain);
        EXPECT_EQ(Decrypt(c.cipher, kHaval, file), plain) << c.cipher;
        // A fresh source restarts at 0x30 so the next case's salt check holds.
        random = CountingRandom();
    }
}

TEST_F(StandardCipherFile, WrongPasswordHashOrCipherGivesOtherBytesWithoutError)
{
    const Bytes plain = Pattern(1000, 6);
    const Bytes file = Encrypt(kRijndael, kHaval, plain);
    // Each row changes one of hash, cipher or password, and decryption must still return as many
    // bytes without error.
    const struct {
        int cipher;
        int hash;
        std::u16string password;
    } wrong[] = {
        { kRijndael, kSha256, kPassword },
        { kSerpent, kHaval, kPassword },
        { kRijndael, kHaval, u"another password" },
    };
    for (const auto& w : wrong) {
        const Bytes out = Decrypt(w.cipher, w.hash, file, w.password);
        EXPECT_EQ(out.size(), plain.size());
        EXPECT_NE(out, plain);
    }
}

TEST_F(StandardCipherFile, EveryEncryptionDrawsNewSaltAndIv)
{
    // The system source replaces the counting one, so two files of the same input must differ in
    // salt, in the 16-byte Twofish IV at bytes 8 to 23, and overall.
    SystemRandomSource system;
    const Bytes plain = Pattern(100, 7);
    const Bytes first = Encrypt(kTwofish, kSha1, plain, kPassword, system);
    const Bytes second = Encrypt(kTwofish, kSha1, plain, kPassword, system);
    EXPECT_NE(Bytes(first.begin(), first.begin() + 8), Bytes(second.begin(), second.begin() + 8));
    EXPECT_NE(Bytes(first.begin() + 8, first.begin() + 24), Bytes(second.begin() + 8, second.begin() + 24));
    EXPECT_NE(first, second);
    EXPECT_EQ(Decrypt(kTwofish, kSha1, first), plain);
    EXPECT_EQ(Decrypt(kTwofish, kSha1, second), plain);
}

TEST_F(StandardCipherFile, ShortDataFailsAndLeavesTheCipherBurnt)
{
    const Bytes file = Encrypt(kRijndael, kMd5, Pattern(40, 8));
    // The lengths fall short of each header: empty, 7 bytes of an RC4 salt, a salt with no IV, an
    // AES header one byte short, and 15 of Blowfish's 16; only the length is checked here, so the
    // cipher need not match the file.
    const struct {
        int cipher;
        std::size_t length;
    } truncated[] = { { kRijndael, 0 }, { kRc4, 7 }, { kRijndael, 8 }, { kRijndael, 23 }, { kBlowfish, 15 } };
    for (const auto& t : truncated) {
        const Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(t.length));
        EXPECT_THROW(Decrypt(t.cipher, kMd5, cut), StandardFileError) << t.length;
    }
    // A stream that ends before the size it was announced with.
    MemoryByteStream shortSource(Pattern(10, 9));
    MemoryByteStream target;
    TDCP_cipher& cipher = *registry.FindCipher(kRijndael);
    // Announcing 11 bytes for a 10-byte source must raise the error.
    EXPECT_THROW(
        EncryptStandardStream(shortSource, 11, target, cipher, *registry.FindHash(kMd5), kPassword, random),
        StandardFileError);
    // After the failure the cipher must be uninitialised, as after a success.
    EXPECT_FALSE(cipher.Initialized());
    MemoryByteStream shortFile(file);
    // Announcing one byte more than the file holds must fail the same way.
    EXPECT_THROW(DecryptStandardStream(
                     shortFile, file.size() + 1, target, cipher, *registry.FindHash(kMd5), kPassword),
        StandardFileError);
    EXPECT_FALSE(cipher.Initialized());
}

TEST_F(StandardCipherFile, EveryCipherWithEveryHashRoundTrips)
{
    // Sizes cross the 16-byte block and 8192-byte boundaries, plus an empty source and a large
    // one.
    const std::size_t sizes[] = { 0, 1, 15, 16, 8191, 8192, 8193, 100000 };
    std::vector<Bytes> plains;
    for (const std::size_t size : sizes)
        plains.push_back(Pattern(size, static_cast<std::uint32_t>(size) + 11));
    // Every registered cipher is paired with every registered hash.
    for (TDCP_cipher* cipher : registry.Ciphers()) {
        for (TDCP_hash* hash : registry.Hashes()) {
            for (const Bytes& plain : plains) {
                const Bytes file = Encrypt(cipher->GetId(), hash->GetId(), plain);
                ASSERT_EQ(file.size(), StandardHeaderSize(*cipher) + plain.size());
                // For 16 bytes or more, the last 16 file bytes must differ from the source's last
                // 16, so the tail is not left as plaintext.
                if (plain.size() >= 16) {
                    EXPECT_NE(Bytes(file.end() - 16, file.end()), Bytes(plain.end() - 16, plain.end()));
                }
                ASSERT_EQ(Decrypt(cipher->GetId(), hash->GetId(), file), plain)
                    << cipher->GetId() << " " << hash->GetId() << " " << plain.size();
            }
        }
    }
}

} // namespace
} // namespace vantry::crypto
