/*
 * Checks the Init/Update/Final life cycle of every hash class. Update and Final must raise
 * EDCP_hash with the message "Hash not initialized" when used before Init, after Final or after
 * Burn. Neither a failed call nor an empty Update may disturb the result.
 */
#include "crypto/framework/dcp_errors.h"
#include "hash_test_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace vantry::crypto::test {
namespace {

// Passes only when call throws EDCP_hash with exactly that text. Any other exception type
// propagates and fails the test outright.
void ExpectNotInitialized(const std::function<void()>& call, const char* what)
{
    try {
        call();
        // Reached only if call returned normally.
        ADD_FAILURE() << what << " did not raise";
    } catch (const EDCP_hash& e) {
        EXPECT_STREQ(e.what(), "Hash not initialized") << what;
    }
}

TEST(HashLifecycle, UseWithoutInitRaisesAndWritesNothing)
{
    for (const HashClass& c : AllHashClasses()) {
        SCOPED_TRACE(c.label);
        const auto hash = c.create();
        const std::uint8_t byte = 1;
        // Filled with 0xAA so the final comparison detects any byte written by the failing Final.
        Bytes digest(static_cast<std::size_t>(c.staticSize / 8), 0xAA);
        ExpectNotInitialized([&] { hash->Update(&byte, 1); }, "Update before Init");
        // Even a zero-length Update with a null pointer has to check initialization first.
        ExpectNotInitialized([&] { hash->Update(nullptr, 0); }, "empty Update before Init");
        ExpectNotInitialized([&] { hash->Final(digest.data()); }, "Final before Init");
        EXPECT_EQ(digest, Bytes(digest.size(), 0xAA));
    }
}

TEST(HashLifecycle, FinalBurnsTheObject)
{
    for (const HashClass& c : AllHashClasses()) {
        SCOPED_TRACE(c.label);
        const auto hash = c.create();
        const Bytes data = ToBytes("message");
        // Digest leaves the object finalized, which the next line confirms.
        const Bytes first = Digest(*hash, data);
        EXPECT_FALSE(hash->Initialized());
        Bytes again(first.size());
        ExpectNotInitialized([&] { hash->Final(again.data()); }, "second Final");
        ExpectNotInitialized([&] { hash->Update(data.data(), 1); }, "Update after Final");
        // A new Init starts afresh.
        EXPECT_EQ(Digest(*hash, data), first);
    }
}

TEST(HashLifecycle, InitAndBurnDiscardARunningDigest)
{
    for (const HashClass& c : AllHashClasses()) {
        SCOPED_TRACE(c.label);
        const auto hash = c.create();
        const Bytes junk(300, 0x5C);
        const Bytes data = ToBytes("the message");
        const Bytes expected = Digest(*hash, data);

        // Init on an object already fed 300 bytes has to discard them, so the following Digest
        // must match the clean one.
        hash->Init();
        hash->Update(junk.data(), static_cast<std::uint32_t>(junk.size()));
        EXPECT_EQ(Digest(*hash, data), expected) << "Init restarts";

        hash->Init();
        hash->Update(junk.data(), 5);
        // Burn drops the running state the same way Final does, so Update raises again afterwards.
        hash->Burn();
        EXPECT_FALSE(hash->Initialized());
        ExpectNotInitialized([&] { hash->Update(data.data(), 1); }, "Update after Burn");
    }
}

TEST(HashLifecycle, EmptyUpdatesChangeNothing)
{
    for (const HashClass& c : AllHashClasses()) {
        SCOPED_TRACE(c.label);
        const auto hash = c.create();
        const Bytes data = ToBytes("abc");
        const Bytes expected = Digest(*hash, data);
        Bytes digest(expected.size());
        hash->Init();
        // The three Updates feed "abc" as 2+0+1 bytes, with null and zero-length calls mixed in,
        // and must match a single Update.
        hash->Update(nullptr, 0);
        hash->Update(data.data(), 2);
        hash->Update(data.data() + 2, 0);
        hash->Update(data.data() + 2, 1);
        hash->Final(digest.data());
        EXPECT_EQ(digest, expected);
    }
}

} // namespace
} // namespace vantry::crypto::test
