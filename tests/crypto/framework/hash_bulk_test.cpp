/*
 * Tests the hash base class's bulk feeders: UpdateStr, which hashes bytes of a UTF-16 string's
 * little-endian form, and UpdateStream, which reads a stream in 8192-byte chunks. RecordingHash
 * captures every byte and every update size. TricklingStream caps each Read, so the test shows
 * that chunks are filled across several short reads.
 */
#include "crypto/framework/byte_stream.h"
#include "test_algorithms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace vantry::crypto::test {
namespace {

struct StrCase {
    std::u16string text;
    Bytes fed;
};

TEST(HashUpdateStr, FeedsOneBytePerCodeUnitOfTheUtf16LeForm)
{
    // One byte is fed per code unit, taken from the start of the UTF-16LE bytes, so "abcde" (5
    // units) gives 'a', 0, 'b', 0, 'c'.
    const StrCase cases[] = {
        { u"", {} },
        { u"abcd", { 'a', 0, 'b', 0 } },
        { u"abcde", { 'a', 0, 'b', 0, 'c' } },
        { u"\u0416\u00e9x", { 0x16, 0x04, 0xE9 } },
        { u"\u0416\u00e9xy", { 0x16, 0x04, 0xE9, 0x00 } },
    };
    for (const auto& c : cases) {
        RecordingHash hash;
        hash.Init();
        hash.UpdateStr(c.text);
        EXPECT_EQ(hash.fed, c.fed) << "text of " << c.text.size() << " code units";
    }
}

TEST(HashUpdateStr, TextsAgreeingInTheirFirstHalfGiveTheSameDigest)
{
    TestSha256 a;
    TestSha256 b;
    Bytes da(32);
    Bytes db(32);
    a.Init();
    a.UpdateStr(u"secret-A");
    a.Final(da.data());
    b.Init();
    b.UpdateStr(u"secretZZ");
    b.Final(db.data());
    // Eight code units feed only the bytes of the first four units, and both strings start with
    // "secr", so the digests are equal.
    EXPECT_EQ(da, db);
}

// Delivers at most a few bytes per Read, as a pipe may.
class TricklingStream final : public ByteStream {
public:
    explicit TricklingStream(Bytes bytes, std::size_t step)
        : inner_(std::move(bytes))
        , step_(step)
    {
    }
    // Never returns more than step_ bytes, so a caller has to loop to fill a chunk.
    std::size_t Read(void* buffer, std::size_t count) override
    {
        return inner_.Read(buffer, std::min(count, step_));
    }
    void Write(const void*, std::size_t) override { }

private:
    MemoryByteStream inner_;
    std::size_t step_;
};

struct StreamCase {
    std::size_t available;
    std::uint64_t size;
    std::vector<std::uint32_t> updates;
};

TEST(HashUpdateStream, ChunksOf8192Bytes)
{
    const StreamCase cases[] = {
        { 100, 0, {} },
        { 8192, 8192, { 8192 } },
        { 9000, 8193, { 8192, 1 } },
        { 20000, 20000, { 8192, 8192, 3616 } },
        { 100, 8193, { 100 } },
    };
    for (const auto& c : cases) {
        const Bytes data = Pattern(c.available);
        // Steps of 1 MiB and of 1000 bytes must produce identical update sizes, so each 8192-byte
        // update is assembled from several short reads.
        for (const std::size_t step : { std::size_t(1) << 20, std::size_t(1000) }) {
            TricklingStream stream(data, step);
            RecordingHash hash;
            hash.Init();
            hash.UpdateStream(stream, c.size);
            EXPECT_EQ(hash.updates, c.updates) << "size " << c.size << ", step " << step;
            const std::size_t expected = std::min<std::size_t>(c.available, c.size);
            EXPECT_EQ(hash.fed, Bytes(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(expected)));
        }
    }
}

} // namespace
} // namespace vantry::crypto::test
