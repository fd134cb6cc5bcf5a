#pragma once

#include "crypto/framework/dcp_blockcipher.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace vantry::crypto {

// RC2 with the effective key length fixed at 1024 bits, whatever the key length.
class TDCP_rc2 final : public TDCP_blockcipher64<TDCP_rc2> {
public:
    static constexpr int kId = 1;
    static constexpr int kMaxKeySize = 1024;
    static std::u16string AlgorithmName() { return u"RC2"; }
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

    TDCP_rc2();
    ~TDCP_rc2() override;

    int GetId() const override { return kId; }
    std::u16string GetAlgorithm() const override { return AlgorithmName(); }
    int GetMaxKeySize() const override { return kMaxKeySize; }
    bool SelfTest() override;
    void Burn() override;

    void EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const;
    void DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const;
    void DecryptBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t n) const;

protected:
    void ExpandKey(const void* Key, std::uint32_t Size) override;

private:
    std::uint16_t fKey[64] = {};
};

} // namespace vantry::crypto
