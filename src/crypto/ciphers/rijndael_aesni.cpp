#include "rijndael_aesni.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#define VANTRY_AESNI __attribute__((target("aes,sse4.1")))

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
    // Round keys stay in registers; the chain only waits for the AES rounds.
    __m128i k[R + 1];
#pragma GCC unroll 15
    for (int i = 0; i <= R; ++i)
        k[i] = Load(keys + 16 * i);
    __m128i c = Load(chain);
    for (std::size_t b = 0; b < n; ++b) {
        __m128i x = _mm_xor_si128(Load(in + 16 * b), k[0]);
        x = _mm_xor_si128(x, c);
#pragma GCC unroll 15
        for (int i = 1; i < R; ++i)
            x = _mm_aesenc_si128(x, k[i]);
        c = _mm_aesenclast_si128(x, k[R]);
        Store(out + 16 * b, c);
    }
    Store(chain, c);
}

template <int R>
VANTRY_AESNI void DecryptRounds(
    const std::uint8_t* keys, const std::uint8_t* in, std::uint8_t* out, std::size_t n)
{
    constexpr std::size_t kWidth = 8;
    __m128i k[R + 1];
#pragma GCC unroll 15
    for (int i = 0; i <= R; ++i)
        k[i] = Load(keys + 16 * i);
    for (; n >= kWidth; n -= kWidth, in += 16 * kWidth, out += 16 * kWidth) {
        __m128i x[kWidth];
#pragma GCC unroll 8
        for (std::size_t j = 0; j < kWidth; ++j)
            x[j] = _mm_xor_si128(Load(in + 16 * j), k[0]);
#pragma GCC unroll 15
        for (int i = 1; i < R; ++i) {
#pragma GCC unroll 8
            for (std::size_t j = 0; j < kWidth; ++j)
                x[j] = _mm_aesdec_si128(x[j], k[i]);
        }
#pragma GCC unroll 8
        for (std::size_t j = 0; j < kWidth; ++j)
            Store(out + 16 * j, _mm_aesdeclast_si128(x[j], k[R]));
    }
    for (; n > 0; --n, in += 16, out += 16) {
        __m128i x = _mm_xor_si128(Load(in), k[0]);
#pragma GCC unroll 15
        for (int i = 1; i < R; ++i)
            x = _mm_aesdec_si128(x, k[i]);
        Store(out, _mm_aesdeclast_si128(x, k[R]));
    }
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

void DecryptBlocks(
    const std::uint8_t* keys, int rounds, const std::uint8_t* in, std::uint8_t* out, std::size_t n)
{
    switch (rounds) {
    case 10:
        DecryptRounds<10>(keys, in, out, n);
        break;
    case 12:
        DecryptRounds<12>(keys, in, out, n);
        break;
    default:
        DecryptRounds<14>(keys, in, out, n);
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
void DecryptBlocks(const std::uint8_t*, int, const std::uint8_t*, std::uint8_t*, std::size_t)
{
}

} // namespace vantry::crypto::rijndael_aesni

#endif
