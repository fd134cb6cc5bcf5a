#include "sha512_compress.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

// Everything below is compiled for the named instruction sets and only reached
// after the processor was found to support them. Nothing here may be shared with
// other files (no inline functions or templates with external linkage), so that
// no code for these instruction sets can stand in for portable code.

// Two schedule words of both blocks (pair P) from the previous sixteen, kept in w[].
#define VANTRY_SHA512_SCHEDULE(P)                                                                            \
    do {                                                                                                     \
        const __m256i w15 = _mm256_alignr_epi8(w[((P)-7) % 8], w[((P)-8) % 8], 8);                           \
        const __m256i w7 = _mm256_alignr_epi8(w[((P)-3) % 8], w[((P)-4) % 8], 8);                            \
        const __m256i w2 = w[((P)-1) % 8];                                                                   \
        const __m256i s0 = VANTRY_SHA512_VXOR3(                                                              \
            VANTRY_SHA512_VROTR(w15, 1), VANTRY_SHA512_VROTR(w15, 8), _mm256_srli_epi64(w15, 7));            \
        const __m256i s1 = VANTRY_SHA512_VXOR3(                                                              \
            VANTRY_SHA512_VROTR(w2, 19), VANTRY_SHA512_VROTR(w2, 61), _mm256_srli_epi64(w2, 6));             \
        w[(P) % 8] = _mm256_add_epi64(_mm256_add_epi64(w[(P) % 8], s0), _mm256_add_epi64(w7, s1));           \
        VANTRY_SHA512_STORE_WK(P);                                                                           \
    } while (false)

// Adds the constants for words 2P and 2P+1 to pair P and stores the sum at wk[4P]. The constants
// are broadcast to both lanes because both blocks share them. The aligned store and load need wk
// 32-byte aligned and kSha512K 16-byte aligned. In the schedule step above, w[] is a ring of eight
// pairs. For P = 8, w[0] still holds words 0 and 1 (t-16 and t-15 for t = 16), aligning pairs 1
// and 0 gives words 1 and 2, aligning pairs 5 and 4 gives 9 and 10, and pair 7 holds 14 and 15.
// The align works within each lane, so the blocks never mix. P below 8 gives a negative index.
#define VANTRY_SHA512_STORE_WK(P)                                                                            \
    _mm256_store_si256(reinterpret_cast<__m256i*>(wk + 4 * (P)),                                             \
        _mm256_add_epi64(w[(P) % 8],                                                                         \
            _mm256_broadcastsi128_si256(                                                                     \
                _mm_load_si128(reinterpret_cast<const __m128i*>(kSha512K + 2 * (P))))))

// Valid for n from 1 to 63, since n = 0 would shift by 64. The rounds use only 14, 18, 41, 28, 34
// and 39.
#define VANTRY_ROTR64(x, n) (((x) >> (n)) | ((x) << (64 - (n))))

// One round; bc carries b ^ c from the round before, so Maj costs three operations.
#define VANTRY_SHA512_ROUND(a, b, c, d, e, f, g, h, x)                                                       \
    do {                                                                                                     \
        const std::uint64_t t1 = ((h + (x)) + ((e & f) + (~e & g)))                                          \
            + (VANTRY_ROTR64(e, 14) ^ VANTRY_ROTR64(e, 18) ^ VANTRY_ROTR64(e, 41));                          \
        const std::uint64_t ab = a ^ b;                                                                      \
        const std::uint64_t t2                                                                               \
            = (VANTRY_ROTR64(a, 28) ^ VANTRY_ROTR64(a, 34) ^ VANTRY_ROTR64(a, 39)) + (b ^ (ab & bc));        \
        bc = ab;                                                                                             \
        d += t1;                                                                                             \
        h = t1 + t2;                                                                                         \
    } while (false)

