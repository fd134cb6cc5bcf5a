/*
 * Checks the ten hash classes against fixed catalogue values, known digests and their own
 * self-tests, and checks how the acceleration switch responds to processor support. Each class is
 * reached through AllHashClasses or HashClassById, created through its factory, and driven with
 * the support helpers Digest and Hex. The digest and self-test checks run once per acceleration
 * level through ForEachAccelerationLevel. That helper changes a process-wide setting, so every
 * test that touches the setting puts back the value it found.
 */
#include "crypto/hashes/hash_acceleration.h"
#include "crypto/hashes/hash_self_test.h"
#include "hash_test_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace vantry::crypto::test {
namespace {

// Runs body once for each set of code paths the digests can take here.
void ForEachAccelerationLevel(const std::function<void()>& body)
{
    // The level in force before the loop is saved so that the restore at the end leaves later
    // tests with the same setting they would have had without this helper.
    const unsigned was = HashAccelerationInUse();
    for (const unsigned level : AccelerationLevels()) {
        LimitHashAcceleration(level);
        // The trace lives only for this iteration, so a failure inside body reports which level
        // was active.
        SCOPED_TRACE("acceleration " + std::to_string(level));
        body();
    }
    // A fatal assertion inside body returns only from body, so the restore is still reached.
    LimitHashAcceleration(was);
}

TEST(HashCatalogue, ClassOperationsAnswerTheCatalogueValues)
{
    struct Expected {
        int id;
        const char16_t* name;
        int bits;
    };
    const Expected expected[] = {
        { 14, u"Haval (256bit, 5 passes)", 256 },
        { 17, u"MD4", 128 },
        { 16, u"MD5", 128 },
        { 27, u"RipeMD-128", 128 },
        { 10, u"RipeMD-160", 160 },
        { 2, u"SHA1", 160 },
        { 28, u"SHA256", 256 },
        { 29, u"SHA384", 384 },
        { 30, u"SHA512", 512 },
        { 18, u"Tiger", 192 },
    };
    const auto& classes = AllHashClasses();
    // A fatal check is used because the loop indexes expected by the same i, and a size mismatch
    // would read past the table.
    ASSERT_EQ(classes.size(), std::size(expected));
    for (std::size_t i = 0; i < classes.size(); ++i) {
        const HashClass& c = classes[i];
        SCOPED_TRACE(c.label);
        const auto hash = c.create();
        // Both accessor spellings, GetId/Id, GetAlgorithm/Algorithm and GetHashSize/HashSize, must
        // agree with the table and with the class constants that Entry copied.
        EXPECT_EQ(hash->GetId(), expected[i].id);
        EXPECT_EQ(hash->GetAlgorithm(), expected[i].name);
        EXPECT_EQ(hash->GetHashSize(), expected[i].bits);
        EXPECT_EQ(hash->Id(), expected[i].id);
        EXPECT_EQ(hash->Algorithm(), expected[i].name);
        EXPECT_EQ(hash->HashSize(), expected[i].bits);
        EXPECT_EQ(c.staticId, expected[i].id);
        EXPECT_EQ(c.staticName, expected[i].name);
        EXPECT_EQ(c.staticSize, expected[i].bits);
        // A freshly created object must start out uninitialized, before any Init.
        EXPECT_FALSE(hash->Initialized());
    }
}

struct KnownDigest {
    int id;
    std::string message;
    const char* hex;
};

// A message of n bytes whose values do not repeat within a block.
std::string Ramp(std::size_t n)
{
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        // The multiplier 7 is odd, so i*7+3 modulo 256 repeats only every 256 bytes. For example,
        // i=0 gives 3, i=36 gives 255 and i=37 wraps to 6.
        s += static_cast<char>((i * 7 + 3) & 0xff);
    }
    return s;
}

