/*
 * Tests the single and Triple DES classes. A typed suite runs the self-test and uninitialised-use
 * checks on both classes, and each class is then held against OpenSSL and Crypto++ CBC through the
 * shared oracle helper. Short keys are shown to behave like the same key zero-padded to full size.
 * For Triple DES the oracle form is chosen per key length: 128-bit keys map to two-key EDE, and
 * 160- and 192-bit keys to three-key EDE.
 */
#include "cipher64_oracle.h"
#include "crypto/ciphers/des.h"
#include "crypto/framework/dcp_errors.h"

#include <cryptopp/des.h>
#include <gtest/gtest.h>

#include <vector>

namespace vantry::crypto {
namespace {

using test64::Bytes;

// Empty fixture; TYPED_TEST_SUITE instantiates each TYPED_TEST once for TDCP_des and once for
// TDCP_3des.
template <class C> class DesFamilyTest : public ::testing::Test {
};
using DesClasses = ::testing::Types<TDCP_des, TDCP_3des>;
TYPED_TEST_SUITE(DesFamilyTest, DesClasses);

TYPED_TEST(DesFamilyTest, SelfTestPassesAndFailsOnACorruptedVector)
{
    TypeParam cipher;
    EXPECT_TRUE(cipher.SelfTest());

    const auto builtIn = TypeParam::KnownAnswers();
    // Each vector is corrupted on its own, on a fresh copy, so every single vector must be able to
    // make the self-test fail.
    for (std::size_t i = 0; i < builtIn.size(); ++i) {
        std::vector<KnownAnswer64> vectors(builtIn.begin(), builtIn.end());
        std::string corrupted(vectors[i].cipher);
        corrupted[0] = corrupted[0] == '0' ? '1' : '0';
        vectors[i].cipher = corrupted;
        EXPECT_FALSE(TypeParam::RunSelfTest(vectors)) << "vector " << i;
    }
}

TYPED_TEST(DesFamilyTest, BlockOperationNeedsAKey)
{
    TypeParam cipher;
    std::uint8_t block[8] = {};
    EXPECT_THROW(cipher.EncryptECB(block, block), EDCP_blockcipher);
}

TEST(DesTest, ReportsTheirIdentities)
{
    const TDCP_des des;
    const TDCP_3des tdes;
    EXPECT_EQ(des.GetId(), 23);
    EXPECT_EQ(des.GetAlgorithm(), u"DES");
    EXPECT_EQ(des.GetMaxKeySize(), 64);
    EXPECT_EQ(tdes.GetId(), 24);
    EXPECT_EQ(tdes.GetAlgorithm(), u"3DES");
    EXPECT_EQ(tdes.GetMaxKeySize(), 192);
    EXPECT_EQ(tdes.GetBlockSize(), 64);
    EXPECT_EQ(TDCP_des::Create()->GetId(), 23);
    EXPECT_EQ(TDCP_3des::Create()->GetId(), 24);
}

TEST(DesTest, MatchesOpenSslAndCryptoPp)
{
    std::mt19937 rng(23);
    TDCP_des cipher;
    test64::ExpectMatchesOracle(cipher, 64, test64::OpenSslOracle("DES-CBC", "DES-ECB"), test64::Same, rng);
    test64::ExpectMatchesOracle(cipher, 64, test64::CryptoPpOracle<CryptoPP::DES>(), test64::Same, rng);
}

// 128 bits: two-key Triple DES; 160 bits: K3 is the last four key bytes and four
// zero bytes; 192 bits: three keys.
TEST(TripleDesTest, MatchesOpenSslAndCryptoPpForEachKeyTreatment)
{
    std::mt19937 rng(24);
    TDCP_3des cipher;
    test64::ExpectMatchesOracle(
        cipher, 128, test64::OpenSslOracle("DES-EDE-CBC", "DES-EDE-ECB"), test64::Same, rng);
    test64::ExpectMatchesOracle(cipher, 128, test64::CryptoPpOracle<CryptoPP::DES_EDE2>(), test64::Same, rng);

    // Fills the key out to 24 bytes with zeros, so a 160-bit key becomes 20 key bytes and 4 zero
    // bytes, while a 192-bit key is left unchanged.
    auto padded = [](const Bytes& key) {
        Bytes k = key;
        k.resize(24, 0);
        return k;
    };
    for (const std::uint32_t bits : { 160u, 192u }) {
        test64::ExpectMatchesOracle(
            cipher, bits, test64::OpenSslOracle("DES-EDE3-CBC", "DES-EDE3-ECB"), padded, rng);
        test64::ExpectMatchesOracle(cipher, bits, test64::CryptoPpOracle<CryptoPP::DES_EDE3>(), padded, rng);
    }
}

// Keys shorter than the cipher's are zero-padded (above 128 bits, K3 included).
TEST(DesTest, ShortKeysAreZeroPadded)
{
    const Bytes key = test64::FromHex("0123456789abcdeffedcba98765432100f1e2d3c4b5a6978");
    const Bytes plain = test64::FromHex("4e6f772069732074");
    struct Case {
        std::unique_ptr<TDCP_cipher> (*create)();
        std::uint32_t bits;
        std::uint32_t fullBits;
    };
    for (const Case& c : { Case { TDCP_des::Create, 32, 64 }, Case { TDCP_3des::Create, 136, 192 } }) {
        // Takes the first bits/8 key bytes and zero-fills to full size; for 3DES at 136 bits that
        // is 17 bytes followed by 7 zeros.
        Bytes padded(key.begin(), key.begin() + c.bits / 8);
        padded.resize(c.fullBits / 8, 0);
        auto a = c.create(), b = c.create();
        // Create returns a TDCP_cipher pointer, so EncryptECB is called through the block-cipher
        // type.
        auto& shortKeyed = static_cast<TDCP_blockcipher&>(*a);
        auto& fullKeyed = static_cast<TDCP_blockcipher&>(*b);
        // No IV is given; only single-block encryption is compared.
        shortKeyed.Init(key.data(), c.bits, nullptr);
        fullKeyed.Init(padded.data(), c.fullBits, nullptr);
        std::uint8_t x[8], y[8];
        shortKeyed.EncryptECB(plain.data(), x);
        fullKeyed.EncryptECB(plain.data(), y);
        EXPECT_EQ(Bytes(x, x + 8), Bytes(y, y + 8)) << c.bits << " bits";
    }
}

} // namespace
} // namespace vantry::crypto
