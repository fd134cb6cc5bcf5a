#pragma once

namespace vantry::crypto {

// SHA-1 and SHA-256 compress with the processor's SHA instructions where it has
// them, and with portable code otherwise. The choice is process-wide.

// True when the processor offers the SHA instructions (with SSE4.1).
bool ProcessorHasShaExtensions();

// Lets SHA-1 and SHA-256 use those instructions (the default when the processor has
// them) or forces the portable code. Enabling has no effect on a processor without
// them. Not meant to be switched while another thread is hashing.
void UseShaExtensions(bool Enabled);

// Whether SHA-1 and SHA-256 currently use the SHA instructions.
bool ShaExtensionsInUse();

} // namespace vantry::crypto
