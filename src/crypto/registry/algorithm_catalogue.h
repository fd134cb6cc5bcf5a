#pragma once

#include "crypto/framework/dcp_cipher.h"
#include "crypto/framework/dcp_hash.h"

#include <span>
#include <string_view>

namespace vantry::crypto {

// Every algorithm of the library, in the order of the settings lists: sorted by
// display name once and for all, because the stored settings keep positions in
// these lists and must not move with the user's locale.
struct CipherEntry {
    int id;
    std::u16string_view displayName;
    TDCP_cipherclass create;
};

struct HashEntry {
    int id;
    std::u16string_view displayName;
    TDCP_hashclass create;
};

std::span<const CipherEntry> CipherCatalogue();
std::span<const HashEntry> HashCatalogue();

// Factories by algorithm id; nullptr for an id that is not of that kind.
TDCP_cipherclass CipherClassById(int id);
TDCP_hashclass HashClassById(int id);

// The display name of an id; empty for an unknown id.
std::u16string_view DisplayNameById(int id);

} // namespace vantry::crypto
