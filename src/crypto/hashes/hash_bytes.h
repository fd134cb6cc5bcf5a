#pragma once

// Byte-order, rotation and wiping helpers shared by the digest implementations.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace vantry::crypto::hashing {

inline std::uint32_t LoadLE32(const std::uint8_t* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    if constexpr (std::endian::native == std::endian::big) {
        v = __builtin_bswap32(v);
    }
    return v;
}

inline std::uint64_t LoadLE64(const std::uint8_t* p)
{
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::big) {
        v = __builtin_bswap64(v);
    }
    return v;
}

inline std::uint32_t LoadBE32(const std::uint8_t* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    if constexpr (std::endian::native == std::endian::little) {
        v = __builtin_bswap32(v);
    }
    return v;
}

inline std::uint64_t LoadBE64(const std::uint8_t* p)
{
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::little) {
        v = __builtin_bswap64(v);
    }
    return v;
}

inline void StoreLE32(std::uint8_t* p, std::uint32_t v)
{
    if constexpr (std::endian::native == std::endian::big) {
        v = __builtin_bswap32(v);
    }
    std::memcpy(p, &v, 4);
}

inline void StoreLE64(std::uint8_t* p, std::uint64_t v)
{
    if constexpr (std::endian::native == std::endian::big) {
        v = __builtin_bswap64(v);
    }
    std::memcpy(p, &v, 8);
}

inline void StoreBE32(std::uint8_t* p, std::uint32_t v)
{
    if constexpr (std::endian::native == std::endian::little) {
        v = __builtin_bswap32(v);
    }
    std::memcpy(p, &v, 4);
}

inline void StoreBE64(std::uint8_t* p, std::uint64_t v)
{
    if constexpr (std::endian::native == std::endian::little) {
        v = __builtin_bswap64(v);
    }
    std::memcpy(p, &v, 8);
}

// Overwrites memory in a way the optimiser may not drop, even right before the
// object dies: digest states and buffers hold key-derived material.
inline void SecureZero(void* p, std::size_t n)
{
    std::memset(p, 0, n);
    __asm__ __volatile__("" : : "r"(p) : "memory");
}

// Calls f(std::integral_constant<std::size_t, I>) for I = 0 .. N-1, fully unrolled, so
// that round tables and register rotations resolve at compile time. Callers mark
// their compression function [[gnu::flatten]] so that the steps inline and the
// working words stay in registers.
template <class F, std::size_t... I> inline void UnrollEach(F&& f, std::index_sequence<I...>)
{
    (f(std::integral_constant<std::size_t, I> {}), ...);
}

template <std::size_t N, class F> inline void Unroll(F&& f)
{
    UnrollEach(f, std::make_index_sequence<N> {});
}

} // namespace vantry::crypto::hashing
