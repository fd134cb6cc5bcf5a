/*
 * Provides CAST-128's key schedule and registration hooks. ExpandKey zero-pads the key into a
 * 16-byte working key and runs SixteenSubkeys twice. The first run makes the masking subkeys; the
 * second continues from the advanced working key to make the rotation subkeys, which are then cut
 * to five bits. MixZ and MixX alternately derive one 16-byte state from the other through the
 * key-schedule boxes S5 to S8, and each batch of four subkeys is read from the state just made.
 * Temporaries holding key material are wiped before return.
 */
#include "cast128.h"

#include <cstring>

namespace vantry::crypto {

namespace {

// RFC 2144, B.1: one key cut to 128, 80 and 40 bits.
constexpr KnownAnswer64 kKnownAnswers[] = {
    { "0123456712345678234567893456789a", "0123456789abcdef", "238b4fe5847e44b2" },
    { "01234567123456782345", "0123456789abcdef", "eb6a711a2c02271b" },
    { "0123456712", "0123456789abcdef", "7ac816d16e9b302e" },
};

// The key schedule's working key: sixteen bytes seen as four big-endian words.
struct KeyBytes {
    // Byte 0 is the most significant byte of word 0.
    std::uint8_t b[16];

    std::uint32_t Word(int i) const { return cipher64::LoadBE32(b + 4 * i); }
    void SetWord(int i, std::uint32_t v) { cipher64::StoreBE32(b + 4 * i, v); }
};

// S5 to S8 are the key-schedule boxes kS[4] to kS[7].
std::uint32_t S5(std::uint8_t i)
{
    return cast128::kS[4][i];
}
std::uint32_t S6(std::uint8_t i)
{
    return cast128::kS[5][i];
}
std::uint32_t S7(std::uint8_t i)
{
    return cast128::kS[6][i];
}
std::uint32_t S8(std::uint8_t i)
{
    return cast128::kS[7][i];
}

// z from x.
void MixZ(KeyBytes& z, const KeyBytes& x)
{
    const std::uint8_t* X = x.b;
    const std::uint8_t* Z = z.b;
    // The four words must be set in this order, because words 1 to 3 read bytes of z written by
    // the statements before them (word 1 reads Z[0..3], set by word 0).
    z.SetWord(0, x.Word(0) ^ S5(X[0xD]) ^ S6(X[0xF]) ^ S7(X[0xC]) ^ S8(X[0xE]) ^ S7(X[0x8]));
    z.SetWord(1, x.Word(2) ^ S5(Z[0x0]) ^ S6(Z[0x2]) ^ S7(Z[0x1]) ^ S8(Z[0x3]) ^ S8(X[0xA]));
    z.SetWord(2, x.Word(3) ^ S5(Z[0x7]) ^ S6(Z[0x6]) ^ S7(Z[0x5]) ^ S8(Z[0x4]) ^ S5(X[0x9]));
    z.SetWord(3, x.Word(1) ^ S5(Z[0xA]) ^ S6(Z[0x9]) ^ S7(Z[0xB]) ^ S8(Z[0x8]) ^ S6(X[0xB]));
}

// x from z.
void MixX(KeyBytes& x, const KeyBytes& z)
{
    const std::uint8_t* X = x.b;
    const std::uint8_t* Z = z.b;
    x.SetWord(0, z.Word(2) ^ S5(Z[0x5]) ^ S6(Z[0x7]) ^ S7(Z[0x4]) ^ S8(Z[0x6]) ^ S7(Z[0x0]));
    // The order is fixed here as well: words 1 to 3 read bytes of x already rewritten by the
    // earlier statements.
    x.SetWord(1, z.Word(0) ^ S5(X[0x0]) ^ S6(X[0x2]) ^ S7(X[0x1]) ^ S8(X[0x3]) ^ S8(Z[0x2]));
    x.SetWord(2, z.Word(1) ^ S5(X[0x7]) ^ S6(X[0x6]) ^ S7(X[0x5]) ^ S8(X[0x4]) ^ S5(Z[0x1]));
    x.SetWord(3, z.Word(3) ^ S5(X[0xA]) ^ S6(X[0x9]) ^ S7(X[0xB]) ^ S8(X[0x8]) ^ S6(Z[0x3]));
}

// Sixteen subkey words K1..K16 from the running key x (which it advances).
void SixteenSubkeys(KeyBytes& x, std::uint32_t* k)
{
    // Four steps, each making four subkeys: z from x, x from z, z again, then x again. x is left
    // advanced by two steps, so a second call carries the schedule on.
    KeyBytes z;
    MixZ(z, x);
    const std::uint8_t* Z = z.b;
    k[0] = S5(Z[0x8]) ^ S6(Z[0x9]) ^ S7(Z[0x7]) ^ S8(Z[0x6]) ^ S5(Z[0x2]);
    k[1] = S5(Z[0xA]) ^ S6(Z[0xB]) ^ S7(Z[0x5]) ^ S8(Z[0x4]) ^ S6(Z[0x6]);
    k[2] = S5(Z[0xC]) ^ S6(Z[0xD]) ^ S7(Z[0x3]) ^ S8(Z[0x2]) ^ S7(Z[0x9]);
    k[3] = S5(Z[0xE]) ^ S6(Z[0xF]) ^ S7(Z[0x1]) ^ S8(Z[0x0]) ^ S8(Z[0xC]);
    MixX(x, z);
    const std::uint8_t* X = x.b;
    k[4] = S5(X[0x3]) ^ S6(X[0x2]) ^ S7(X[0xC]) ^ S8(X[0xD]) ^ S5(X[0x8]);
    k[5] = S5(X[0x1]) ^ S6(X[0x0]) ^ S7(X[0xE]) ^ S8(X[0xF]) ^ S6(X[0xD]);
    k[6] = S5(X[0x7]) ^ S6(X[0x6]) ^ S7(X[0x8]) ^ S8(X[0x9]) ^ S7(X[0x3]);
    k[7] = S5(X[0x5]) ^ S6(X[0x4]) ^ S7(X[0xA]) ^ S8(X[0xB]) ^ S8(X[0x7]);
    MixZ(z, x);
    k[8] = S5(Z[0x3]) ^ S6(Z[0x2]) ^ S7(Z[0xC]) ^ S8(Z[0xD]) ^ S5(Z[0x9]);
    k[9] = S5(Z[0x1]) ^ S6(Z[0x0]) ^ S7(Z[0xE]) ^ S8(Z[0xF]) ^ S6(Z[0xC]);
    k[10] = S5(Z[0x7]) ^ S6(Z[0x6]) ^ S7(Z[0x8]) ^ S8(Z[0x9]) ^ S7(Z[0x2]);
    k[11] = S5(Z[0x5]) ^ S6(Z[0x4]) ^ S7(Z[0xA]) ^ S8(Z[0xB]) ^ S8(Z[0x6]);
    MixX(x, z);
    k[12] = S5(X[0x8]) ^ S6(X[0x9]) ^ S7(X[0x7]) ^ S8(X[0x6]) ^ S5(X[0x3]);
    k[13] = S5(X[0xA]) ^ S6(X[0xB]) ^ S7(X[0x5]) ^ S8(X[0x4]) ^ S6(X[0x7]);
    k[14] = S5(X[0xC]) ^ S6(X[0xD]) ^ S7(X[0x3]) ^ S8(X[0x2]) ^ S7(X[0x8]);
    k[15] = S5(X[0xE]) ^ S6(X[0xF]) ^ S7(X[0x1]) ^ S8(X[0x0]) ^ S8(X[0xD]);
    // z holds key-derived bytes, so it is wiped before going out of scope.
    cipher64::SecureWipe(&z, sizeof(z));
}

} // namespace

std::unique_ptr<TDCP_cipher> TDCP_cast128::Create()
{
    return std::make_unique<TDCP_cast128>();
}

std::span<const KnownAnswer64> TDCP_cast128::KnownAnswers()
{
    return kKnownAnswers;
}

bool TDCP_cast128::RunSelfTest(std::span<const KnownAnswer64> vectors)
{
    return RunKnownAnswers<TDCP_cast128>(vectors);
}

TDCP_cast128::TDCP_cast128()
{
    Burn();
}

TDCP_cast128::~TDCP_cast128()
{
    Burn();
}

void TDCP_cast128::Burn()
{
    cipher64::SecureWipe(fMask, sizeof(fMask));
    cipher64::SecureWipe(fRotate, sizeof(fRotate));
    // Burn also restores the default round count along with zeroing the subkeys.
    fRounds = 16;
    TDCP_blockcipher64<TDCP_cast128>::Burn();
}

void TDCP_cast128::ExpandKey(const void* Key, std::uint32_t Size)
{
    // Size is in bits. A key shorter than 16 bytes leaves the rest of x zero.
    const std::size_t length = Size / 8;
    KeyBytes x {};
    if (length > 0)
        std::memcpy(x.b, Key, length);
    // 10 bytes is 80 bits, so the 80-bit and 40-bit vectors get 12 rounds and the 128-bit one gets
    // 16.
    fRounds = length <= 10 ? 12 : 16;
    SixteenSubkeys(x, fMask);
    // This call must follow the fMask call, since it starts from x as that call left it.
    SixteenSubkeys(x, fRotate);
    // Only five bits are kept, so each rotation count is 0 to 31.
    for (std::uint32_t& r : fRotate)
        r &= 0x1F;
    cipher64::SecureWipe(&x, sizeof(x));
}

} // namespace vantry::crypto
