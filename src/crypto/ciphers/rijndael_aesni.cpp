#include "rijndael_aesni.h"

#if defined(__x86_64__) || defined(__i386__)

#include <cpuid.h>
#include <immintrin.h>

#define VANTRY_AESNI __attribute__((target("aes,sse4.1")))
#define VANTRY_VAES512 __attribute__((target("aes,sse4.1,avx2,avx512f,vaes")))

namespace vantry::crypto::rijndael_aesni {

namespace {

VANTRY_AESNI inline __m128i Load(const std::uint8_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

VANTRY_AESNI inline void Store(std::uint8_t* p, __m128i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

template <int R>
VANTRY_AESNI void EncryptCBCRounds(
    const std::uint8_t* keys, const std::uint8_t* in, std::uint8_t* out, std::size_t n, std::uint8_t* chain)
{
    // Round keys stay in registers. The first round key is folded into the last one
    // (AESENCLAST ends with an xor), so between two blocks the chain waits for one
    // xor only: x = P ^ (C ^ k0), with C ^ k0 = AESENCLAST(x', k_last ^ k0).
    __m128i k[R + 1];
#pragma GCC unroll 15
    for (int i = 0; i <= R; ++i)
        k[i] = Load(keys + 16 * i);
    const __m128i lastAndFirst = _mm_xor_si128(k[R], k[0]);
    __m128i e = _mm_xor_si128(Load(chain), k[0]);
    for (std::size_t b = 0; b < n; ++b) {
        __m128i x = _mm_xor_si128(Load(in + 16 * b), e);
#pragma GCC unroll 15
        for (int i = 1; i < R; ++i)
            x = _mm_aesenc_si128(x, k[i]);
        e = _mm_aesenclast_si128(x, lastAndFirst);
        Store(out + 16 * b, _mm_xor_si128(e, k[0]));
    }
    Store(chain, _mm_xor_si128(e, k[0]));
}

template <int R>
VANTRY_AESNI void DecryptCBCRounds(
    const std::uint8_t* keys, const std::uint8_t* in, std::uint8_t* out, std::size_t n, std::uint8_t* chain)
{
    // Eight blocks at a time; the ciphertext stays in registers for the chaining,
    // so the output may overwrite the input.
    constexpr std::size_t kWidth = 8;
    __m128i c = Load(chain);
    for (; n >= kWidth; n -= kWidth, in += 16 * kWidth, out += 16 * kWidth) {
        __m128i ct[kWidth], x[kWidth];
        const __m128i k0 = Load(keys);
#pragma GCC unroll 8
        for (std::size_t j = 0; j < kWidth; ++j) {
            ct[j] = Load(in + 16 * j);
            x[j] = _mm_xor_si128(ct[j], k0);
        }
#pragma GCC unroll 15
        for (int i = 1; i < R; ++i) {
            const __m128i k = Load(keys + 16 * i);
#pragma GCC unroll 8
            for (std::size_t j = 0; j < kWidth; ++j)
                x[j] = _mm_aesdec_si128(x[j], k);
        }
        const __m128i kr = Load(keys + 16 * R);
        Store(out, _mm_xor_si128(_mm_aesdeclast_si128(x[0], kr), c));
#pragma GCC unroll 8
        for (std::size_t j = 1; j < kWidth; ++j)
            Store(out + 16 * j, _mm_xor_si128(_mm_aesdeclast_si128(x[j], kr), ct[j - 1]));
        c = ct[kWidth - 1];
    }
    for (; n > 0; --n, in += 16, out += 16) {
        const __m128i ct = Load(in);
        __m128i x = _mm_xor_si128(ct, Load(keys));
#pragma GCC unroll 15
        for (int i = 1; i < R; ++i)
            x = _mm_aesdec_si128(x, Load(keys + 16 * i));
        Store(out, _mm_xor_si128(_mm_aesdeclast_si128(x, Load(keys + 16 * R)), c));
        c = ct;
    }
    Store(chain, c);
}

// GCC 12 warns about the uninitialised pass-through operand inside some unmasked
// AVX-512 intrinsics; their masked forms with every lane selected avoid it.

// A round key in all four 128-bit lanes.
VANTRY_VAES512 inline __m512i Broadcast(const std::uint8_t* p)
{
    return _mm512_maskz_broadcast_i32x4(static_cast<__mmask16>(0xFFFF), Load(p));
}

// Eight blocks as two 512-bit registers of four blocks each.
template <int R>
VANTRY_VAES512 void DecryptCBCRoundsWide(
    const std::uint8_t* keys, const std::uint8_t* in, std::uint8_t* out, std::size_t n, std::uint8_t* chain)
{
    // prev holds the ciphertext block before the group in its last lane.
    __m512i prev = Broadcast(chain);
    for (; n >= 8; n -= 8, in += 128, out += 128) {
        const __m512i a = _mm512_loadu_si512(in);
        const __m512i b = _mm512_loadu_si512(in + 64);
        const __m512i k0 = Broadcast(keys);
        __m512i x = _mm512_xor_si512(a, k0);
        __m512i y = _mm512_xor_si512(b, k0);
#pragma GCC unroll 15
        for (int i = 1; i < R; ++i) {
            const __m512i k = Broadcast(keys + 16 * i);
            x = _mm512_aesdec_epi128(x, k);
            y = _mm512_aesdec_epi128(y, k);
        }
        const __m512i kr = Broadcast(keys + 16 * R);
        // The blocks before each: (prev[3], a[0], a[1], a[2]) and (a[3], b[0], b[1], b[2]).
        _mm512_storeu_si512(out,
            _mm512_xor_si512(_mm512_aesdeclast_epi128(x, kr), _mm512_maskz_alignr_epi64(0xFF, a, prev, 6)));
        _mm512_storeu_si512(out + 64,
            _mm512_xor_si512(_mm512_aesdeclast_epi128(y, kr), _mm512_maskz_alignr_epi64(0xFF, b, a, 6)));
        prev = b;
    }
    Store(chain, _mm512_maskz_extracti32x4_epi32(0xF, prev, 3));
    DecryptCBCRounds<R>(keys, in, out, n, chain);
}

// VAES is read from CPUID directly (not every compiler's feature test knows it);
// the AVX-512 test also checks that the system saves the 512-bit registers.
bool WideAvailable()
{
    static const bool available = [] {
        __builtin_cpu_init();
        unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
        const bool vaes = __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) != 0 && (ecx & (1u << 9)) != 0;
        return vaes && __builtin_cpu_supports("aes") && __builtin_cpu_supports("avx512f");
    }();
    return available;
}

} // namespace

bool Available()
{
    static const bool available = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("aes") && __builtin_cpu_supports("sse4.1");
    }();
    return available;
}

VANTRY_AESNI void EncryptBlock(
    const std::uint8_t* keys, int rounds, const std::uint8_t* in, std::uint8_t* out)
{
    __m128i x = _mm_xor_si128(Load(in), Load(keys));
    for (int i = 1; i < rounds; ++i)
        x = _mm_aesenc_si128(x, Load(keys + 16 * i));
    Store(out, _mm_aesenclast_si128(x, Load(keys + 16 * rounds)));
}

VANTRY_AESNI void DecryptBlock(
    const std::uint8_t* keys, int rounds, const std::uint8_t* in, std::uint8_t* out)
{
    __m128i x = _mm_xor_si128(Load(in), Load(keys));
    for (int i = 1; i < rounds; ++i)
        x = _mm_aesdec_si128(x, Load(keys + 16 * i));
    Store(out, _mm_aesdeclast_si128(x, Load(keys + 16 * rounds)));
}

void EncryptCBC(const std::uint8_t* keys, int rounds, const std::uint8_t* in, std::uint8_t* out,
    std::size_t n, std::uint8_t* chain)
{
    switch (rounds) {
    case 10:
        EncryptCBCRounds<10>(keys, in, out, n, chain);
        break;
    case 12:
        EncryptCBCRounds<12>(keys, in, out, n, chain);
        break;
    default:
        EncryptCBCRounds<14>(keys, in, out, n, chain);
        break;
    }
}

void DecryptCBC(const std::uint8_t* keys, int rounds, const std::uint8_t* in, std::uint8_t* out,
    std::size_t n, std::uint8_t* chain)
{
    if (WideAvailable()) {
        switch (rounds) {
        case 10:
            DecryptCBCRoundsWide<10>(keys, in, out, n, chain);
            break;
        case 12:
            DecryptCBCRoundsWide<12>(keys, in, out, n, chain);
            break;
        default:
            DecryptCBCRoundsWide<14>(keys, in, out, n, chain);
            break;
        }
        return;
    }
    switch (rounds) {
    case 10:
        DecryptCBCRounds<10>(keys, in, out, n, chain);
        break;
    case 12:
        DecryptCBCRounds<12>(keys, in, out, n, chain);
        break;
    default:
        DecryptCBCRounds<14>(keys, in, out, n, chain);
        break;
    }
}

} // namespace vantry::crypto::rijndael_aesni

#else

namespace vantry::crypto::rijndael_aesni {

bool Available()
{
    return false;
}
void EncryptBlock(const std::uint8_t*, int, const std::uint8_t*, std::uint8_t*)
{
}
void DecryptBlock(const std::uint8_t*, int, const std::uint8_t*, std::uint8_t*)
{
}
void EncryptCBC(const std::uint8_t*, int, const std::uint8_t*, std::uint8_t*, std::size_t, std::uint8_t*)
{
}
void DecryptCBC(const std::uint8_t*, int, const std::uint8_t*, std::uint8_t*, std::size_t, std::uint8_t*)
{
}

} // namespace vantry::crypto::rijndael_aesni

#endif
