#pragma once

#include "cast128_sboxes.h"
#include "cipher64_support.h"
#include "crypto/framework/dcp_blockcipher.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>

namespace vantry::crypto {

// CAST-128: the key is zero-padded to 16 bytes; keys of 80 bits or less get 12
// rounds, longer ones 16.
class TDCP_cast128 final : public TDCP_blockcipher64<TDCP_cast128> {
public:
    static constexpr int kId = 7;
    static constexpr int kMaxKeySize = 128;
    static std::u16string AlgorithmName() { return u"Cast128"; }
    static std::unique_ptr<TDCP_cipher> Create();

    static std::span<const KnownAnswer64> KnownAnswers();
    static bool RunSelfTest(std::span<const KnownAnswer64> vectors);

    TDCP_cast128();
    ~TDCP_cast128() override;

    int GetId() const override { return kId; }
    std::u16string GetAlgorithm() const override { return AlgorithmName(); }
    int GetMaxKeySize() const override { return kMaxKeySize; }
    bool SelfTest() override { return RunSelfTest(KnownAnswers()); }
    void Burn() override;

    void EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const
    {
        std::uint32_t l = cipher64::LoadBE32(in), r = cipher64::LoadBE32(in + 4);
        EncryptWords(l, r);
        cipher64::StoreBE32(out, l);
        cipher64::StoreBE32(out + 4, r);
    }

    void DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const
    {
        std::uint32_t l = cipher64::LoadBE32(in), r = cipher64::LoadBE32(in + 4);
        DecryptWords(l, r);
        cipher64::StoreBE32(out, l);
        cipher64::StoreBE32(out + 4, r);
    }

    // CBC encryption is serial: keep the chain in registers across blocks.
    void EncryptBlocksCBC(const std::uint8_t* in, std::uint8_t* out, std::size_t n, std::uint8_t* chain) const
    {
        std::uint32_t l = cipher64::LoadBE32(chain), r = cipher64::LoadBE32(chain + 4);
        for (std::size_t i = 0; i < n; ++i, in += 8, out += 8) {
            l ^= cipher64::LoadBE32(in);
            r ^= cipher64::LoadBE32(in + 4);
            EncryptWords(l, r);
            cipher64::StoreBE32(out, l);
            cipher64::StoreBE32(out + 4, r);
        }
        cipher64::StoreBE32(chain, l);
        cipher64::StoreBE32(chain + 4, r);
    }

    // Independent blocks, two at a time, so that their table loads overlap.
    void DecryptBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t n) const
    {
        for (; n >= 2; n -= 2, in += 16, out += 16) {
            std::uint32_t l0 = cipher64::LoadBE32(in), r0 = cipher64::LoadBE32(in + 4);
            std::uint32_t l1 = cipher64::LoadBE32(in + 8), r1 = cipher64::LoadBE32(in + 12);
            if (fRounds == 16) {
                l0 ^= F1(r0, 15), l1 ^= F1(r1, 15);
                r0 ^= F3(l0, 14), r1 ^= F3(l1, 14);
                l0 ^= F2(r0, 13), l1 ^= F2(r1, 13);
                r0 ^= F1(l0, 12), r1 ^= F1(l1, 12);
            }
            l0 ^= F3(r0, 11), l1 ^= F3(r1, 11);
            r0 ^= F2(l0, 10), r1 ^= F2(l1, 10);
            l0 ^= F1(r0, 9), l1 ^= F1(r1, 9);
            r0 ^= F3(l0, 8), r1 ^= F3(l1, 8);
            l0 ^= F2(r0, 7), l1 ^= F2(r1, 7);
            r0 ^= F1(l0, 6), r1 ^= F1(l1, 6);
            l0 ^= F3(r0, 5), l1 ^= F3(r1, 5);
            r0 ^= F2(l0, 4), r1 ^= F2(l1, 4);
            l0 ^= F1(r0, 3), l1 ^= F1(r1, 3);
            r0 ^= F3(l0, 2), r1 ^= F3(l1, 2);
            l0 ^= F2(r0, 1), l1 ^= F2(r1, 1);
            r0 ^= F1(l0, 0), r1 ^= F1(l1, 0);
            cipher64::StoreBE32(out, r0);
            cipher64::StoreBE32(out + 4, l0);
            cipher64::StoreBE32(out + 8, r1);
            cipher64::StoreBE32(out + 12, l1);
        }
        if (n > 0)
            DecryptBlock(in, out);
    }

protected:
    void ExpandKey(const void* Key, std::uint32_t Size) override;

private:
    // The three round functions; i is the round number counted from 0.
    std::uint32_t F1(std::uint32_t d, int i) const
    {
        const std::uint32_t x = std::rotl(fMask[i] + d, fRotate[i]);
        return ((S(0, x >> 24) ^ S(1, x >> 16)) - S(2, x >> 8)) + S(3, x);
    }
    std::uint32_t F2(std::uint32_t d, int i) const
    {
        const std::uint32_t x = std::rotl(fMask[i] ^ d, fRotate[i]);
        return ((S(0, x >> 24) - S(1, x >> 16)) + S(2, x >> 8)) ^ S(3, x);
    }
    std::uint32_t F3(std::uint32_t d, int i) const
    {
        const std::uint32_t x = std::rotl(fMask[i] - d, fRotate[i]);
        return ((S(0, x >> 24) + S(1, x >> 16)) ^ S(2, x >> 8)) - S(3, x);
    }
    static std::uint32_t S(int box, std::uint32_t index) { return cast128::kS[box][index & 0xFF]; }

    // On return (l, r) is the output block.
    void EncryptWords(std::uint32_t& l, std::uint32_t& r) const
    {
        l ^= F1(r, 0);
        r ^= F2(l, 1);
        l ^= F3(r, 2);
        r ^= F1(l, 3);
        l ^= F2(r, 4);
        r ^= F3(l, 5);
        l ^= F1(r, 6);
        r ^= F2(l, 7);
        l ^= F3(r, 8);
        r ^= F1(l, 9);
        l ^= F2(r, 10);
        r ^= F3(l, 11);
        if (fRounds == 16) {
            l ^= F1(r, 12);
            r ^= F2(l, 13);
            l ^= F3(r, 14);
            r ^= F1(l, 15);
        }
        std::swap(l, r);
    }

    void DecryptWords(std::uint32_t& l, std::uint32_t& r) const
    {
        if (fRounds == 16) {
            l ^= F1(r, 15);
            r ^= F3(l, 14);
            l ^= F2(r, 13);
            r ^= F1(l, 12);
        }
        l ^= F3(r, 11);
        r ^= F2(l, 10);
        l ^= F1(r, 9);
        r ^= F3(l, 8);
        l ^= F2(r, 7);
        r ^= F1(l, 6);
        l ^= F3(r, 5);
        r ^= F2(l, 4);
        l ^= F1(r, 3);
        r ^= F3(l, 2);
        l ^= F2(r, 1);
        r ^= F1(l, 0);
        std::swap(l, r);
    }

    std::uint32_t fMask[16] = {};
    std::uint32_t fRotate[16] = {};
    int fRounds = 16;
};

} // namespace vantry::crypto
