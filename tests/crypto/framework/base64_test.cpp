/*
 * Checks Base64Encode and Base64Decode against the RFC 4648 test vectors, a round trip over all
 * 256 byte values, and how decoding treats incomplete groups and padding in the middle of the
 * text. Encoding takes a byte pointer and a length and yields UTF-16 text, and decoding turns that
 * text back into bytes.
 */
#include "crypto/framework/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantry::crypto {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Of(std::string_view s)
{
    return Bytes(s.begin(), s.end());
}

TEST(Base64, Rfc4648Vectors)
{
    const std::pair<const char*, const char16_t*> vectors[] = {
        { "", u"" },
        { "f", u"Zg==" },
        { "fo", u"Zm8=" },
        { "foo", u"Zm9v" },
        { "foob", u"Zm9vYg==" },
        { "fooba", u"Zm9vYmE=" },
        { "foobar", u"Zm9vYmFy" },
    };
    for (const auto& [plain, encoded] : vectors) {
        const Bytes bytes = Of(plain);
        EXPECT_EQ(Base64Encode(bytes.data(), bytes.size()), encoded) << plain;
        EXPECT_EQ(Base64Decode(encoded), bytes) << plain;
    }
}

TEST(Base64, EveryByteValueRoundTripsWithTheFullAlphabet)
{
    Bytes all(256);
    for (int i = 0; i < 256; ++i)
        all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    const std::u16string text = Base64Encode(all.data(), all.size());
    // 256 bytes make 85 full 3-byte groups plus one leftover byte, and that byte still takes a
    // padded 4-character group, so the text is 86 groups of 4 characters.
    EXPECT_EQ(text.size(), 4u * 86u);
    // The '+' and '/' checks confirm that the 6-bit values 62 and 63 occur in this input and are
    // encoded with those two characters.
    EXPECT_NE(text.find(u'+'), std::u16string::npos);
    EXPECT_NE(text.find(u'/'), std::u16string::npos);
    EXPECT_EQ(Base64Decode(text), all);
}

TEST(Base64, DecodesWholeGroupsOnlyAndHonoursPaddingPerGroup)
{
    const std::pair<const char16_t*, const char*> cases[] = {
        { u"Zm9vY", "foo" }, // 1 to 3 trailing characters are ignored
        { u"Zm9vYm", "foo" },
        { u"Zm9vYmF", "foo" },
        { u"Zg", "" },
        { u"Zg==Zm8=", "ffo" }, // padding ends a group, not the text
        { u"Zm9vYmFyZg==", "foobarf" },
    };
    for (const auto& [encoded, plain] : cases)
        EXPECT_EQ(Base64Decode(encoded), Of(plain)) << plain;
}

} // namespace
} // namespace vantry::crypto
