#pragma once

#include "crypto/framework/dcp_hash.h"

#include <string>
#include <string_view>

namespace vantry::crypto {

// The "file hash" the process records keep: the digest of the path text itself
// (its first N UTF-16LE bytes for N code units), not of the file's content, as
// lowercase hexadecimal. Hash is left burnt.
std::u16string GetFileHash(TDCP_hash& Hash, std::u16string_view FileName);

} // namespace vantry::crypto
