#pragma once

// The ICE block function shared by Thin-ICE, ICE and ICE-2: the process-wide
// S-box tables (built once, on first use), the keyed round function and the key
// schedule of the level.

#include "cipher64_support.h"

#include <cstdint>

namespace vantry::crypto::ice {

// Four 1024-entry S-boxes with the output permutation already applied.
struct Sboxes {
    std::uint32_t box[4][1024];
};

// Built on the first call, from any thread; later calls return the same tables.
const Sboxes& SharedSboxes();

// One round key: the 20-bit salt and the two 20-bit halves of the xor key.
struct Subkey {
    std::uint32_t left;
    std::uint32_t right;
    std::uint32_t salt;
};

// The round function: expansion to 40 bits, keyed swap of the halves' bits where
// the salt has ones, key xor, S-boxes.
inline std::uint32_t F(const Sboxes& s, std::uint32_t p, const Subkey& k)
{
    const std::uint32_t tl = ((p >> 16) & 0x3FF) | (((p >> 14) | (p << 18)) & 0xFFC00);
    const std::uint32_t tr = (p & 0x3FF) | ((p << 2) & 0xFFC00);
    const std::uint32_t swap = k.salt & (tl ^ tr);
    const std::uint32_t al = tl ^ swap ^ k.left;
    const std::uint32_t ar = tr ^ swap ^ k.right;
    // The boxes fill disjoint bits; pairing them keeps the optimiser from chaining.
    return cipher64::Opaque(s.box[0][al >> 10] | s.box[1][al & 0x3FF])
        | cipher64::Opaque(s.box[2][ar >> 10] | s.box[3][ar & 0x3FF]);
}

// Round keys of a level (0: 8 rounds from 8 key bytes; n >= 1: 16n rounds from 8n
// key bytes) into out[0 .. rounds - 1].
void KeySchedule(const std::uint8_t* key, int level, Subkey* out);

} // namespace vantry::crypto::ice
