#pragma once

#include <cstddef>
#include <cstdint>

// Serpent with vector instructions: eight blocks side by side, bitsliced across the
// 32-bit lanes of 256-bit registers. keys: the 33 round keys of four words each.
// Call a function only when its instruction set is available.
namespace vantry::crypto::serpent_simd {

bool Avx2Available();
// AVX-512 with 128/256-bit registers and the 3-input logic instruction.
bool Avx512Available();

// n independent blocks, with AVX2.
void DecryptBlocksAvx2(const std::uint32_t* keys, const std::uint8_t* in, std::uint8_t* out, std::size_t n);
// n independent blocks, with AVX-512.
void DecryptBlocksAvx512(const std::uint32_t* keys, const std::uint8_t* in, std::uint8_t* out, std::size_t n);
// One block, with AVX-512 (its 3-input logic makes even a single block faster).
void EncryptBlockAvx512(const std::uint32_t* keys, const std::uint8_t* in, std::uint8_t* out);
void DecryptBlockAvx512(const std::uint32_t* keys, const std::uint8_t* in, std::uint8_t* out);
// n whole CBC blocks; chain holds the chaining block and receives the last one.
void EncryptCBCAvx512(
    const std::uint32_t* keys, const std::uint8_t* in, std::uint8_t* out, std::size_t n, std::uint8_t* chain);

} // namespace vantry::crypto::serpent_simd
