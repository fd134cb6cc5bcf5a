#pragma once

#include "crypto/framework/dcp_blockcipher.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace vantry::crypto {

// The TEA structure (32 cycles, big-endian words) with this library's own round
// function, which differs from the published TEA; stored files depend on it.
class TDCP_tea final : public TDCP_blockcipher64<TDCP_tea> {
public:
    static constexpr int kId = 25;
    static constexpr int kMaxKeySize = 128;
    static std::u16string AlgorithmName() { return u"Tea"; }
    static std::unique_ptr<TDCP_cipher> Create();

    // TEA has no stored vector: the test passes when encryption changes the block
    // and decryption restores it.
    static bool RunSelfTest(const std::uint8_t (&Key)[16], const std::uint8_t (&Block)[8]);

    TDCP_tea();
    ~TDCP_tea() override;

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
    void EncryptWords(std::uint32_t& y, std::uint32_t& z) const;

    std::uint32_t fKey[4] = {};
};

} // namespace vantry::crypto