TEST(HashCatalogue, ReproducesPublishedAndReferenceDigests)
{
    const std::string alnum = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Each case names a catalogue id, not a class, so HashClassById must resolve all of them.
    // Ramp(245) and Ramp(246) are 128+117 and 128+118 bytes, which checks the same HAVAL boundary
    // again in the second block.
    const KnownDigest cases[] = {
        { 17, "", "31d6cfe0d16ae931b73c59d7e0c089c0" },
        { 17, "abc", "a448017aaf21d8525fc10ae87aa6729d" },
        { 16, "", "d41d8cd98f00b204e9800998ecf8427e" },
        { 16, "abc", "900150983cd24fb0d6963f7d28e17f72" },
        { 27, "", "cdf26213a150dc3ecb610f18f6b38b46" },
        { 27, "abc", "c14a12199c66e4ba84636b0f69144c77" },
        { 10, "", "9c1185a5c5e9fc54612808977ee8f548b2258d31" },
        { 10, "abc", "8eb208f7e05d987a9b044a8e98c6b087f15a0bfc" },
        { 2, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709" },
        { 2, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d" },
        { 28, "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855" },
        { 28, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" },
        { 29, "",
            "38b060a751ac96384cd9327eb1b1e36a21fdb71114be07434c0cc7bf63f6e1da274edebfe76f65fbd51ad2f14898b95"
            "b" },
        { 29, "abc",
            "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a"
            "7" },
        { 30, "",
            "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec2f"
            "63b931bd"
            "47417a81a538327af927da3e" },
        { 30, "abc",
            "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd"
            "454d4423"
            "643ce80e2a9ac94fa54ca49f" },
        { 18, "", "3293ac630c13f0245f92bbb1766e16167a4e58492dde73f3" },
        { 18, "abc", "2aab1484e8c158f2bfb8c5ff41b57a525129131c957b5f93" },
        { 18, alnum + "+-", "f71c8583902afb879edfe610f82c0d4786a3a534504486b5" },
        { 14, "abcdefghijklmnopqrstuvwxyz",
            "1a1dc8099bdaa7f35b4da4e805f1a28fee909d8dee920198185cbcaed8a10a8d" },
        { 14, alnum, "c5647fc6c1877fff96742f27e9266b6874894f41a08f5913033d9d532aeddb39" },
        // HAVAL's padding boundary, where no other library can check it: 117 bytes
        // left in the last block fit the tail, 118 need one more block.
        { 14, Ramp(117), "0c5d6de7f76c6630bbe59a2444f2c1a1d6aec76a90b15c7def138cb75f5c38cf" },
        { 14, Ramp(118), "68f797c403c952a0a94a6dd3eb8d45b23b1b3e6086ecae7816ccaad730893f17" },
        { 14, Ramp(128), "0211ab11535964e0a7e43d0f71ed06006627b3f60cd521b84ff57e6dd6b9a091" },
        { 14, Ramp(245), "78dcd9e244931834c7843fe3c896e30bb47baf12ddea1b701e620b11bc7c5b50" },
        { 14, Ramp(246), "fc88011555f8320335293009a0b56e32c4e24a595fcd5f8d5dee3a114d966cd2" },
    };
    // The whole table is repeated at every level, so portable and accelerated code must give
    // identical digests.
    ForEachAccelerationLevel([&] {
        for (const KnownDigest& c : cases) {
            const HashClass& hashClass = HashClassById(c.id);
            SCOPED_TRACE(std::string(hashClass.label) + " of " + std::to_string(c.message.size()) + " bytes");
            const auto hash = hashClass.create();
            // Hex writes lowercase digits, so every expected string has to be lowercase for the
            // comparison to hold.
            EXPECT_EQ(Hex(Digest(*hash, ToBytes(c.message))), c.hex);
        }
    });
}

TEST(HashCatalogue, SelfTestsPass)
{
    ForEachAccelerationLevel([] {
        for (const HashClass& c : AllHashClasses()) {
            const auto hash = c.create();
            EXPECT_TRUE(hash->SelfTest()) << c.label;
        }
    });
}

TEST(HashCatalogue, SelfTestFailsOnAWrongStoredDigest)
{
    // Id 16 is MD5 in the catalogue, so both runs below use the same object with different stored
    // vectors.
    const auto md5 = HashClassById(16).create();
    const HashTestVector good[] = { { "abc", "900150983cd24fb0d6963f7d28e17f72" } };
    // The first entry is the same as in good, so the false result at the end can only come from
    // the second entry's stored digest. A single mismatching vector must make the whole run fail.
    const HashTestVector corrupted[] = {
        { "abc", "900150983cd24fb0d6963f7d28e17f72" },
        { "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13c" },
    };
    EXPECT_TRUE(RunHashSelfTest(*md5, good));
    EXPECT_FALSE(RunHashSelfTest(*md5, corrupted));
}

TEST(HashCatalogue, AccelerationFollowsTheProcessorAndCanBeSwitchedOff)
{
    const unsigned supported = ProcessorHashAcceleration();
#if defined(__GNUC__) && !defined(__clang__) && (defined(__x86_64__) || defined(__i386__))
    // The GCC builtins need this call before __builtin_cpu_supports is queried. The checks are
    // compiled only for GCC on x86, where those builtins exist.
    __builtin_cpu_init();
    // Each flag is expected exactly when all the instruction sets it depends on are present. The
    // AVX-512 flag additionally requires the AVX2 flag already reported.
    EXPECT_EQ((supported & kHashShaInstructions) != 0,
        __builtin_cpu_supports("sha") && __builtin_cpu_supports("sse4.1"));
    EXPECT_EQ((supported & kHashAvx2) != 0, __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2"));
    EXPECT_EQ(
        (supported & kHashAvx512) != 0, (supported & kHashAvx2) != 0 && __builtin_cpu_supports("avx512vl"));
#endif
    const unsigned was = HashAccelerationInUse();
    LimitHashAcceleration(0);
    EXPECT_EQ(HashAccelerationInUse(), 0u);
    // Asking for every bit must yield exactly what the processor supports, no more.
    LimitHashAcceleration(~0u);
    EXPECT_EQ(HashAccelerationInUse(), supported);
    // Asking for the AVX-512 flag alone is expected to be refused entirely and to give 0.
    LimitHashAcceleration(kHashAvx512); // needs kHashAvx2
    EXPECT_EQ(HashAccelerationInUse(), 0u);
    LimitHashAcceleration(was);
}

} // namespace
} // namespace vantry::crypto::test
