#pragma once

#include "cipher64_support.h"
#include "crypto/framework/dcp_blockcipher.h"
#include "des_core.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace vantry::crypto {

// Common base of DES and Triple DES: the round keys and the block function over
// D::kStages passes of sixteen rounds (encrypt-decrypt-encrypt for three). The
// initial and final permutations are done once per block, not once per pass.
template <class D> class TDCP_customdes : public TDCP_blockcipher64<D> {
public:
    void Burn() override
    {
        cipher64::SecureWipe(fEncKeys, sizeof(fEncKeys));
        cipher64::SecureWipe(fDecKeys, sizeof(fDecKeys));
        TDCP_blockcipher64<D>::Burn();
    }

    void EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const { Block<1>(fEncKeys, in, out); }
    void DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const { Block<1>(fDecKeys, in, out); }

    // CBC chaining in the permuted domain: IP(P xor C) = IP(P) xor IP(C), and IP(C)
    // is the state the previous block ended in, so the permutations of each block
    // stay off the serial path.
    void EncryptBlocksCBC(const std::uint8_t* in, std::uint8_t* out, std::size_t n, std::uint8_t* chain) const
    {
        if (n == 0)
            return;
        std::uint32_t cl = cipher64::LoadBE32(chain), cr = cipher64::LoadBE32(chain + 4);
        des::InitialPermutation(cl, cr);
        for (std::size_t i = 0; i < n; ++i, in += 8, out += 8) {
            std::uint32_t l = cipher64::LoadBE32(in), r = cipher64::LoadBE32(in + 4);
            des::InitialPermutation(l, r);
            l ^= cl;
            r ^= cr;
            Passes(fEncKeys, l, r);
            cl = r;
            cr = l;
            des::FinalPermutation(r, l);
            cipher64::StoreBE32(out, r);
            cipher64::StoreBE32(out + 4, l);
        }
        des::FinalPermutation(cl, cr);
        cipher64::StoreBE32(chain, cl);
        cipher64::StoreBE32(chain + 4, cr);
    }

    // Independent blocks, four at a time, so that their table loads overlap.
    void DecryptBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t n) const
    {
        for (; n >= 4; n -= 4, in += 32, out += 32)
            Block<4>(fDecKeys, in, out);
        for (; n > 0; --n, in += 8, out += 8)
            Block<1>(fDecKeys, in, out);
    }

protected:
    TDCP_customdes() = default;

    // Encryption keys: the passes' schedules in order (K1 enc, K2 dec, K3 enc);
    // decryption keys: the reverse (K3 dec, K2 enc, K1 dec).
    std::uint32_t fEncKeys[96] = {};
    std::uint32_t fDecKeys[96] = {};

private:
    static void Passes(const std::uint32_t* keys, std::uint32_t& l, std::uint32_t& r)
    {
        des::Rounds(l, r, keys);
        if constexpr (D::kStages == 3) {
            des::Rounds(r, l, keys + 32);
            des::Rounds(l, r, keys + 64);
        }
    }

    template <int N> static void Block(const std::uint32_t* keys, const std::uint8_t* in, std::uint8_t* out)
    {
        std::uint32_t l[N], r[N];
        for (int b = 0; b < N; ++b) {
            l[b] = cipher64::LoadBE32(in + 8 * b);
            r[b] = cipher64::LoadBE32(in + 8 * b + 4);
            des::InitialPermutation(l[b], r[b]);
        }
        for (int s = 0; s < D::kStages; ++s) {
            const std::uint32_t* k = keys + 32 * s;
            std::uint32_t(&x)[N] = s % 2 == 0 ? l : r;
            std::uint32_t(&y)[N] = s % 2 == 0 ? r : l;
            for (int i = 0; i < 32; i += 4) {
                for (int b = 0; b < N; ++b)
                    x[b] ^= des::F(y[b], k + i);
                for (int b = 0; b < N; ++b)
                    y[b] ^= des::F(x[b], k + i + 2);
            }
        }
        for (int b = 0; b < N; ++b) {
            des::FinalPermutation(r[b], l[b]);
            cipher64::StoreBE32(out + 8 * b, r[b]);
            cipher64::StoreBE32(out + 8 * b + 4, l[b]);
        }
    }
};

// DES: the key is zero-padded to 8 bytes; parity bits are ignored.
class TDCP_des final : public TDCP_customdes<TDCP_des> {
public:
    static constexpr int kId = 23;
    static constexpr int kMaxKeySize = 64;
    static constexpr int kStages = 1;
    static std::u16string AlgorithmName() { return u"DES"; }
    static std::unique_ptr<TDCP_cipher> Create();

    static std::span<const KnownAnswer64> KnownAnswers();
    static bool RunSelfTest(std::span<const KnownAnswer64> vectors);

    TDCP_des();
    ~TDCP_des() override;

    int GetId() const override { return kId; }
    std::u16string GetAlgorithm() const override { return AlgorithmName(); }
    int GetMaxKeySize() const override { return kMaxKeySize; }
    bool SelfTest() override { return RunSelfTest(KnownAnswers()); }

protected:
    void ExpandKey(const void* Key, std::uint32_t Size) override;
};

// Triple DES, encrypt-decrypt-encrypt. The key is zero-padded to 24 bytes (K1, K2,
// K3); a key of 128 bits or less is the two-key form, K3 = K1.
class TDCP_3des final : public TDCP_customdes<TDCP_3des> {
public:
    static constexpr int kId = 24;
    static constexpr int kMaxKeySize = 192;
    static constexpr int kStages = 3;
    static std::u16string AlgorithmName() { return u"3DES"; }
    static std::unique_ptr<TDCP_cipher> Create();

    static std::span<const KnownAnswer64> KnownAnswers();
    static bool RunSelfTest(std::span<const KnownAnswer64> vectors);

    TDCP_3des();
    ~TDCP_3des() override;

    int GetId() const override { return kId; }
    std::u16string GetAlgorithm() const override { return AlgorithmName(); }
    int GetMaxKeySize() const override { return kMaxKeySize; }
    bool SelfTest() override { return RunSelfTest(KnownAnswers()); }

protected:
    void ExpandKey(const void* Key, std::uint32_t Size) override;
};

} // namespace vantry::crypto
