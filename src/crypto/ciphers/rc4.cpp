#include "rc4.h"

#include "crypto/framework/dcp_errors.h"

#include <bit>
#include <cstring>
#include <utility>

namespace vantry::crypto {

namespace {

// Burn also runs from destructors, where a plain memset of a dying object may be
// optimised away; a call through a volatile pointer cannot be.
void Wipe(void* p, int value, std::size_t n)
{
    static void* (*const volatile fill)(void*, int, std::size_t) = std::memset;
    fill(p, value, n);
}

} // namespace

std::unique_ptr<TDCP_cipher> TDCP_rc4::Create()
{
    return std::make_unique<TDCP_rc4>();
}

TDCP_rc4::TDCP_rc4()
{
    Burn();
}

TDCP_rc4::~TDCP_rc4()
{
    Burn();
}

void TDCP_rc4::Init(const void* Key, std::uint32_t Size, const void* InitVector)
{
    TDCP_cipher::Init(Key, Size, InitVector);
    // A key of fewer than 8 bits has no byte; it is taken as one zero byte.
    const std::uint8_t zero = 0;
    const std::uint8_t* key = Size / 8 > 0 ? static_cast<const std::uint8_t*>(Key) : &zero;
    const std::size_t length = Size / 8 > 0 ? Size / 8 : 1;
    for (std::uint32_t i = 0; i < 256; ++i)
        fState[i] = i;
    std::uint32_t j = 0;
    for (std::size_t i = 0; i < 256; ++i) {
        j = (j + fState[i] + key[i % length]) & 0xFF;
        std::swap(fState[i], fState[j]);
    }
    std::memcpy(fSavedState, fState, sizeof(fState));
}

void TDCP_rc4::Burn()
{
    Wipe(fState, 0xFF, sizeof(fState));
    Wipe(fSavedState, 0xFF, sizeof(fSavedState));
    TDCP_cipher::Burn();
}

void TDCP_rc4::Reset()
{
    if (fInitialized)
        std::memcpy(fState, fSavedState, sizeof(fState));
}

void TDCP_rc4::Encrypt(const void* Indata, void* Outdata, std::uint32_t Size)
{
    if (!fInitialized)
        throw EDCP_cipher(kCipherNotInitialized);
    const std::uint8_t* in = static_cast<const std::uint8_t*>(Indata);
    std::uint8_t* out = static_cast<std::uint8_t*>(Outdata);
    // A local copy of the permutation cannot alias the data, so the compiler keeps
    // the loop tight; eight key stream bytes are gathered and xored as one word.
    std::uint32_t s[256];
    std::memcpy(s, fState, sizeof(s));
    std::uint32_t i = 0;
    std::uint32_t j = 0;
    auto next = [&] {
        i = (i + 1) & 0xFF;
        const std::uint32_t t = s[i];
        j = (j + t) & 0xFF;
        const std::uint32_t u = s[j];
        s[i] = u;
        s[j] = t;
        return s[(t + u) & 0xFF];
    };
    std::uint32_t n = 0;
    for (; n + 8 <= Size; n += 8) {
        std::uint64_t stream = 0;
        for (int b = 0; b < 8; ++b)
            stream |= static_cast<std::uint64_t>(next()) << (8 * b);
        std::uint64_t word;
        std::memcpy(&word, in + n, 8);
        if constexpr (std::endian::native == std::endian::big)
            word = __builtin_bswap64(word);
        word ^= stream;
        if constexpr (std::endian::native == std::endian::big)
            word = __builtin_bswap64(word);
        std::memcpy(out + n, &word, 8);
    }
    for (; n < Size; ++n)
        out[n] = static_cast<std::uint8_t>(in[n] ^ next());
    std::memcpy(fState, s, sizeof(s));
    Wipe(s, 0, sizeof(s));
}

void TDCP_rc4::Decrypt(const void* Indata, void* Outdata, std::uint32_t Size)
{
    Encrypt(Indata, Outdata, Size);
}

bool TDCP_rc4::SelfTest()
{
    // The first call after keying is standard RC4; the RFC 6229 stream for the
    // 40-bit key 0102030405 begins b2 39 63 05 f0 3d c0 27.
    static constexpr std::uint8_t kKey[5] = { 0x01, 0x02, 0x03, 0x04, 0x05 };
    static constexpr std::uint8_t kStream[8] = { 0xb2, 0x39, 0x63, 0x05, 0xf0, 0x3d, 0xc0, 0x27 };
    TDCP_rc4 cipher;
    cipher.Init(kKey, 40, nullptr);
    std::uint8_t data[8] = {};
    cipher.Encrypt(data, data, sizeof(data));
    if (std::memcmp(data, kStream, sizeof(data)) != 0)
        return false;
    cipher.Reset();
    cipher.Decrypt(data, data, sizeof(data));
    for (std::uint8_t b : data)
        if (b != 0)
            return false;
    return true;
}

} // namespace vantry::crypto
