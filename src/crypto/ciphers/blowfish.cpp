/*
 * Provides Blowfish's registration hooks and its key schedule. Create returns a fresh, unkeyed
 * instance. KnownAnswers and RunSelfTest feed the shared known-answer check. The constructor and
 * destructor both call Burn, so the tables are zero before keying and after use. ExpandKey resets
 * the P-array and S-boxes to their initial values, mixes the key into P, and then overwrites every
 * table entry with successive encryptions, which the block functions later read.
 */
#include "blowfish.h"

#include "blowfish_tables.h"

namespace vantry::crypto {

namespace {

// Published vectors of the definition's author (key; plaintext; ciphertext).
constexpr KnownAnswer64 kKnownAnswers[] = {
    { "0000000000000000", "0000000000000000", "4ef997456198dd78" },
    { "ffffffffffffffff", "ffffffffffffffff", "51866fd5b85ecb8a" },
    { "3000000000000000", "1000000000000001", "7d856f9a613063f2" },
    { "0123456789abcdef", "1111111111111111", "61f9c3802281b096" },
    { "fedcba9876543210", "0123456789abcdef", "0aceab0fc6a0a28d" },
    { "f0e1d2c3b4a5968778695a4b3c2d1e0f0011223344556677", "fedcba9876543210", "05044b62fa52d080" },
};

} // namespace

std::unique_ptr<TDCP_cipher> TDCP_blowfish::Create()
{
    return std::make_unique<TDCP_blowfish>();
}

std::span<const KnownAnswer64> TDCP_blowfish::KnownAnswers()
{
    return kKnownAnswers;
}

bool TDCP_blowfish::RunSelfTest(std::span<const KnownAnswer64> vectors)
{
    return RunKnownAnswers<TDCP_blowfish>(vectors);
}

TDCP_blowfish::TDCP_blowfish()
{
    Burn();
}

TDCP_blowfish::~TDCP_blowfish()
{
    Burn();
}

void TDCP_blowfish::Burn()
{
    cipher64::SecureWipe(P_, sizeof(P_));
    cipher64::SecureWipe(S_, sizeof(S_));
    TDCP_blockcipher64<TDCP_blowfish>::Burn();
}

void TDCP_blowfish::ExpandKey(const void* Key, std::uint32_t Size)
{
    const auto* key = static_cast<const std::uint8_t*>(Key);
    // Size is in bits and is truncated to whole bytes, so 12 bits gives a length of one byte.
    const std::size_t length = Size / 8;
    std::memcpy(P_, blowfish::kInitialP, sizeof(P_));
    std::memcpy(S_, blowfish::kInitialS, sizeof(S_));
    // A 4-bit key has no whole byte: the initial tables stay unkeyed.
    if (length > 0) {
        std::size_t j = 0;
        for (std::uint32_t& p : P_) {
            std::uint32_t word = 0;
            for (int k = 0; k < 4; ++k) {
                // The key is read cyclically, four bytes per P word, big-endian. A 5-byte key
                // k0..k4 gives P[0] ^= k0k1k2k3 and P[1] ^= k4k0k1k2.
                word = word << 8 | key[j];
                j = j + 1 == length ? 0 : j + 1;
            }
            p ^= word;
        }
    }
    // l and r start as the zero block and carry over between encryptions. Each of the 9 P pairs
    // and 128 pairs per S-box (521 encryptions in all) therefore depends on every entry replaced
    // before it, so reordering these loops changes the schedule.
    std::uint32_t l = 0, r = 0;
    for (std::size_t i = 0; i < 18; i += 2) {
        EncryptWords(l, r);
        P_[i] = l;
        P_[i + 1] = r;
    }
    for (auto& box : S_) {
        for (std::size_t i = 0; i < 256; i += 2) {
            EncryptWords(l, r);
            box[i] = l;
            box[i + 1] = r;
        }
    }
}

} // namespace vantry::crypto
