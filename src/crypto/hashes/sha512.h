#pragma once

#include "crypto/framework/dcp_hash.h"
#include "hash_block_buffer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace vantry::crypto {

// The 64-bit SHA-2 family: state words, the 128-byte block, the 128-bit length and
// the compression. Its class operations keep the base values; the two concrete
// classes differ only in their initial values and how much of the state they output.
class TDCP_sha512base : public TDCP_hash {
public:
    void Init() override = 0;
    void Final(void* Digest) override = 0;
    void Burn() override;
    void Update(const void* Buffer, std::uint32_t Size) override;

protected:
    TDCP_sha512base() = default;
    void Start(const std::array<std::uint64_t, 8>& initial);
    // Pads, writes the first digestBytes bytes of the state and burns.
    void Finish(void* digest, std::size_t digestBytes);

private:
    std::array<std::uint64_t, 8> state_ {};
    hashing::HashBlockBuffer<128> buffer_;
    std::uint64_t bitsLow_ = 0;
    std::uint64_t bitsHigh_ = 0;
};

// SHA-384 (FIPS 180-2).
class TDCP_sha384 final : public TDCP_sha512base {
public:
    static constexpr int kId = 29;
    static constexpr int kHashSize = 384;
    static std::u16string AlgorithmName() { return u"SHA384"; }
    static std::unique_ptr<TDCP_hash> Create() { return std::make_unique<TDCP_sha384>(); }

    TDCP_sha384() = default;
    ~TDCP_sha384() override { Burn(); }

    int GetId() const override { return kId; }
    std::u16string GetAlgorithm() const override { return AlgorithmName(); }
    int GetHashSize() const override { return kHashSize; }
    bool SelfTest() override;
    void Init() override;
    void Final(void* Digest) override;
    void Burn() override { TDCP_sha512base::Burn(); }
    void Update(const void* Buffer, std::uint32_t Size) override { TDCP_sha512base::Update(Buffer, Size); }
};

// SHA-512 (FIPS 180-2).
class TDCP_sha512 final : public TDCP_sha512base {
public:
    static constexpr int kId = 30;
    static constexpr int kHashSize = 512;
    static std::u16string AlgorithmName() { return u"SHA512"; }
    static std::unique_ptr<TDCP_hash> Create() { return std::make_unique<TDCP_sha512>(); }

    TDCP_sha512() = default;
    ~TDCP_sha512() override { Burn(); }

    int GetId() const override { return kId; }
    std::u16string GetAlgorithm() const override { return AlgorithmName(); }
    int GetHashSize() const override { return kHashSize; }
    bool SelfTest() override;
    void Init() override;
    void Final(void* Digest) override;
    void Burn() override { TDCP_sha512base::Burn(); }
    void Update(const void* Buffer, std::uint32_t Size) override { TDCP_sha512base::Update(Buffer, Size); }
};

} // namespace vantry::crypto
