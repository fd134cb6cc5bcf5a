/*
 * Checks a digest implementation against known-answer vectors given as hex strings.
 */
#include "hash_self_test.h"

#include <cstdint>
#include <vector>

namespace vantry::crypto {

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool DigestMatches(const std::vector<std::uint8_t>& digest, std::string_view hex)
{
    // The length check also keeps the indexing below inside hex.
    if (hex.size() != 2 * digest.size()) {
        return false;
    }
    for (std::size_t i = 0; i < digest.size(); ++i) {
        const int hi = HexValue(hex[2 * i]);
        const int lo = HexValue(hex[2 * i + 1]);
        // Either case of hex digit is accepted; "ff" and "FF" both compare equal to 255.
        if (hi < 0 || lo < 0 || digest[i] != static_cast<std::uint8_t>(hi * 16 + lo)) {
            return false;
        }
    }
    return true;
}

} // namespace

bool RunHashSelfTest(TDCP_hash& Hash, std::span<const HashTestVector> Vectors)
{
    std::vector<std::uint8_t> digest(static_cast<std::size_t>(Hash.GetHashSize() / 8));
    bool ok = true;
    for (const HashTestVector& vector : Vectors) {
        Hash.Init();
        Hash.Update(vector.Message.data(), static_cast<std::uint32_t>(vector.Message.size()));
        Hash.Final(digest.data());
        // DigestMatches runs before the &&, so every vector is hashed even after a mismatch.
        ok = DigestMatches(digest, vector.DigestHex) && ok;
    }
    // An empty vector list counts as failure.
    return ok && !Vectors.empty();
}

} // namespace vantry::crypto
