/*
 * On x86 builds, the shared round code from serpent_rounds.inc and serpent_lanes8.inc is compiled
 * twice, under two target attributes, into the avx2 and avx512 namespaces. The exported functions
 * forward into those namespaces. The AVX-512 copy adds TernarySboxes, which evaluates each S-box
 * output bit with the 3-input logic instruction, plus single-block and CBC routines that hold one
 * block in the low lane of 128-bit vectors. Each availability check queries the processor once per
 * process. On other architectures both checks return false and the functions do nothing.
 */
#include "serpent_simd.h"

#include "serpent_bitslice.h"

#include <cstring>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

namespace vantry::crypto::serpent_simd {

namespace {

// Vectors of 32-bit lanes; the integer operators of GCC's vector extension
// compile to the instruction set of the function they end up in.
typedef std::uint32_t Lanes8 __attribute__((vector_size(32)));
// Used by the AVX-512 single-block code. LoadWord fills only lane 0, so each of x0..x3 carries one
// word of one block.
typedef std::uint32_t Lanes4 __attribute__((vector_size(16)));

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace avx2 {

#include "serpent_rounds.inc"

#include "serpent_lanes8.inc"

} // namespace avx2
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,avx512f,avx512vl"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,avx512f,avx512vl")
#endif
namespace avx512 {

#include "serpent_rounds.inc"

#include "serpent_lanes8.inc"

// Each output bit as X3 ? g1(X2, X1, X0) : g0(X2, X1, X0): three instructions.
struct TernarySboxes {
    // g0 and g1 are the truth tables for X3 = 0 and X3 = 1, indexed X2 << 2 | X1 << 1 | X0, which
    // matches the a, b, c operand order of the ternary instruction. The outer instruction then
    // uses x3 as the per-bit selector through kSelect. For nibble 13 (X3 = 1, X2 = 1, X1 = 0, X0 =
    // 1), the result is bit 5 of g1, which is the output bit for S-box input 13.
    template <int Box, bool Inverse, int Bit, class V>
    [[gnu::always_inline]] static inline V Output(const V& x0, const V& x1, const V& x2, const V& x3)
    {
        using serpent_bitslice::Ternary;
        constexpr int g0 = Ternary(Inverse, Box, Bit, 0);
        constexpr int g1 = Ternary(Inverse, Box, Bit, 1);
        if constexpr (sizeof(V) == 32) {
            const __m256i a = (__m256i)x2, b = (__m256i)x1, c = (__m256i)x0;
            return (V)_mm256_ternarylogic_epi32((__m256i)x3, _mm256_ternarylogic_epi32(a, b, c, g1),
                _mm256_ternarylogic_epi32(a, b, c, g0), serpent_bitslice::kSelect);
        } else {
            const __m128i a = (__m128i)x2, b = (__m128i)x1, c = (__m128i)x0;
            return (V)_mm_ternarylogic_epi32((__m128i)x3, _mm_ternarylogic_epi32(a, b, c, g1),
                _mm_ternarylogic_epi32(a, b, c, g0), serpent_bitslice::kSelect);
        }
    }

