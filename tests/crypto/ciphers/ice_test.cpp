/*
 * Tests the Thin Ice, Ice and Ice2 classes. A typed suite checks self-test failure on a corrupted
 * vector and the error for use before Init. It then builds an oracle from a second instance of the
 * same class, so the oracle's CBC and partial-block step rest only on the single-block path, and
 * runs the shared comparison against it. Further tests check each variant's catalogue identity and
 * that short keys act like the same key zero-padded.
 */
#include "cipher64_oracle.h"
#include "crypto/ciphers/ice.h"
#include "crypto/framework/dcp_errors.h"

#include <gtest/gtest.h>

#include <vector>

namespace vantry::crypto {
namespace {

using test64::Bytes;

template <class C> class IceFamilyTest : public ::testing::Test {
};
using IceClasses = ::testing::Types<TDCP_thinice, TDCP_ice, TDCP_ice2>;
TYPED_TEST_SUITE(IceFamilyTest, IceClasses);

TYPED_TEST(IceFamilyTest, SelfTestPassesAndFailsOnACorruptedVector)
{
    TypeParam cipher;
    EXPECT_TRUE(cipher.SelfTest());

    // Only one hex digit of the first vector's ciphertext is altered, and RunSelfTest must then
    // fail.
    std::vector<KnownAnswer64> vectors(TypeParam::KnownAnswers().begin(), TypeParam::KnownAnswers().end());
    std::string corrupted(vectors[0].cipher);
    corrupted[15] = corrupted[15] == '0' ? '1' : '0';
    vectors[0].cipher = corrupted;
    EXPECT_FALSE(TypeParam::RunSelfTest(vectors));
}

TYPED_TEST(IceFamilyTest, BlockOperationNeedsAKey)
{
    TypeParam cipher;
    std::uint8_t block[8] = {};
    EXPECT_THROW(cipher.EncryptECB(block, block), EDCP_blockcipher);
}

// No library implements ICE, so the bulk paths (chained encryption, decryption of
// several blocks at once) are held against the same cipher's single-block path.
TYPED_TEST(IceFamilyTest, BulkPathsAgreeWithTheSingleBlockPath)
{
    auto factory = [](const Bytes& key) {
        // Held by shared_ptr so that the copies of block captured by both oracle functions share
        // one keyed instance.
        auto single = std::make_shared<TypeParam>();
        // Keyed with all the given bytes, which here means kMaxKeySize bits, as passed further
        // down.
        single->Init(key.data(), static_cast<std::uint32_t>(key.size() * 8), nullptr);
        auto block = [single](const std::uint8_t* in, std::uint8_t* out, bool encrypt) {
            encrypt ? single->EncryptECB(in, out) : single->DecryptECB(in, out);
        };
        return test64::Oracle {
            [block](const Bytes& iv, const Bytes& data, bool encrypt) {
                // CBC built by hand over whole 8-byte blocks; ExpectedCbc passes only whole blocks
                // here and handles a partial tail itself.
                Bytes out(data.size()), chain = iv;
                for (std::size_t i = 0; i < data.size(); i += 8) {
                    std::uint8_t t[8];
                    for (int j = 0; j < 8; ++j)
                        t[j] = encrypt ? static_cast<std::uint8_t>(data[i + j] ^ chain[j]) : data[i + j];
                    block(t, &out[i], encrypt);
                    for (int j = 0; j < 8 && !encrypt; ++j)
                        out[i + j] ^= chain[j];
                    // The next chain value is always the ciphertext block: the output when
                    // encrypting, the input when decrypting.
                    chain.assign(encrypt ? &out[i] : &data[i], (encrypt ? &out[i] : &data[i]) + 8);
                }
                return out;
            },
            [block](const Bytes& in) {
                Bytes out(8);
                block(in.data(), out.data(), true);
                return out;
            },
        };
    };
    std::mt19937 rng(20);
    TypeParam cipher;
    test64::ExpectMatchesOracle(cipher, TypeParam::kMaxKeySize, factory, test64::Same, rng);
}

TEST(IceTest, ReportTheirIdentities)
{
    struct Case {
        std::unique_ptr<TDCP_cipher> cipher;
        int id;
        std::u16string name;
        int maxKeySize;
    };
    const Case cases[] = {
        { TDCP_ice::Create(), 20, u"Ice", 64 },
        { TDCP_thinice::Create(), 21, u"Thin Ice", 64 },
        { TDCP_ice2::Create(), 22, u"Ice2", 128 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.cipher->GetId(), c.id);
        EXPECT_EQ(c.cipher->GetAlgorithm(), c.name);
        EXPECT_EQ(c.cipher->GetMaxKeySize(), c.maxKeySize);
        // The block size is read through the block-cipher type, since Create returns a
        // TDCP_cipher.
        EXPECT_EQ(static_cast<const TDCP_blockcipher&>(*c.cipher).GetBlockSize(), 64);
    }
}

// Keys shorter than the variant's are zero-padded.
TEST(IceTest, ShortKeysAreZeroPadded)
{
    const Bytes key = test64::FromHex("00112233445566778899aabbccddeeff");
    const Bytes plain = test64::FromHex("fedcba9876543210");
    struct Case {
        std::unique_ptr<TDCP_cipher> (*create)();
        std::uint32_t bits;
        std::uint32_t fullBits;
    };
    const Case cases[] = {
        { TDCP_thinice::Create, 40, 64 },
        { TDCP_ice::Create, 32, 64 },
        { TDCP_ice2::Create, 64, 128 },
        { TDCP_ice2::Create, 100, 128 },
    };
    for (const Case& c : cases) {
        // For Ice2 at 100 bits, 100/8 = 12 whole bytes are kept and 4 zero bytes added, so the
        // test expects the four leftover key bits to have no effect.
        Bytes padded(key.begin(), key.begin() + c.bits / 8);
        padded.resize(c.fullBits / 8, 0);
        auto a = c.create(), b = c.create();
        auto& shortKeyed = static_cast<TDCP_blockcipher&>(*a);
        auto& fullKeyed = static_cast<TDCP_blockcipher&>(*b);
        shortKeyed.Init(key.data(), c.bits, nullptr);
        fullKeyed.Init(padded.data(), c.fullBits, nullptr);
        std::uint8_t x[8], y[8];
        shortKeyed.EncryptECB(plain.data(), x);
        fullKeyed.EncryptECB(plain.data(), y);
        EXPECT_EQ(Bytes(x, x + 8), Bytes(y, y + 8)) << "id " << a->GetId() << ", " << c.bits << " bits";
    }
}

} // namespace
} // namespace vantry::crypto
