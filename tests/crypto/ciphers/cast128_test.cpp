#include "cipher64_oracle.h"
#include "crypto/ciphers/cast128.h"
#include "crypto/framework/dcp_errors.h"

#include <cryptopp/cast.h>
#include <gtest/gtest.h>

#include <vector>

namespace vantry::crypto {
namespace {

TEST(Cast128Test, ReportsItsIdentity)
{
    const TDCP_cast128 cipher;
    EXPECT_EQ(cipher.GetId(), 7);
    EXPECT_EQ(cipher.GetAlgorithm(), u"Cast128");
    EXPECT_EQ(cipher.GetMaxKeySize(), 128);
    EXPECT_EQ(cipher.GetBlockSize(), 64);
    EXPECT_EQ(TDCP_cast128::Create()->GetId(), 7);
}

// The vectors cover 128-, 80- and 40-bit keys, so both round counts.
TEST(Cast128Test, SelfTestPassesAndFailsOnACorruptedVector)
{
    TDCP_cast128 cipher;
    EXPECT_TRUE(cipher.SelfTest());

    const auto builtIn = TDCP_cast128::KnownAnswers();
    for (std::size_t i = 0; i < builtIn.size(); ++i) {
        std::vector<KnownAnswer64> vectors(builtIn.begin(), builtIn.end());
        std::string corrupted(vectors[i].cipher);
        corrupted[7] = corrupted[7] == '0' ? '1' : '0';
        vectors[i].cipher = corrupted;
        EXPECT_FALSE(TDCP_cast128::RunSelfTest(vectors)) << "vector " << i;
    }
}

TEST(Cast128Test, BlockOperationNeedsAKey)
{
    TDCP_cast128 cipher;
    std::uint8_t block[8] = {};
    EXPECT_THROW(cipher.EncryptECB(block, block), EDCP_blockcipher);
}

// 128 bits is what the file format uses; shorter keys are zero-padded, and up to 80
// bits they run 12 rounds, as in both oracles.
TEST(Cast128Test, MatchesOpenSslAndCryptoPp)
{
    std::mt19937 rng(7);
    TDCP_cast128 cipher;
    for (const std::uint32_t bits : { 128u, 40u, 64u, 80u, 88u, 120u }) {
        test64::ExpectMatchesOracle(
            cipher, bits, test64::OpenSslOracle("CAST5-CBC", "CAST5-ECB"), test64::Same, rng);
        test64::ExpectMatchesOracle(
            cipher, bits, test64::CryptoPpOracle<CryptoPP::CAST128>(), test64::Same, rng);
    }
}

} // namespace
} // namespace vantry::crypto
