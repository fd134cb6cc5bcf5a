#pragma once

#include <cstdint>

namespace vantry::crypto::blowfish {

// Initial P-array and S-boxes, before any key is mixed in.
extern const std::uint32_t kInitialP[18];
extern const std::uint32_t kInitialS[4][256];

} // namespace vantry::crypto::blowfish
