/*
 * Declares the RIPEMD-160 hash class with id 10 and a 160-bit digest. It keeps a five-word
 * chaining state, a 64-byte block buffer and a 64-bit running bit count.
 */
#pragma once

#include "crypto/framework/dcp_hash.h"
#include "hash_block_buffer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace vantry::crypto {

// RIPEMD-160.
class TDCP_ripemd160 final : public TDCP_hash {
public:
    static constexpr int kId = 10;
    static constexpr int kHashSize = 160;
    static std::u16string AlgorithmName() { return u"RipeMD-160"; }
    static std::unique_ptr<TDCP_hash> Create() { return std::make_unique<TDCP_ripemd160>(); }

    TDCP_ripemd160() = default;
    // The destructor burns, so the chaining state and buffered input are wiped when the object is
    // destroyed.
    ~TDCP_ripemd160() override { Burn(); }

    int GetId() const override { return kId; }
    std::u16string GetAlgorithm() const override { return AlgorithmName(); }
    int GetHashSize() const override { return kHashSize; }
    bool SelfTest() override;
    void Init() override;
    void Final(void* Digest) override;
    void Burn() override;
    void Update(const void* Buffer, std::uint32_t Size) override;

private:
    std::array<std::uint32_t, 5> state_ {};
    hashing::HashBlockBuffer<64> buffer_;
    // Total input length in bits; Final stores it little-endian at offset 56 of the last block.
    std::uint64_t bits_ = 0;
};

} // namespace vantry::crypto
