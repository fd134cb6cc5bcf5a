#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantry::crypto {

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
std::u16string Base64Encode(const std::uint8_t* data, std::size_t size);

// Decodes whole groups of four characters; one to three trailing characters are
// ignored. Characters outside the alphabet count as zero bits.
std::vector<std::uint8_t> Base64Decode(std::u16string_view text);

} // namespace vantry::crypto
