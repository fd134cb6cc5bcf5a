/*
 * Detects once whether the processor has the SHA instructions and SSE4.1. It also keeps a
 * process-wide choice that takes the detected value on first query unless UseShaExtensions set it
 * earlier.
 */
#include "sha_extensions.h"

#include <atomic>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace vantry::crypto {

namespace {

// CPUID leaf 1 reports SSE4.1 in ECX bit 19, and leaf 7 subleaf 0 reports SHA in EBX bit 29.
// Either query failing counts as absent.
bool DetectShaExtensions()
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d) == 0) {
        return false;
    }
    const bool sse41 = (c & (1u << 19)) != 0;
    if (__get_cpuid_count(7, 0, &a, &b, &c, &d) == 0) {
        return false;
    }
    const bool sha = (b & (1u << 29)) != 0;
    return sse41 && sha;
#else
    return false;
#endif
}

// -1 until first asked; then 0 (portable) or 1 (SHA instructions).
std::atomic<int> gMode { -1 };

} // namespace

bool ProcessorHasShaExtensions()
{
    static const bool available = DetectShaExtensions();
    return available;
}

void UseShaExtensions(bool Enabled)
{
    gMode.store(Enabled && ProcessorHasShaExtensions() ? 1 : 0, std::memory_order_relaxed);
}

bool ShaExtensionsInUse()
{
    int mode = gMode.load(std::memory_order_relaxed);
    if (mode < 0) {
        mode = ProcessorHasShaExtensions() ? 1 : 0;
        int expected = -1;
        // Replaces only -1, so a UseShaExtensions call made in between wins; the reload returns
        // whichever value was stored.
        gMode.compare_exchange_strong(expected, mode, std::memory_order_relaxed);
        mode = gMode.load(std::memory_order_relaxed);
    }
    return mode == 1;
}

} // namespace vantry::crypto
