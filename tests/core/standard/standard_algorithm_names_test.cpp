/*
 * Tests the name lookups. FindCipherPosition and FindHashPosition turn a display name, short name,
 * alias or decimal position into a list position, and return -1 for anything else. The cases show
 * that case and surrounding spaces are ignored. ShortAlgorithmName maps an algorithm id to its
 * short name.
 */
#include "core/standard/standard_algorithm_names.h"

#include <gtest/gtest.h>

using namespace vantry::core;

namespace {

TEST(AlgorithmNames, CiphersAreFoundByDisplayNameShortNameAliasOrPosition)
{
    // Positions match the cipher list order, 0 Rijndael to 12 Twofish, so "13" and "-1" fall
    // outside it. Hash names and near-misses such as rijndael2 give -1.
    const std::pair<QString, int> cases[] = {
        { QStringLiteral("rijndael"), 0 },
        { QStringLiteral("AES"), 0 },
        { QStringLiteral("Advanced Encryption Standard [AES, Rijndael]"), 0 },
        { QStringLiteral("0"), 0 },
        { QStringLiteral(" 7 "), 7 },
        { QStringLiteral("rc4"), 7 },
        { QString::fromUtf16(u"Ron\u2019s Code or Rivest\u2019s Cipher 4 [RC-4]"), 7 },
        { QStringLiteral("des"), 3 },
        { QStringLiteral("3DES"), 11 },
        { QStringLiteral("Triple DES [3DES]"), 11 },
        { QStringLiteral("thin-ice"), 9 },
        { QStringLiteral("ICE2"), 5 },
        { QStringLiteral("cast5"), 2 },
        { QStringLiteral("twofish"), 12 },
        { QStringLiteral("13"), -1 },
        { QStringLiteral("-1"), -1 },
        { QStringLiteral("sha256"), -1 },
        { QStringLiteral("rijndael2"), -1 },
        { QString(), -1 },
    };
    for (const auto& [name, position] : cases)
        EXPECT_EQ(FindCipherPosition(name), position) << name.toStdString();
}

TEST(AlgorithmNames, HashesAreFoundTheSameWay)
{
    // The hash list has ten entries, 0 Haval to 9 Tiger, so "10" gives -1. A cipher name is not
    // found among hashes.
    const std::pair<QString, int> cases[] = {
        { QStringLiteral("haval"), 0 },
        { QStringLiteral("md5"), 2 },
        { QStringLiteral("MD-4"), 1 },
        { QStringLiteral("sha256"), 6 },
        { QStringLiteral("SHA-256"), 6 },
        { QStringLiteral("SHA-256 (SHA-2 family)"), 6 },
        { QStringLiteral("sha512"), 8 },
        { QStringLiteral("tiger"), 9 },
        { QStringLiteral("9"), 9 },
        { QStringLiteral("10"), -1 },
        { QStringLiteral("ripemd-160"), 4 },
        { QStringLiteral("rijndael"), -1 },
    };
    for (const auto& [name, position] : cases)
        EXPECT_EQ(FindHashPosition(name), position) << name.toStdString();
    // Ids are not positions: 28 is sha256 and 9 is rijndael, and an unknown id gives an empty
    // string.
    EXPECT_EQ(ShortAlgorithmName(28), QStringLiteral("sha256"));
    EXPECT_EQ(ShortAlgorithmName(9), QStringLiteral("rijndael"));
    EXPECT_EQ(ShortAlgorithmName(999), QString());
}

} // namespace
