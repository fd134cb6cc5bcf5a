#pragma once

#include "crypto/framework/dcp_hash.h"
#include "hash_block_buffer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace vantry::crypto {

// HAVAL with five passes and a 256-bit digest. Its padding starts with 0x80 where
// the published algorithm has 0x01, so its digests differ from published HAVAL;
// stored files depend on them.
class TDCP_haval final : public TDCP_hash {
public:
    static constexpr int kId = 14;
    static constexpr int kHashSize = 256;
    static std::u16string AlgorithmName() { return u"Haval (256bit, 5 passes)"; }
    static std::unique_ptr<TDCP_hash> Create() { return std::make_unique<TDCP_haval>(); }

    TDCP_haval() = default;
    ~TDCP_haval() override { Burn(); }

    int GetId() const override { return kId; }
    std::u16string GetAlgorithm() const override { return AlgorithmName(); }
    int GetHashSize() const override { return kHashSize; }
    bool SelfTest() override;
    void Init() override;
    void Final(void* Digest) override;
    void Burn() override;
    void Update(const void* Buffer, std::uint32_t Size) override;

private:
    std::array<std::uint32_t, 8> state_ {};
    hashing::HashBlockBuffer<128> buffer_;
    std::uint64_t bits_ = 0;
};

} // namespace vantry::crypto
