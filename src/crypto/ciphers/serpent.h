#pragma once

#include "crypto/framework/dcp_blockcipher.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace vantry::crypto {

// Serpent in its bitsliced form, blocks and keys read as little-endian words.
// Keys shorter than 256 bits get Serpent's padding: a 1 bit right after the key.
// Uses vector instructions where the processor has them.
class TDCP_serpent final : public TDCP_blockcipher128<TDCP_serpent> {
public:
    static constexpr int kId = 26;
    static constexpr int kMaxKeySize = 256;
    static std::u16string AlgorithmName() { return u"Serpent"; }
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

    // The code paths, each giving the same results.
    enum class Instructions { Portable, Avx2, Avx512 };
    static Instructions BestInstructions();

    TDCP_serpent();
    ~TDCP_serpent() override;

    int GetId() const override { return kId; }
    std::u16string GetAlgorithm() const override { return AlgorithmName(); }
    int GetMaxKeySize() const override { return kMaxKeySize; }
    bool SelfTest() override;
    void Burn() override;

    // The best available path by default; a request above it gets the best.
    void SetInstructions(Instructions Wanted);
    Instructions GetInstructions() const { return fInstructions; }

    void EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const;
    void DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const;
    void EncryptBlocksCBC(
        const std::uint8_t* in, std::uint8_t* out, std::size_t n, std::uint8_t* chain) const;
    void DecryptBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t n) const;

protected:
    void ExpandKey(const void* Key, std::uint32_t Size) override;

private:
    // The 33 round keys of four words each.
    std::uint32_t fRoundKeys[33 * 4] = {};
    Instructions fInstructions = Instructions::Portable;
};

} // namespace vantry::crypto
