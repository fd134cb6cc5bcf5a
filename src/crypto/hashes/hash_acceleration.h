#pragma once

namespace vantry::crypto {

// Processor-specific code paths of the digests. Each digest takes the fastest path
// the processor offers and falls back to portable code; the results never differ.
// The choice is process-wide.
enum HashAcceleration : unsigned {
    // SHA-1 and SHA-256 with the SHA extensions (and SSE4.1).
    kHashShaInstructions = 1u << 0,
    // SHA-384 and SHA-512: message schedule of two blocks at a time in AVX2
    // registers, rounds with the BMI2 rotations.
    kHashAvx2 = 1u << 1,
    // As kHashAvx2 (which it needs), with the AVX-512VL rotations in the schedule.
    kHashAvx512 = 1u << 2,
};

// The paths this processor (and operating system) supports.
unsigned ProcessorHashAcceleration();

// Restricts the digests to the given paths (among those supported); 0 forces the
// portable code everywhere. Not meant to be changed while another thread hashes.
void LimitHashAcceleration(unsigned Allowed);

// The paths in use now: supported and allowed.
unsigned HashAccelerationInUse();

} // namespace vantry::crypto
