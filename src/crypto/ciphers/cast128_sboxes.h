#pragma once

#include <cstdint>

namespace vantry::crypto::cast128 {

// The substitution boxes S1 to S8 of CAST-128 (kS[0] is S1): S1 to S4 serve the
// rounds, S5 to S8 the key schedule.
extern const std::uint32_t kS[8][256];

} // namespace vantry::crypto::cast128
