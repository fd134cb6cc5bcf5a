/*
 * Declares the Tiger hash class with its registry id, digest size, factory and buffered state.
 */
#pragma once

#include "crypto/framework/dcp_hash.h"
#include "hash_block_buffer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace vantry::crypto {

// Tiger, three passes, with its original padding byte 0x01.
class TDCP_tiger final : public TDCP_hash {
public:
    // Read by the catalogue through kId to build its entries.
    static constexpr int kId = 18;
    // In bits: three 64-bit state words.
    static constexpr int kHashSize = 192;
    static std::u16string AlgorithmName() { return u"Tiger"; }
    static std::unique_ptr<TDCP_hash> Create() { return std::make_unique<TDCP_tiger>(); }

    TDCP_tiger() = default;
    ~TDCP_tiger() override { Burn(); }

    int GetId() const override { return kId; }
    std::u16string GetAlgorithm() const override { return AlgorithmName(); }
    int GetHashSize() const override { return kHashSize; }
    bool SelfTest() override;
    void Init() override;
    void Final(void* Digest) override;
    void Burn() override;
    void Update(const void* Buffer, std::uint32_t Size) override;

private:
    // Chaining value; set by Init and cleared by Burn.
    std::array<std::uint64_t, 3> state_ {};
    hashing::HashBlockBuffer<64> buffer_;
    // Message length in bits, wrapping modulo 2^64.
    std::uint64_t bits_ = 0;
};

} // namespace vantry::crypto
