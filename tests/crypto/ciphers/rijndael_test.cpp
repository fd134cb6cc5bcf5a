/*
 * Tests the Rijndael class on its table path and, where the processor offers it, its hardware
 * path. It covers the published vectors in ECB, short keys zero-padded to the next AES size with
 * the matching round count, and CBC against a reference over OpenSSL AES, with and without an
 * explicit IV and with calls split at block boundaries. It also covers self-test failure on an
 * altered vector, and catalogue identity along with the error for use before Init.
 */
#include "crypto/ciphers/rijndael.h"
#include "crypto/framework/dcp_errors.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <array>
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

// OpenSSL's AES on single blocks, keyed with a full 16, 24 or 32-byte key.
Bytes OpensslEcb(const Bytes& key, const Bytes& data, bool encrypt)
{
    // Picks the AES size from the key length: 16 bytes for AES-128, 24 for AES-192 and anything
    // else for AES-256, so callers must pass an already padded key.
    const EVP_CIPHER* type = key.size() == 16 ? EVP_aes_128_ecb()
        : key.size() == 24                    ? EVP_aes_192_ecb()
                                              : EVP_aes_256_ecb();
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, type, nullptr, key.data(), nullptr, encrypt ? 1 : 0);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    Bytes out(data.size());
    int n = 0;
    EVP_CipherUpdate(ctx, out.data(), &n, data.data(), static_cast<int>(data.size()));
    EVP_CIPHER_CTX_free(ctx);
    return out;
}

// CBC of this library (a final partial block is xored with E(C)), over OpenSSL's
// block function.
Bytes ReferenceCbc(const Bytes& key, Bytes chain, const Bytes& msg)
{
    Bytes out(msg.size());
    std::size_t i = 0;
    // For each whole 16-byte block, the chain is xored with the message block and encrypted, which
    // leaves the ciphertext as the next chain.
    for (; i + 16 <= msg.size(); i += 16) {
        for (int j = 0; j < 16; ++j)
            chain[j] ^= msg[i + j];
        chain = OpensslEcb(key, chain, true);
        std::copy(chain.begin(), chain.end(), out.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // A tail shorter than 16 bytes is xored with the encryption of the last ciphertext block, or
    // of the starting chain if there was none.
    if (i < msg.size()) {
        chain = OpensslEcb(key, chain, true);
        for (std::size_t j = 0; i + j < msg.size(); ++j)
            out[i + j] = msg[i + j] ^ chain[j];
    }
    return out;
}

// The processor path where there is one, and the table code.
std::vector<bool> Paths()
{
    // Hardware first, then tables; only tables when the processor path is unavailable.
    if (TDCP_rijndael::HardwareAccelerationAvailable())
        return { true, false };
    return { false };
}

TEST(Rijndael, PublishedVectorsOnEveryPath)
{
    for (bool hardware : Paths()) {
        for (const auto& v : TDCP_rijndael::kSelfTestVectors) {
            SCOPED_TRACE(std::string(v.Key) + (hardware ? " hardware" : " tables"));
            const Bytes key = Hex(v.Key), plain = Hex(v.Plain), expected = Hex(v.Cipher);
            TDCP_rijndael c;
            c.SetHardwareAcceleration(hardware);
            // Stops the test if the path could not be switched, so the vectors below really test
            // the path named.
            ASSERT_EQ(c.HardwareAcceleration(), hardware);
            c.Init(key.data(), static_cast<std::uint32_t>(key.size() * 8), nullptr);
            std::array<std::uint8_t, 16> block {};
            c.EncryptECB(plain.data(), block.data());
            EXPECT_EQ(Bytes(block.begin(), block.end()), expected);
            c.DecryptECB(block.data(), block.data());
            EXPECT_EQ(Bytes(block.begin(), block.end()), plain);
        }
    }
}

TEST(Rijndael, ShortKeysAreZeroPaddedToTheNextAesSize)
{
    struct Case {
        std::uint32_t bits;
        std::size_t aesBytes;
        int rounds;
    };
    // Up to 128 bits pads to 16 bytes and 10 rounds, up to 192 bits to 24 bytes and 12 rounds, and
    // above that to 32 bytes and 14 rounds. For example, 136 bits keeps 17 bytes, adds 7 zeros and
    // runs 12 rounds.
    const Case cases[] = { { 64, 16, 10 }, { 128, 16, 10 }, { 132, 16, 10 }, { 136, 24, 12 }, { 160, 24, 12 },
        { 192, 24, 12 }, { 200, 32, 14 }, { 256, 32, 14 } };
    std::mt19937 rng(7);
    const Bytes block = Random(rng, 16);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.bits);
        // 32 random bytes, of which only the first bits/8 are used.
        const Bytes key = Random(rng, 32);
        Bytes padded(key.begin(), key.begin() + k.bits / 8);
        padded.resize(k.aesBytes, 0);
        TDCP_rijndael c;
        // Init reads the key with k.bits; 132 bits gives 16 padded bytes, like 128, since only
        // 132/8 = 16 whole bytes are kept.
        c.Init(key.data(), k.bits, nullptr);
        EXPECT_EQ(c.Rounds(), k.rounds);
        Bytes out(16);
        c.EncryptECB(block.data(), out.data());
        EXPECT_EQ(out, OpensslEcb(padded, block, true));
    }
}

