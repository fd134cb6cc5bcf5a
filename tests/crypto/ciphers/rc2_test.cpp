/*
 * Tests the RC2 class against OpenSSL's RC2 with 1024 effective key bits. It covers the built-in
 * vectors in ECB, CBC output for the listed key sizes, decryption split across two calls,
 * self-test failure on an altered vector, and catalogue identity along with the error for use
 * before Init. CBC expectations come from ReferenceCbc, which rebuilds the library's chaining,
 * including its partial final block, over OpenSSL single-block encryption.
 */
#include "crypto/ciphers/rc2.h"
#include "crypto/framework/dcp_errors.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace vantry::crypto {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Hex(std::string_view hex)
{
    Bytes out(hex.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(2 * i, 2)), nullptr, 16));
    return out;
}

Bytes Random(std::mt19937& rng, std::size_t n)
{
    Bytes out(n);
    for (auto& b : out)
        b = static_cast<std::uint8_t>(rng());
    return out;
}

// OpenSSL's RC2 on single blocks with 1024 effective key bits (legacy provider).
Bytes OpensslEcb(const Bytes& key, const Bytes& data, bool encrypt)
{
    // Loaded once per process on the first call; the legacy provider holds RC2.
    static OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    static OSSL_PROVIDER* standard = OSSL_PROVIDER_load(nullptr, "default");
    EXPECT_NE(legacy, nullptr);
    EXPECT_NE(standard, nullptr);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    const int e = encrypt ? 1 : 0;
    // The first init sets no key, so the key length and effective bits can be set before keying.
    EXPECT_EQ(EVP_CipherInit_ex(ctx, EVP_rc2_ecb(), nullptr, nullptr, nullptr, e), 1);
    EXPECT_EQ(EVP_CIPHER_CTX_set_key_length(ctx, static_cast<int>(key.size())), 1);
    // Effective key bits are set apart from the key length; 1024 is the setting under which the
    // library's vectors are expected to match.
    EXPECT_EQ(EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_SET_RC2_KEY_BITS, 1024, nullptr), 1);
    EXPECT_EQ(EVP_CipherInit_ex(ctx, nullptr, nullptr, key.data(), nullptr, e), 1);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    Bytes out(data.size());
    int n = 0;
    // Padding is off and callers pass whole 8-byte blocks, so Update produces the full output
    // without a Final call.
    EVP_CipherUpdate(ctx, out.data(), &n, data.data(), static_cast<int>(data.size()));
    EVP_CIPHER_CTX_free(ctx);
    return out;
}

// CBC of this library (a final partial block is xored with E(C)).
Bytes ReferenceCbc(const std::function<Bytes(const Bytes&)>& encrypt, Bytes chain, const Bytes& msg)
{
    const std::size_t b = chain.size();
    Bytes out(msg.size());
    std::size_t i = 0;
    for (; i + b <= msg.size(); i += b) {
        for (std::size_t j = 0; j < b; ++j)
            chain[j] ^= msg[i + j];
        chain = encrypt(chain);
        std::copy(chain.begin(), chain.end(), out.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // A partial tail is xored with the encryption of the last ciphertext block, or of the starting
    // chain if there was none. For example, 20 bytes give two whole blocks, then 4 bytes xored
    // with E(C2).
    if (i < msg.size()) {
        chain = encrypt(chain);
        for (std::size_t j = 0; i + j < msg.size(); ++j)
            out[i + j] = msg[i + j] ^ chain[j];
    }
    return out;
}

TEST(Rc2, VectorsForEffectiveKeyLength1024)
{
    for (const auto& v : TDCP_rc2::kSelfTestVectors) {
        SCOPED_TRACE(v.Key);
        const Bytes key = Hex(v.Key), plain = Hex(v.Plain), expected = Hex(v.Cipher);
        TDCP_rc2 c;
        c.Init(key.data(), 128, nullptr);
        Bytes block(8);
        c.EncryptECB(plain.data(), block.data());
        EXPECT_EQ(block, expected);
        EXPECT_EQ(block, OpensslEcb(key, plain, true));
        c.DecryptECB(block.data(), block.data());
        EXPECT_EQ(block, plain);
    }
}

TEST(Rc2, CbcMatchesOpensslForFileKeySizes)
{
    std::mt19937 rng(5);
    for (std::uint32_t bits : { 128u, 160u, 192u, 256u, 384u, 512u }) {
        for (int round = 0; round < 4; ++round) {
            SCOPED_TRACE(bits);
            const Bytes key = Random(rng, bits / 8);
            // The first round uses 8192 bytes, and the others use 0 to 399 bytes.
            const std::size_t length = round == 0 ? 8192 : rng() % 400;
            const Bytes msg = Random(rng, length);
            auto oracle = [&](const Bytes& block) { return OpensslEcb(key, block, true); };

            TDCP_rc2 c;
            c.Init(key.data(), bits, nullptr);
            Bytes once(length);
            c.EncryptCBC(msg.data(), once.data(), static_cast<std::uint32_t>(length));
            // Init received no IV, so the expected chain starts at the encryption of eight zero
            // bytes.
            EXPECT_EQ(once, ReferenceCbc(oracle, oracle(Bytes(8, 0)), msg));

            // A multiple of 8 from 0 up to the whole-block length; for 20 bytes, this is 0, 8 or
            // 16.
            const std::size_t split = 8 * (rng() % (length / 8 + 1));
            Bytes back = once;
            // Reset returns the chain to its starting value, so decryption begins where encryption
            // did.
            c.Reset();
            c.DecryptCBC(back.data(), back.data(), static_cast<std::uint32_t>(split));
            c.DecryptCBC(
                back.data() + split, back.data() + split, static_cast<std::uint32_t>(length - split));
            EXPECT_EQ(back, msg);
        }
    }
}

TEST(Rc2, SelfTestDependsOnItsVectors)
{
    TDCP_rc2 c;
    EXPECT_TRUE(c.SelfTest());
    std::vector<TDCP_rc2::KnownAnswer> vectors(
        TDCP_rc2::kSelfTestVectors.begin(), TDCP_rc2::kSelfTestVectors.end());
    vectors.front().Plain = "0000000000000001";
    EXPECT_FALSE(TDCP_rc2::RunSelfTest(vectors));
}

TEST(Rc2, CatalogueEntryAndUninitialisedUse)
{
    const auto cipher = TDCP_rc2::Create();
    auto& c = dynamic_cast<TDCP_rc2&>(*cipher);
    EXPECT_EQ(c.GetId(), 1);
    EXPECT_EQ(c.GetAlgorithm(), u"RC2");
    EXPECT_EQ(c.GetMaxKeySize(), 1024);
    EXPECT_EQ(c.GetBlockSize(), 64);
    std::uint8_t block[8] = {};
    EXPECT_THROW(c.EncryptECB(block, block), EDCP_blockcipher);
}

} // namespace
} // namespace vantry::crypto
