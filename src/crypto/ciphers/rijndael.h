#pragma once

#include "crypto/framework/dcp_blockcipher.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace vantry::crypto {

// AES (FIPS-197). Keys of any accepted size are zero-padded to 32 bytes and run as
// AES-128 (up to 16 key bytes), AES-192 (up to 24) or AES-256. Uses the processor's
// AES instructions when it has them and table code otherwise.
class TDCP_rijndael final : public TDCP_blockcipher128<TDCP_rijndael> {
public:
    static constexpr int kId = 9;
    static constexpr int kMaxKeySize = 256;
    static std::u16string AlgorithmName() { return u"Rijndael"; }
    static std::unique_ptr<TDCP_cipher> Create();

    // One known answer, in hex: key, plaintext block, ciphertext block.
    struct KnownAnswer {
        std::string_view Key;
        std::string_view Plain;
        std::string_view Cipher;
    };
    static const std::span<const KnownAnswer> kSelfTestVectors;
    // True when every vector encrypts to its ciphertext and decrypts back.
    static bool RunSelfTest(std::span<const KnownAnswer> Vectors);

    static bool HardwareAccelerationAvailable();

    TDCP_rijndael();
    ~TDCP_rijndael() override;

    int GetId() const override { return kId; }
    std::u16string GetAlgorithm() const override { return AlgorithmName(); }
    int GetMaxKeySize() const override { return kMaxKeySize; }
    bool SelfTest() override;
    void Burn() override;

    // On by default where available; off selects the table code (both give the
    // same results, so this may change at any time).
    void SetHardwareAcceleration(bool Enabled);
    bool HardwareAcceleration() const { return fUseAesNi; }
    int Rounds() const { return fRounds; }

    void EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const;
    void DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const;
    void EncryptBlocksCBC(
        const std::uint8_t* in, std::uint8_t* out, std::size_t n, std::uint8_t* chain) const;
    void DecryptBlocksCBC(
        const std::uint8_t* in, std::uint8_t* out, std::size_t n, std::uint8_t* chain) const;

protected:
    void ExpandKey(const void* Key, std::uint32_t Size) override;

private:
    static constexpr std::size_t kMaxRoundKeyBytes = 15 * 16;

    // Round keys in FIPS-197 byte order; the decryption keys are those of the
    // equivalent inverse cipher (reverse order, InvMixColumns on the inner ones).
    alignas(16) std::uint8_t fEncKeys[kMaxRoundKeyBytes] = {};
    alignas(16) std::uint8_t fDecKeys[kMaxRoundKeyBytes] = {};
    int fRounds = 0;
    bool fUseAesNi = false;
};

} // namespace vantry::crypto