    // All four outputs are computed from the original inputs before any is stored; overwriting x0
    // first would feed its new value into y1..y3.
    template <int Box, bool Inverse, class V>
    [[gnu::always_inline]] static inline void Apply(V& x0, V& x1, V& x2, V& x3)
    {
        const V y0 = Output<Box, Inverse, 0>(x0, x1, x2, x3);
        const V y1 = Output<Box, Inverse, 1>(x0, x1, x2, x3);
        const V y2 = Output<Box, Inverse, 2>(x0, x1, x2, x3);
        const V y3 = Output<Box, Inverse, 3>(x0, x1, x2, x3);
        x0 = y0;
        x1 = y1;
        x2 = y2;
        x3 = y3;
    }
};

// _mm_cvtsi32_si128 zeroes the upper three lanes, so the rounds work on one meaningful word per
// vector.
inline Lanes4 LoadWord(const std::uint8_t* p)
{
    std::uint32_t w;
    std::memcpy(&w, p, 4);
    return (Lanes4)_mm_cvtsi32_si128(static_cast<int>(w));
}

inline void StoreWord(std::uint8_t* p, const Lanes4& v)
{
    const std::uint32_t w = static_cast<std::uint32_t>(_mm_cvtsi128_si32((__m128i)v));
    std::memcpy(p, &w, 4);
}

template <bool Decrypt>
inline void OneBlock(const std::uint32_t* keys, const std::uint8_t* in, std::uint8_t* out)
{
    Lanes4 x0 = LoadWord(in), x1 = LoadWord(in + 4), x2 = LoadWord(in + 8), x3 = LoadWord(in + 12);
    if constexpr (Decrypt)
        DecryptRounds<TernarySboxes>(keys, x0, x1, x2, x3);
    else
        EncryptRounds<TernarySboxes>(keys, x0, x1, x2, x3);
    StoreWord(out, x0);
    StoreWord(out + 4, x1);
    StoreWord(out + 8, x2);
    StoreWord(out + 12, x3);
}

// CBC encryption with the chaining block kept in registers.
inline void EncryptCBC(
    const std::uint32_t* keys, const std::uint8_t* in, std::uint8_t* out, std::size_t n, std::uint8_t* chain)
{
    Lanes4 x0 = LoadWord(chain), x1 = LoadWord(chain + 4), x2 = LoadWord(chain + 8),
           x3 = LoadWord(chain + 12);
    for (std::size_t b = 0; b < n; ++b, in += 16, out += 16) {
        x0 ^= LoadWord(in);
        x1 ^= LoadWord(in + 4);
        x2 ^= LoadWord(in + 8);
        x3 ^= LoadWord(in + 12);
        EncryptRounds<TernarySboxes>(keys, x0, x1, x2, x3);
        StoreWord(out, x0);
        StoreWord(out + 4, x1);
        StoreWord(out + 8, x2);
        StoreWord(out + 12, x3);
    }
    StoreWord(chain, x0);
    StoreWord(chain + 4, x1);
    StoreWord(chain + 8, x2);
    StoreWord(chain + 12, x3);
}

} // namespace avx512
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

} // namespace

bool Avx2Available()
{
    // Computed once per process, since initialisation of a function-local static is thread-safe.
    // __builtin_cpu_init must run before __builtin_cpu_supports when this may run before static
    // constructors.
    static const bool available = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return available;
}

bool Avx512Available()
{
    static const bool available = [] {
        __builtin_cpu_init();
        // AVX2 is checked too because the avx512 namespace is compiled with avx2 in its target
        // list. avx512vl provides the 128- and 256-bit forms of the ternary instruction.
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f")
            && __builtin_cpu_supports("avx512vl");
    }();
    return available;
}

__attribute__((target("avx2"))) void DecryptBlocksAvx2(
    const std::uint32_t* keys, const std::uint8_t* in, std::uint8_t* out, std::size_t n)
{
    // AVX2 has no 3-input logic instruction, so this path uses the ANF S-boxes built from and and
    // xor.
    avx2::DecryptBlocks<avx2::AnfSboxes>(keys, in, out, n);
}

__attribute__((target("avx2,avx512f,avx512vl"))) void DecryptBlocksAvx512(
    const std::uint32_t* keys, const std::uint8_t* in, std::uint8_t* out, std::size_t n)
{
    avx512::DecryptBlocks<avx512::TernarySboxes>(keys, in, out, n);
}

__attribute__((target("avx2,avx512f,avx512vl"))) void EncryptBlockAvx512(
    const std::uint32_t* keys, const std::uint8_t* in, std::uint8_t* out)
{
    avx512::OneBlock<false>(keys, in, out);
}

__attribute__((target("avx2,avx512f,avx512vl"))) void EncryptCBCAvx512(
    const std::uint32_t* keys, const std::uint8_t* in, std::uint8_t* out, std::size_t n, std::uint8_t* chain)
{
    avx512::EncryptCBC(keys, in, out, n, chain);
}

__attribute__((target("avx2,avx512f,avx512vl"))) void DecryptBlockAvx512(
    const std::uint32_t* keys, const std::uint8_t* in, std::uint8_t* out)
{
    avx512::OneBlock<true>(keys, in, out);
}

} // namespace vantry::crypto::serpent_simd

#else

namespace vantry::crypto::serpent_simd {

// Without x86 both checks return false, so BestInstructions picks Portable, SetInstructions cannot
// raise it, and TDCP_serpent never reaches the empty functions below.
bool Avx2Available()
{
    return false;
}
bool Avx512Available()
{
    return false;
}
void DecryptBlocksAvx2(const std::uint32_t*, const std::uint8_t*, std::uint8_t*, std::size_t)
{
}
void DecryptBlocksAvx512(const std::uint32_t*, const std::uint8_t*, std::uint8_t*, std::size_t)
{
}
void EncryptBlockAvx512(const std::uint32_t*, const std::uint8_t*, std::uint8_t*)
{
}
void DecryptBlockAvx512(const std::uint32_t*, const std::uint8_t*, std::uint8_t*)
{
}

} // namespace vantry::crypto::serpent_simd

#endif
