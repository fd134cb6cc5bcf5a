/*
 * Checks that GetFileHash returns the lowercase hex digest of a path's UTF-16 text under a
 * registry hash, with OpenSSL SHA-1 as the reference. It also checks that a repeated call gives
 * the same text, that the hash is left uninitialised afterwards, and that a 64-byte digest gives
 * 128 characters.
 */
#include "crypto/fileformat/file_hash.h"
#include "crypto/registry/algorithm_registry.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>
#include <vector>

namespace vantry::crypto {
namespace {

// Two lowercase characters per byte, high nibble first.
std::u16string Hex(const unsigned char* data, unsigned int size)
{
    static const char16_t digits[] = u"0123456789abcdef";
    std::u16string out;
    for (unsigned int i = 0; i < size; ++i) {
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 15]);
    }
    return out;
}

TEST(FileHash, IsTheLowercaseHexDigestOfThePathText)
{
    AlgorithmRegistry registry;
    // Id 2 is compared with EVP_sha1 below, and a 40-character result means a 20-byte digest.
    TDCP_hash& sha1 = *registry.FindHash(2);
    const std::u16string path = u"/home/u/Documents/Vantry/r\u00e9sum\u00e9.txt";
    // The path's first N UTF-16LE bytes for its N code units.
    std::vector<unsigned char> fed;
    for (std::size_t i = 0; i < path.size(); ++i)
        fed.push_back(static_cast<unsigned char>(i % 2 == 0 ? path[i / 2] & 0xFF : path[i / 2] >> 8));
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(fed.data(), fed.size(), digest, &size, EVP_sha1(), nullptr);

    const std::u16string text = GetFileHash(sha1, path);
    EXPECT_EQ(text.size(), 40u);
    EXPECT_EQ(text, Hex(digest, size));
    EXPECT_EQ(GetFileHash(sha1, path), text) << "the same text again";
    // After the call the registry's hash object must be uninitialised again.
    EXPECT_FALSE(sha1.Initialized());
    // Id 30 gives a 64-byte digest, so 128 hex characters.
    EXPECT_EQ(GetFileHash(*registry.FindHash(30), path).size(), 128u);
}

} // namespace
} // namespace vantry::crypto
