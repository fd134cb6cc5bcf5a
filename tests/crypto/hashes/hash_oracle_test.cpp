#include "crypto/hashes/hash_acceleration.h"
#include "hash_test_support.h"

#include <gtest/gtest.h>

namespace vantry::crypto::test {
namespace {

// Parameter: the index of an acceleration level (AccelerationLevels()).
class HashOracleTest : public testing::TestWithParam<std::size_t> {
protected:
    void SetUp() override
    {
        const auto levels = AccelerationLevels();
        if (GetParam() >= levels.size()) {
            GTEST_SKIP() << "no further processor-specific paths here";
        }
        was_ = HashAccelerationInUse();
        LimitHashAcceleration(levels[GetParam()]);
    }
    void TearDown() override { LimitHashAcceleration(was_); }

    // Beyond the portable level only the SHA family takes other paths.
    static bool Covers(int id) { return GetParam() == 0 || id == 2 || id == 28 || id == 29 || id == 30; }

private:
    unsigned was_ = 0;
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

INSTANTIATE_TEST_SUITE_P(AccelerationLevels, HashOracleTest, testing::Values(0, 1, 2),
    [](const testing::TestParamInfo<std::size_t>& info) {
        return info.param == 0 ? std::string("Portable") : "Accelerated" + std::to_string(info.param);
    });

} // namespace
} // namespace vantry::crypto::test
