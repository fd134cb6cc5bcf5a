/*
 * Detects once which digest code paths the CPU and operating system support. Keeps a process-wide
 * set of the paths in use, which starts as all supported paths and can be narrowed by
 * LimitHashAcceleration. Off x86 nothing is detected and the set is empty.
 */
#include "hash_acceleration.h"

#include <atomic>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace vantry::crypto {

namespace {

#if defined(__x86_64__) || defined(__i386__)
unsigned long long ReadXcr0()
{
    unsigned eax = 0, edx = 0;
    __asm__ volatile("xgetbv" : "=a"(eax), "=d"(edx) : "c"(0));
    return (static_cast<unsigned long long>(edx) << 32) | eax;
}
#endif

unsigned Detect()
{
    unsigned found = 0;
#if defined(__x86_64__) || defined(__i386__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d) == 0) {
        return 0;
    }
    const bool sse41 = (c & (1u << 19)) != 0;
    // The AVX registers are usable only if the operating system saves them.
    const bool osSavesYmm = (c & (1u << 27)) != 0 && (c & (1u << 28)) != 0 && (ReadXcr0() & 0x6) == 0x6;
    // Adds XCR0 bits 5 to 7, the opmask and upper ZMM state.
    const bool osSavesZmm = osSavesYmm && (ReadXcr0() & 0xE6) == 0xE6;
    if (__get_cpuid_count(7, 0, &a, &b, &c, &d) == 0) {
        return 0;
    }
    const bool sha = (b & (1u << 29)) != 0;
    const bool avx2 = (b & (1u << 5)) != 0;
    const bool bmi2 = (b & (1u << 8)) != 0;
    const bool avx512f = (b & (1u << 16)) != 0;
    const bool avx512vl = (b & (1u << 31)) != 0;
    if (sha && sse41) {
        found |= kHashShaInstructions;
    }
    if (avx2 && bmi2 && osSavesYmm) {
        found |= kHashAvx2;
        if (avx512f && avx512vl && osSavesZmm) {
            found |= kHashAvx512;
        }
    }
#endif
    return found;
}

constexpr unsigned kUnknown = ~0u;
std::atomic<unsigned> gInUse { kUnknown };

} // namespace

unsigned ProcessorHashAcceleration()
{
    // A function-local static, so detection runs once even when first calls are concurrent.
    static const unsigned supported = Detect();
    return supported;
}

void LimitHashAcceleration(unsigned Allowed)
{
    unsigned use = ProcessorHashAcceleration() & Allowed;
    if ((use & kHashAvx2) == 0) {
        // The AVX-512 path builds on the AVX2 one, so it is dropped whenever AVX2 is.
        use &= ~static_cast<unsigned>(kHashAvx512);
    }
    gInUse.store(use, std::memory_order_relaxed);
}

unsigned HashAccelerationInUse()
{
    unsigned use = gInUse.load(std::memory_order_relaxed);
    if (use == kUnknown) {
        use = ProcessorHashAcceleration();
        unsigned expected = kUnknown;
        // Replaces only the sentinel; if another thread or LimitHashAcceleration stored first, the
        // reload returns that value.
        gInUse.compare_exchange_strong(expected, use, std::memory_order_relaxed);
        use = gInUse.load(std::memory_order_relaxed);
    }
    return use;
}

} // namespace vantry::crypto
