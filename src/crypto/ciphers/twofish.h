#pragma once

#include "crypto/framework/dcp_blockcipher.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace vantry::crypto {

// Twofish with fully precomputed key-dependent S-boxes. Keys are zero-padded to
// 128, 192 or 256 bits, as the definition prescribes for short keys.
class TDCP_twofish final : public TDCP_blockcipher128<TDCP_twofish> {
public:
    static constexpr int kId = 6;
    static constexpr int kMaxKeySize = 256;
    static std::u16string AlgorithmName() { return u"Twofish"; }
    static std::unique_ptr<TDCP_cipher> Create();

    // The definition's iterated test: from an all-zero key and block, 49 times
    // C := E(K, P), then K := the first KeyBits of P followed by K, and P := C.
    // Final is the 49th ciphertext in hex.
    struct IteratedAnswer {
        std::uint32_t KeyBits;
        std::string_view Final;
    };
    static const std::span<const IteratedAnswer> kSelfTestVectors;
    // True when every run ends in its ciphertext and each step decrypts back.
    static bool RunSelfTest(std::span<const IteratedAnswer> Vectors);

    TDCP_twofish();
    ~TDCP_twofish() override;

    int GetId() const override { return kId; }
    std::u16string GetAlgorithm() const override { return AlgorithmName(); }
    int GetMaxKeySize() const override { return kMaxKeySize; }
    bool SelfTest() override;
    void Burn() override;

    void EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const;
    void DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const;
    void EncryptBlocksCBC(
        const std::uint8_t* in, std::uint8_t* out, std::size_t n, std::uint8_t* chain) const;
    void DecryptBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t n) const;

protected:
    void ExpandKey(const void* Key, std::uint32_t Size) override;

private:
    void EncryptWords(std::uint32_t& w0, std::uint32_t& w1, std::uint32_t& w2, std::uint32_t& w3) const;

    // Key-dependent S-boxes combined with the MDS matrix: g(X) is the xor of
    // fSbox[j][byte j of X]. fSubkeys: input whitening, output whitening, rounds.
    std::uint32_t fSbox[4][256] = {};
    std::uint32_t fSubkeys[40] = {};
};

} // namespace vantry::crypto
