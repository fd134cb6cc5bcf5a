#pragma once

#include "crypto/framework/dcp_cipher.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vantry::crypto {

// RC4 whose byte indices i and j restart at every Encrypt/Decrypt call while the
// permutation carries over: output therefore depends on how a message is split
// into calls, and stored files depend on the 8192-byte chunking of the streams.
class TDCP_rc4 final : public TDCP_cipher {
public:
    static constexpr int kId = 19;
    static constexpr int kMaxKeySize = 2048;
    static std::u16string AlgorithmName() { return u"RC4"; }
    static std::unique_ptr<TDCP_cipher> Create();

    TDCP_rc4();
    ~TDCP_rc4() override;

    int GetId() const override { return kId; }
    std::u16string GetAlgorithm() const override { return AlgorithmName(); }
    int GetMaxKeySize() const override { return kMaxKeySize; }
    bool SelfTest() override;

    void Init(const void* Key, std::uint32_t Size, const void* InitVector) override;
    void Burn() override;
    void Reset() override;
    void Encrypt(const void* Indata, void* Outdata, std::uint32_t Size) override;
    void Decrypt(const void* Indata, void* Outdata, std::uint32_t Size) override;

private:
    // The permutation, one entry per word: word-sized table entries make the byte
    // loop faster than byte-sized ones.
    std::uint32_t fState[256] = {};
    std::uint32_t fSavedState[256] = {};
};

} // namespace vantry::crypto
