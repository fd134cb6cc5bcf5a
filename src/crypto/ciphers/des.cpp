/*
 * Provides the key setup and registration hooks for DES and Triple DES. Each ExpandKey copies the
 * key into a zeroed buffer and builds the encryption and decryption round-key schedules with
 * des::KeySchedule into fEncKeys and fDecKeys. It then wipes its copy of the key. Constructors and
 * destructors call Burn, so the schedules are zero before keying and after use.
 */
#include "des.h"

#include <cstring>

namespace vantry::crypto {

namespace {

// FIPS 46-3 worked example, FIPS 81 example and two vectors of NBS SP 500-20.
constexpr KnownAnswer64 kDesAnswers[] = {
    { "133457799bbcdff1", "0123456789abcdef", "85e813540f0ab405" },
    { "0123456789abcdef", "4e6f772069732074", "3fa40e8a984d4815" },
    { "0e329232ea6d0d73", "8787878787878787", "0000000000000000" },
    { "0101010101010101", "8000000000000000", "95f8a5e5dd31d900" },
};

// NIST SP 800-67 example (three keys) and keys that reduce to single DES
// (K1 = K2 = K3).
constexpr KnownAnswer64 kTripleDesAnswers[] = {
    { "0123456789abcdef23456789abcdef01456789abcdef0123", "5468652071756663", "a826fd8ce53b855f" },
    { "010101010101010101010101010101010101010101010101", "8000000000000000", "95f8a5e5dd31d900" },
    { "133457799bbcdff1133457799bbcdff1133457799bbcdff1", "0123456789abcdef", "85e813540f0ab405" },
};

} // namespace

std::unique_ptr<TDCP_cipher> TDCP_des::Create()
{
    return std::make_unique<TDCP_des>();
}

std::span<const KnownAnswer64> TDCP_des::KnownAnswers()
{
    return kDesAnswers;
}

bool TDCP_des::RunSelfTest(std::span<const KnownAnswer64> vectors)
{
    return RunKnownAnswers<TDCP_des>(vectors);
}

TDCP_des::TDCP_des()
{
    Burn();
}

TDCP_des::~TDCP_des()
{
    Burn();
}

void TDCP_des::ExpandKey(const void* Key, std::uint32_t Size)
{
    std::uint8_t key[8] = {};
    // Size is in bits and is copied as whole bytes.
    if (Size >= 8)
        std::memcpy(key, Key, Size / 8);
    des::KeySchedule(key, false, fEncKeys);
    // The decryption schedule holds the same subkeys in reverse slot order.
    des::KeySchedule(key, true, fDecKeys);
    cipher64::SecureWipe(key, sizeof(key));
}

std::unique_ptr<TDCP_cipher> TDCP_3des::Create()
{
    return std::make_unique<TDCP_3des>();
}

std::span<const KnownAnswer64> TDCP_3des::KnownAnswers()
{
    return kTripleDesAnswers;
}

bool TDCP_3des::RunSelfTest(std::span<const KnownAnswer64> vectors)
{
    return RunKnownAnswers<TDCP_3des>(vectors);
}

TDCP_3des::TDCP_3des()
{
    Burn();
}

TDCP_3des::~TDCP_3des()
{
    Burn();
}

void TDCP_3des::ExpandKey(const void* Key, std::uint32_t Size)
{
    std::uint8_t key[24] = {};
    if (Size >= 8)
        std::memcpy(key, Key, Size / 8);
    // This is the two-key form. With Size = 128, bytes 0 to 15 are K1 and K2, and K1 is copied to
    // bytes 16 to 23 as K3.
    if (Size <= 128)
        std::memcpy(key + 16, key, 8);
    const std::uint8_t* k1 = key;
    const std::uint8_t* k2 = key + 8;
    const std::uint8_t* k3 = key + 16;
    // Encryption runs K1 forward, K2 reversed and K3 forward, which gives encrypt-decrypt-encrypt.
    // The decryption schedule undoes this in the opposite order: K3 reversed, K2 forward, K1
    // reversed. With K1 = K2 = K3 the first two passes cancel, which is why the last two
    // triple-DES vectors match single-DES answers.
    des::KeySchedule(k1, false, fEncKeys);
    des::KeySchedule(k2, true, fEncKeys + 32);
    des::KeySchedule(k3, false, fEncKeys + 64);
    des::KeySchedule(k3, true, fDecKeys);
    des::KeySchedule(k2, false, fDecKeys + 32);
    des::KeySchedule(k1, true, fDecKeys + 64);
    cipher64::SecureWipe(key, sizeof(key));
}

} // namespace vantry::crypto
