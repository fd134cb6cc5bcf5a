#include "crypto/hashes/sha_extensions.h"
#include "hash_test_support.h"

#include <gtest/gtest.h>

namespace vantry::crypto::test {
namespace {

class HashOracleTest : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        if (GetParam() && !ProcessorHasShaExtensions()) {
            GTEST_SKIP() << "processor without SHA instructions";
        }
        was_ = ShaExtensionsInUse();
        UseShaExtensions(GetParam());
    }
    void TearDown() override { UseShaExtensions(was_); }

    // With the SHA instructions only SHA-1 and SHA-256 take another path.
    static bool Covers(int id) { return !GetParam() || id == 2 || id == 28; }

private:
    bool was_ = false;
};

// Every length up to three 128-byte blocks: all padding boundaries (55/56 and 63/64
// in 64-byte blocks, 111/112 in 128-byte blocks) and the block counts around them.
TEST_P(HashOracleTest, EveryLengthUpToThreeLargeBlocks)
{
    std::mt19937 rng(20240607);
    for (const HashClass& c : AllHashClasses()) {
        if (!Covers(c.staticId) || !OracleDigest(c.staticId, {})) {
            continue;
        }
        SCOPED_TRACE(c.label);
        const auto hash = c.create();
        for (std::size_t length = 0; length <= 3 * 128; ++length) {
            const Bytes data = RandomBytes(length, rng);
            const Bytes expected = *OracleDigest(c.staticId, data);
            ASSERT_EQ(Hex(Digest(*hash, data)), Hex(expected)) << length << " bytes in one piece";
            ASSERT_EQ(Hex(DigestInPieces(*hash, data, rng)), Hex(expected)) << length << " bytes in pieces";
        }
    }
}

TEST_P(HashOracleTest, LongRandomMessagesInOneAndInRandomPieces)
{
    std::mt19937 rng(7);
    for (const HashClass& c : AllHashClasses()) {
        if (!Covers(c.staticId) || !OracleDigest(c.staticId, {})) {
            continue;
        }
        SCOPED_TRACE(c.label);
        const auto hash = c.create();
        for (int round = 0; round < 12; ++round) {
            const Bytes data = RandomBytes(rng() % 70000, rng);
            const Bytes expected = *OracleDigest(c.staticId, data);
            EXPECT_EQ(Hex(Digest(*hash, data)), Hex(expected)) << data.size() << " bytes in one piece";
            EXPECT_EQ(Hex(DigestInPieces(*hash, data, rng)), Hex(expected))
                << data.size() << " bytes in pieces";
        }
    }
}

// HAVAL pads its own way, so no library can check it; pieces must still agree with
// one Update, across its 118-byte tail boundary too.
TEST(HashPieces, HavalGivesTheSameDigestInPiecesAsInOne)
{
    std::mt19937 rng(99);
    const auto hash = HashClassById(14).create();
    for (const std::size_t length : { 0, 1, 117, 118, 127, 128, 245, 246, 1000, 33000 }) {
        const Bytes data = RandomBytes(length, rng);
        EXPECT_EQ(Hex(DigestInPieces(*hash, data, rng)), Hex(Digest(*hash, data))) << length;
    }
}

INSTANTIATE_TEST_SUITE_P(ShaPaths, HashOracleTest, testing::Values(false, true),
    [](const testing::TestParamInfo<bool>& info) { return info.param ? "ShaInstructions" : "Portable"; });

} // namespace
} // namespace vantry::crypto::test
