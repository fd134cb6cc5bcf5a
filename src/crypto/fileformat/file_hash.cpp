/*
 * Runs one Init, UpdateStr, Final pass over FileName and writes the digest as two lowercase hex
 * digits per byte, high nibble first; a 160-bit hash gives 20 bytes and 40 characters.
 */
#include "file_hash.h"

#include <algorithm>
#include <vector>

namespace vantry::crypto {

std::u16string GetFileHash(TDCP_hash& Hash, std::u16string_view FileName)
{
    static constexpr char16_t kDigits[] = u"0123456789abcdef";
    std::vector<std::uint8_t> digest(static_cast<std::size_t>(std::max(Hash.GetHashSize(), 0) / 8));
    Hash.Init();
    Hash.UpdateStr(FileName);
    Hash.Final(digest.data());
    std::u16string text;
    text.reserve(digest.size() * 2);
    for (const std::uint8_t b : digest) {
        text.push_back(kDigits[b >> 4]);
        text.push_back(kDigits[b & 0x0F]);
    }
    return text;
}

} // namespace vantry::crypto