// Rounds i .. i+7 of the block whose words sit at offset off (0 or 2) of each pair.
#define VANTRY_SHA512_ROUNDS8(i, off)                                                                        \
    VANTRY_SHA512_ROUND(a, b, c, d, e, f, g, h, wkp[2 * (i) + (off)]);                                       \
    VANTRY_SHA512_ROUND(h, a, b, c, d, e, f, g, wkp[2 * (i) + (off) + 1]);                                   \
    VANTRY_SHA512_ROUND(g, h, a, b, c, d, e, f, wkp[2 * (i) + (off) + 4]);                                   \
    VANTRY_SHA512_ROUND(f, g, h, a, b, c, d, e, wkp[2 * (i) + (off) + 5]);                                   \
    VANTRY_SHA512_ROUND(e, f, g, h, a, b, c, d, wkp[2 * (i) + (off) + 8]);                                   \
    VANTRY_SHA512_ROUND(d, e, f, g, h, a, b, c, wkp[2 * (i) + (off) + 9]);                                   \
    VANTRY_SHA512_ROUND(c, d, e, f, g, h, a, b, wkp[2 * (i) + (off) + 12]);                                  \
    VANTRY_SHA512_ROUND(b, c, d, e, f, g, h, a, wkp[2 * (i) + (off) + 13])

// Sets bc = b ^ c before the first round, as the round macro above needs. Each round's b and c are
// the previous round's a and b, so this round's a ^ b is the next round's b ^ c, and Maj is then b
// ^ ((a ^ b) & (b ^ c)). Ch adds (e & f) and (~e & g), which share no set bits, so the sum equals
// their OR. ROUNDS8 rotates the argument order instead of moving eight values each round. Each
// round writes the new a into the variable passed as h, and after eight rounds every name is back
// in place.
#define VANTRY_SHA512_LOAD_STATE                                                                             \
    std::uint64_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4], f = state[5],        \
                  g = state[6], h = state[7];                                                                \
    std::uint64_t bc = b ^ c;

// Feed-forward after a block's last round. It is correct only after a whole number of ROUNDS8
// groups, when a to h again name the right values.
#define VANTRY_SHA512_ADD_STATE                                                                              \
    state[0] += a;                                                                                           \
    state[1] += b;                                                                                           \
    state[2] += c;                                                                                           \
    state[3] += d;                                                                                           \
    state[4] += e;                                                                                           \
    state[5] += f;                                                                                           \
    state[6] += g;                                                                                           \
    state[7] += h;

namespace vantry::crypto::hashing {

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,bmi2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,bmi2")
#endif

// AVX2 form: each rotate is two shifts and an OR, and the three-way XOR is two XORs.
#define VANTRY_SHA512_FUNCTION Sha512CompressAvx2
#define VANTRY_SHA512_VROTR(x, n) _mm256_or_si256(_mm256_srli_epi64(x, n), _mm256_slli_epi64(x, 64 - (n)))
#define VANTRY_SHA512_VXOR3(x, y, z) _mm256_xor_si256(_mm256_xor_si256(x, y), z)
#include "sha512_compress_avx.inc"
#undef VANTRY_SHA512_FUNCTION
#undef VANTRY_SHA512_VROTR
#undef VANTRY_SHA512_VXOR3

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,bmi2,avx512f,avx512vl"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,bmi2,avx512f,avx512vl")
#endif

// AVX-512 form (VL supplies the 256-bit variants): one rotate instruction, and one ternary-logic
// instruction computing the same three-way XOR as the AVX2 form.
#define VANTRY_SHA512_FUNCTION Sha512CompressAvx512
#define VANTRY_SHA512_VROTR(x, n) _mm256_ror_epi64(x, n)
#define VANTRY_SHA512_VXOR3(x, y, z) _mm256_ternarylogic_epi64(x, y, z, 0x96)
#include "sha512_compress_avx.inc"
#undef VANTRY_SHA512_FUNCTION
#undef VANTRY_SHA512_VROTR
#undef VANTRY_SHA512_VXOR3

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

} // namespace vantry::crypto::hashing

#else

namespace vantry::crypto::hashing {

// Never selected on processors without these instruction sets.
void Sha512CompressAvx2(std::uint64_t* state, const std::uint8_t* data, std::size_t blocks)
{
    // Forwards unchanged, so state ends exactly as the portable routine leaves it.
    Sha512CompressPortable(state, data, blocks);
}

void Sha512CompressAvx512(std::uint64_t* state, const std::uint8_t* data, std::size_t blocks)
{
    Sha512CompressPortable(state, data, blocks);
}

} // namespace vantry::crypto::hashing

#endif
