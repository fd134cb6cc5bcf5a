#pragma once

#include "crypto/framework/dcp_hash.h"

#include <span>
#include <string_view>

namespace vantry::crypto {

// A fixed message (one byte per character) and its expected digest in hex.
struct HashTestVector {
    std::string_view Message;
    std::string_view DigestHex;
};

// Hashes every message with Hash (Init, one Update, Final) and compares with the
// expected digest; true only if all match. Hash is left burnt.
bool RunHashSelfTest(TDCP_hash& Hash, std::span<const HashTestVector> Vectors);

} // namespace vantry::crypto
