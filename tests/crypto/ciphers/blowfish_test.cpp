/*
 * Tests the Blowfish cipher class: its catalogue identity, its built-in known-answer self-test,
 * the error raised when a block is processed before Init, and its CBC output against OpenSSL and
 * Crypto++ at the listed key sizes. The self-test check copies the built-in vectors, alters one
 * hex digit of the last expected ciphertext and expects RunSelfTest to report failure.
 */
#include "cipher64_oracle.h"
#include "crypto/ciphers/blowfish.h"
#include "crypto/framework/dcp_errors.h"

#include <cryptopp/blowfish.h>
#include <gtest/gtest.h>

#include <vector>

namespace vantry::crypto {
namespace {

TEST(BlowfishTest, ReportsItsIdentity)
{
    const TDCP_blowfish cipher;
    EXPECT_EQ(cipher.GetId(), 5);
    EXPECT_EQ(cipher.GetAlgorithm(), u"Blowfish");
    EXPECT_EQ(cipher.GetMaxKeySize(), 448);
    EXPECT_EQ(cipher.GetBlockSize(), 64);
    EXPECT_EQ(TDCP_blowfish::Create()->GetId(), 5);
}

TEST(BlowfishTest, SelfTestPassesAndFailsOnACorruptedVector)
{
    TDCP_blowfish cipher;
    EXPECT_TRUE(cipher.SelfTest());

    const auto builtIn = TDCP_blowfish::KnownAnswers();
    std::vector<KnownAnswer64> vectors(builtIn.begin(), builtIn.end());
    std::string corrupted(vectors.back().cipher);
    // Swaps '0' for '1' and any other digit for '0', so the character always changes.
    corrupted[15] = corrupted[15] == '0' ? '1' : '0';
    vectors.back().cipher = corrupted;
    EXPECT_FALSE(TDCP_blowfish::RunSelfTest(vectors));
}

TEST(BlowfishTest, BlockOperationNeedsAKey)
{
    TDCP_blowfish cipher;
    std::uint8_t block[8] = {};
    try {
        cipher.EncryptECB(block, block);
        FAIL() << "no exception";
    } catch (const EDCP_blockcipher& e) {
        EXPECT_STREQ(e.what(), "Cipher not initialized");
    }
}

// Key sizes the file format produces: the digest size, capped at 448 bits.
TEST(BlowfishTest, MatchesOpenSslAndCryptoPpAtEveryKeySize)
{
    // A fixed seed keeps the random keys, IVs and message lengths the same on every run.
    std::mt19937 rng(5);
    TDCP_blowfish cipher;
    for (const std::uint32_t bits : { 128u, 160u, 192u, 256u, 384u, 448u }) {
        test64::ExpectMatchesOracle(
            cipher, bits, test64::OpenSslOracle("BF-CBC", "BF-ECB"), test64::Same, rng);
        test64::ExpectMatchesOracle(
            cipher, bits, test64::CryptoPpOracle<CryptoPP::Blowfish>(), test64::Same, rng);
    }
}

} // namespace
} // namespace vantry::crypto
