/*
 * Tests the RC4 class. One Encrypt call over a whole message must match standard RC4 from OpenSSL
 * at each key size, while several calls give a different result, because each call restarts the
 * stream indices but keeps the permutation. It also checks that an uninitialised or burnt object
 * throws the stream-cipher error and that SelfTest still passes afterwards.
 */
#include "crypto/ciphers/rc4.h"
#include "crypto/framework/dcp_errors.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <random>
#include <vector>

namespace vantry::crypto {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Random(std::mt19937& rng, std::size_t n)
{
    Bytes out(n);
    for (auto& b : out)
        b = static_cast<std::uint8_t>(rng());
    return out;
}

// Standard RC4 of a whole message in one run (legacy provider).
Bytes OpensslRc4(const Bytes& key, const Bytes& data)
{
    static OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    static OSSL_PROVIDER* standard = OSSL_PROVIDER_load(nullptr, "default");
    EXPECT_NE(legacy, nullptr);
    EXPECT_NE(standard, nullptr);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EXPECT_EQ(EVP_EncryptInit_ex(ctx, EVP_rc4(), nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(EVP_CIPHER_CTX_set_key_length(ctx, static_cast<int>(key.size())), 1);
    EXPECT_EQ(EVP_EncryptInit_ex(ctx, nullptr, nullptr, key.data(), nullptr), 1);
    Bytes out(data.size());
    int n = 0;
    EVP_EncryptUpdate(ctx, out.data(), &n, data.data(), static_cast<int>(data.size()));
    EVP_CIPHER_CTX_free(ctx);
    return out;
}

// Encrypts in place in consecutive chunks of the given sizes, each chunk as its own call; the
// sizes should add up to data.size().
Bytes Encrypt(TDCP_rc4& c, Bytes data, std::initializer_list<std::size_t> calls)
{
    std::size_t at = 0;
    for (std::size_t n : calls) {
        c.Encrypt(data.data() + at, data.data() + at, static_cast<std::uint32_t>(n));
        at += n;
    }
    return data;
}

TEST(Rc4, OneCallIsStandardRc4ForFileKeySizes)
{
    std::mt19937 rng(1);
    for (std::uint32_t bits : { 128u, 160u, 192u, 256u, 384u, 512u, 2048u }) {
        SCOPED_TRACE(bits);
        const Bytes key = Random(rng, bits / 8);
        // The message is 8192 to 8291 bytes long.
        const Bytes msg = Random(rng, 8192 + rng() % 100);
        TDCP_rc4 c;
        c.Init(key.data(), bits, nullptr);
        Bytes out(msg.size());
        c.Encrypt(msg.data(), out.data(), static_cast<std::uint32_t>(msg.size()));
        EXPECT_EQ(out, OpensslRc4(key, msg));
        // Reset restarts the keystream, so decrypting the ciphertext gives back the message.
        c.Reset();
        c.Decrypt(out.data(), out.data(), static_cast<std::uint32_t>(out.size()));
        EXPECT_EQ(out, msg);
    }
}

TEST(Rc4, IndicesRestartAtEveryCallWhileThePermutationCarriesOver)
{
    const Bytes key = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 };
    const Bytes msg = { 10, 20, 30, 40, 50, 60, 70, 80, 90, 100 };
    TDCP_rc4 c;
    c.Init(key.data(), 128, nullptr);
    const Bytes one = Encrypt(c, msg, { 10 });
    c.Reset();
    const Bytes two = Encrypt(c, msg, { 5, 5 });
    EXPECT_NE(one, two);
    // The first call of each run is the standard stream; the second is not its
    // continuation.
    EXPECT_TRUE(std::equal(one.begin(), one.begin() + 5, two.begin()));
    EXPECT_FALSE(std::equal(one.begin() + 5, one.end(), two.begin() + 5));

    c.Reset();
    EXPECT_EQ(Encrypt(c, msg, { 5, 5 }), two);
    c.Reset();
    // Zero-length calls leave the state alone: with them interleaved, the result still equals the
    // 5+5 run, and an empty call before 10 bytes still equals the single call.
    EXPECT_EQ(Encrypt(c, msg, { 0, 5, 0, 5, 0 }), two);
    c.Reset();
    EXPECT_EQ(Encrypt(c, msg, { 0, 10 }), one);
}

TEST(Rc4, UninitialisedAndBurntObjectsRefuseToWork)
{
    const auto cipher = TDCP_rc4::Create();
    EXPECT_EQ(cipher->GetId(), 19);
    EXPECT_EQ(cipher->GetAlgorithm(), u"RC4");
    EXPECT_EQ(cipher->GetMaxKeySize(), 2048);
    std::uint8_t data[4] = {};
    // Stage 0 uses an object that was never keyed; stage 1 uses one that was keyed and then burnt.
    for (int stage = 0; stage < 2; ++stage) {
        try {
            cipher->Encrypt(data, data, 4);
            FAIL() << "no exception";
        } catch (const EDCP_blockcipher&) {
            FAIL() << "stream cipher error expected";
        } catch (const EDCP_cipher& e) {
            EXPECT_STREQ(e.what(), "Cipher not initialized");
        }
        EXPECT_THROW(cipher->Decrypt(data, data, 4), EDCP_cipher);
        const std::uint8_t key[8] = { 1 };
        cipher->Init(key, 64, nullptr);
        cipher->Burn();
    }
    // SelfTest still passes on a burnt object.
    EXPECT_TRUE(cipher->SelfTest());
}

} // namespace
} // namespace vantry::crypto