TEST(Rijndael, CbcMatchesOpensslForFileKeySizes)
{
    std::mt19937 rng(11);
    for (bool hardware : Paths()) {
        for (std::uint32_t bits : { 128u, 160u, 192u, 256u }) {
            for (int round = 0; round < 6; ++round) {
                SCOPED_TRACE(std::to_string(bits) + (hardware ? " hardware" : " tables"));
                const Bytes key = Random(rng, bits / 8);
                Bytes padded = key;
                padded.resize(bits <= 128 ? 16 : bits <= 192 ? 24 : 32, 0);
                const std::size_t length = round == 0 ? 8192 : rng() % 700;
                const Bytes msg = Random(rng, length);
                // Odd rounds pass an explicit IV. Even rounds pass none, and the expected chain
                // then starts at the encryption of a zero block under the padded key.
                const bool explicitIv = round % 2 == 1;
                const Bytes iv = explicitIv ? Random(rng, 16) : OpensslEcb(padded, Bytes(16, 0), true);

                TDCP_rijndael c;
                c.SetHardwareAcceleration(hardware);
                c.Init(key.data(), bits, explicitIv ? iv.data() : nullptr);
                Bytes once(msg.size());
                c.EncryptCBC(msg.data(), once.data(), static_cast<std::uint32_t>(msg.size()));
                EXPECT_EQ(once, ReferenceCbc(padded, iv, msg));

                // Calls split at block boundaries continue the chain exactly.
                const std::size_t split = 16 * (rng() % (length / 16 + 1));
                Bytes parts = msg;
                // Reset restores the chain to its starting IV, so the two-part run starts where
                // the one-call run did.
                c.Reset();
                c.EncryptCBC(parts.data(), parts.data(), static_cast<std::uint32_t>(split));
                c.EncryptCBC(
                    parts.data() + split, parts.data() + split, static_cast<std::uint32_t>(length - split));
                EXPECT_EQ(parts, once);

                // Decrypting in the same two parts must restore the message.
                c.Reset();
                c.DecryptCBC(parts.data(), parts.data(), static_cast<std::uint32_t>(split));
                c.DecryptCBC(
                    parts.data() + split, parts.data() + split, static_cast<std::uint32_t>(length - split));
                EXPECT_EQ(parts, msg);
            }
        }
    }
}

TEST(Rijndael, SelfTestDependsOnItsVectors)
{
    TDCP_rijndael c;
    EXPECT_TRUE(c.SelfTest());
    std::vector<TDCP_rijndael::KnownAnswer> vectors(
        TDCP_rijndael::kSelfTestVectors.begin(), TDCP_rijndael::kSelfTestVectors.end());
    // With the last vector's expected ciphertext replaced by this string, RunSelfTest is expected
    // to report failure.
    const std::string corrupted = "8ea2b7ca516745bfeafc49904b496088";
    vectors.back().Cipher = corrupted;
    EXPECT_FALSE(TDCP_rijndael::RunSelfTest(vectors));
}

TEST(Rijndael, CatalogueEntryAndUninitialisedUse)
{
    const auto cipher = TDCP_rijndael::Create();
    auto& c = dynamic_cast<TDCP_rijndael&>(*cipher);
    EXPECT_EQ(c.GetId(), 9);
    EXPECT_EQ(c.GetAlgorithm(), u"Rijndael");
    EXPECT_EQ(c.GetMaxKeySize(), 256);
    EXPECT_EQ(c.GetBlockSize(), 128);
    // The buffer is 16 bytes because the block size is 128 bits.
    std::uint8_t block[16] = {};
    try {
        c.EncryptECB(block, block);
        FAIL() << "no exception";
    } catch (const EDCP_blockcipher& e) {
        EXPECT_STREQ(e.what(), "Cipher not initialized");
    }
}

} // namespace
} // namespace vantry::crypto
