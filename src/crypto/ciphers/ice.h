/*
 * Implements the three ICE levels as one template over the level number, which fixes the round
 * count and the key length at compile time. ExpandKey pads the key and fills fSubkeys through
 * ice::KeySchedule. Encryption walks the subkeys forward two rounds at a time, and decryption
 * walks them backward over one or four blocks at once. Every object reads the S-box tables it
 * holds by reference in fSboxes, which all levels share.
 */
#pragma once

#include "cipher64_support.h"
#include "crypto/framework/dcp_blockcipher.h"
#include "ice_core.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <utility>

namespace vantry::crypto {

// Common base of the ICE family: Level selects the variant (0 Thin-ICE, 8 rounds
// and an 8-byte key; 1 ICE, 16 rounds and 8 bytes; 2 ICE-2, 32 rounds and 16 bytes).
// Shorter keys are zero-padded; blocks are two big-endian words.
template <class D, int Level> class TDCP_customice : public TDCP_blockcipher64<D> {
public:
    // Clears the round keys first, then lets the base class clear its own state; the shared S-box
    // tables depend on no key and are left alone.
    void Burn() override
    {
        cipher64::SecureWipe(fSubkeys, sizeof(fSubkeys));
        TDCP_blockcipher64<D>::Burn();
    }

    void EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const
    {
        std::uint32_t l = cipher64::LoadBE32(in), r = cipher64::LoadBE32(in + 4);
        EncryptWords(l, r);
        cipher64::StoreBE32(out, l);
        cipher64::StoreBE32(out + 4, r);
    }

    void DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const { DecryptLanes<1>(in, out); }

    // CBC encryption is serial: keep the chain in registers across blocks.
    void EncryptBlocksCBC(const std::uint8_t* in, std::uint8_t* out, std::size_t n, std::uint8_t* chain) const
    {
        // The chain holds the previous ciphertext block, so it is loaded once and each plaintext
        // block is xored into it. The last ciphertext is written back, so a later call continues
        // the same chain.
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

    // Independent blocks, four at a time, so that their table loads overlap.
    void DecryptBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t n) const
    {
        // For n = 10, two groups of four run as lanes, then two single blocks follow.
        for (; n >= 4; n -= 4, in += 32, out += 32)
            DecryptLanes<4>(in, out);
        for (; n > 0; --n, in += 8, out += 8)
            DecryptLanes<1>(in, out);
    }

protected:
    // Level 0 gives 8 rounds, level 1 gives 16 and level 2 gives 32; every count is even, because
    // the round loops take two rounds at a time.
    static constexpr int kRounds = Level == 0 ? 8 : 16 * Level;
    static constexpr std::size_t kKeyBytes = Level == 2 ? 16 : 8;

    TDCP_customice()
        : fSboxes(ice::SharedSboxes())
    {
    }

    void ExpandKey(const void* Key, std::uint32_t Size) override
    {
        // Size is in bits: Size / 8 whole bytes are copied and the rest stay zero. Size = 40
        // copies five bytes and pads three; Size = 12 copies one byte and drops four bits; below 8
        // the key is all zeros.
        std::uint8_t key[kKeyBytes] = {};
        if (Size >= 8)
            std::memcpy(key, Key, Size / 8);
        ice::KeySchedule(key, Level, fSubkeys);
        cipher64::SecureWipe(key, sizeof(key));
    }

private:
    // On return (l, r) is the output block.
    void EncryptWords(std::uint32_t& l, std::uint32_t& r) const
    {
        // Each pass runs two rounds that alternate which half is updated, so no swap is needed
        // between rounds; the single swap after the loop gives the output order.
        for (int i = 0; i < kRounds; i += 2) {
            l ^= ice::F(fSboxes, r, fSubkeys[i]);
            r ^= ice::F(fSboxes, l, fSubkeys[i + 1]);
        }
        std::swap(l, r);
    }

    template <int N> void DecryptLanes(const std::uint8_t* in, std::uint8_t* out) const
    {
        std::uint32_t l[N], r[N];
        for (int b = 0; b < N; ++b) {
            l[b] = cipher64::LoadBE32(in + 8 * b);
            r[b] = cipher64::LoadBE32(in + 8 * b + 4);
        }
        // Subkeys run from last to first in pairs; for 8 rounds, i takes 7, 5, 3, 1. Loading the
        // ciphertext as (l, r) and storing it as (r, l) undoes the swap that closed encryption.
        for (int i = kRounds - 1; i > 0; i -= 2) {
            for (int b = 0; b < N; ++b)
                l[b] ^= ice::F(fSboxes, r[b], fSubkeys[i]);
            for (int b = 0; b < N; ++b)
                r[b] ^= ice::F(fSboxes, l[b], fSubkeys[i - 1]);
        }
        for (int b = 0; b < N; ++b) {
            cipher64::StoreBE32(out + 8 * b, r[b]);
            cipher64::StoreBE32(out + 8 * b + 4, l[b]);
        }
    }

    // The object only refers to the tables from SharedSboxes; it neither owns nor frees them.
    const ice::Sboxes& fSboxes;
    ice::Subkey fSubkeys[kRounds] = {};
};

// ICE, level 1.
class TDCP_ice final : public TDCP_customice<TDCP_ice, 1> {
public:
    static constexpr int kId = 20;
    static constexpr int kMaxKeySize = 64;
    static std::u16string AlgorithmName() { return u"Ice"; }
    static std::unique_ptr<TDCP_cipher> Create();

    static std::span<const KnownAnswer64> KnownAnswers();
    static bool RunSelfTest(std::span<const KnownAnswer64> vectors);

    TDCP_ice();
    ~TDCP_ice() override;

    int GetId() const override { return kId; }
    std::u16string GetAlgorithm() const override { return AlgorithmName(); }
    int GetMaxKeySize() const override { return kMaxKeySize; }
    bool SelfTest() override { return RunSelfTest(KnownAnswers()); }
};

// Thin-ICE: ICE level 0.
class TDCP_thinice final : public TDCP_customice<TDCP_thinice, 0> {
public:
    static constexpr int kId = 21;
    static constexpr int kMaxKeySize = 64;
    static std::u16string AlgorithmName() { return u"Thin Ice"; }
    static std::unique_ptr<TDCP_cipher> Create();

    static std::span<const KnownAnswer64> KnownAnswers();
    static bool RunSelfTest(std::span<const KnownAnswer64> vectors);

    TDCP_thinice();
    ~TDCP_thinice() override;

    int GetId() const override { return kId; }
    std::u16string GetAlgorithm() const override { return AlgorithmName(); }
    int GetMaxKeySize() const override { return kMaxKeySize; }
    bool SelfTest() override { return RunSelfTest(KnownAnswers()); }
};

// ICE-2: ICE level 2.
class TDCP_ice2 final : public TDCP_customice<TDCP_ice2, 2> {
public:
    static constexpr int kId = 22;
    static constexpr int kMaxKeySize = 128;
    static std::u16string AlgorithmName() { return u"Ice2"; }
    static std::unique_ptr<TDCP_cipher> Create();

    static std::span<const KnownAnswer64> KnownAnswers();
    static bool RunSelfTest(std::span<const KnownAnswer64> vectors);

    TDCP_ice2();
    ~TDCP_ice2() override;

    int GetId() const override { return kId; }
    std::u16string GetAlgorithm() const override { return AlgorithmName(); }
    int GetMaxKeySize() const override { return kMaxKeySize; }
    bool SelfTest() override { return RunSelfTest(KnownAnswers()); }
};

} // namespace vantry::crypto
