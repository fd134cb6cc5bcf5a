#pragma once

// The compression functions of SHA-1 and SHA-256 over whole 64-byte blocks, in a
// portable form and in a form using the processor's SHA instructions. The latter
// may only be called when ProcessorHasShaExtensions() is true.

#include <cstddef>
#include <cstdint>

namespace vantry::crypto::hashing {

void Sha1CompressPortable(std::uint32_t* state, const std::uint8_t* data, std::size_t blocks);
void Sha1CompressShaExt(std::uint32_t* state, const std::uint8_t* data, std::size_t blocks);
void Sha256CompressPortable(std::uint32_t* state, const std::uint8_t* data, std::size_t blocks);
void Sha256CompressShaExt(std::uint32_t* state, const std::uint8_t* data, std::size_t blocks);

} // namespace vantry::crypto::hashing
