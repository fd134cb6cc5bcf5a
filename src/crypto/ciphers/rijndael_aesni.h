#pragma once

#include <cstddef>
#include <cstdint>

// AES with the processor's AES instructions, over round keys in FIPS-197 byte
// order (decryption: the equivalent inverse cipher's keys). Call only when
// Available() is true.
namespace vantry::crypto::rijndael_aesni {

bool Available();

void EncryptBlock(const std::uint8_t* keys, int rounds, const std::uint8_t* in, std::uint8_t* out);
void DecryptBlock(const std::uint8_t* keys, int rounds, const std::uint8_t* in, std::uint8_t* out);
// n whole CBC blocks; chain holds the chaining block and receives the last one.
void EncryptCBC(const std::uint8_t* keys, int rounds, const std::uint8_t* in, std::uint8_t* out,
    std::size_t n, std::uint8_t* chain);
// n whole CBC blocks, likewise; in may equal out.
void DecryptCBC(const std::uint8_t* keys, int rounds, const std::uint8_t* in, std::uint8_t* out,
    std::size_t n, std::uint8_t* chain);

} // namespace vantry::crypto::rijndael_aesni
