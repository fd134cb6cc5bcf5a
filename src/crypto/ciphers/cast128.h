/*
 * Holds CAST-128's block functions on big-endian 32-bit halves, with 12 or 16 rounds. Each call
 * picks the round count from fRounds and passes it as a template argument. EncryptLanes and
 * DecryptLanes then expand at compile time into a fixed sequence of Round calls, each bound to one
 * of F1, F2 or F3. The same lane code serves one block (EncryptWords, DecryptWords, ChainBlocks)
 * and four blocks at once (DecryptGroup). Every round reads fMask and fRotate, which ExpandKey
 * fills and Burn zeroes.
 */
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
    // 128 bits is the 16-byte working key.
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
        // fRounds is only ever set to 12 or 16, so these two instantiations cover it.
        if (fRounds == 16)
            EncryptWords<16>(l, r);
        else
            EncryptWords<12>(l, r);
        cipher64::StoreBE32(out, l);
        cipher64::StoreBE32(out + 4, r);
    }

    void DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const
    {
        std::uint32_t l = cipher64::LoadBE32(in), r = cipher64::LoadBE32(in + 4);
        if (fRounds == 16)
            DecryptWords<16>(l, r);
        else
            DecryptWords<12>(l, r);
        cipher64::StoreBE32(out, l);
        cipher64::StoreBE32(out + 4, r);
    }

    // CBC encryption is serial: keep the chain in registers across blocks.
    void EncryptBlocksCBC(const std::uint8_t* in, std::uint8_t* out, std::size_t n, std::uint8_t* chain) const
    {
        if (fRounds == 16)
            ChainBlocks<16>(in, out, n, chain);
        else
            ChainBlocks<12>(in, out, n, chain);
    }

    // Independent blocks, four at a time, so that their table loads overlap.
    void DecryptBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t n) const
    {
        if (fRounds == 16)
            DecryptGroup<16>(in, out, n);
        else
            DecryptGroup<12>(in, out, n);
    }

protected:
    void ExpandKey(const void* Key, std::uint32_t Size) override;

private:
    // Round I (from 0) of N blocks side by side: type 1, 2, 3 by I mod 3; on
    // encryption even rounds change the left half, on decryption odd ones.
    template <int I, int N, bool Encrypting>
    [[gnu::always_inline]] void Round(std::uint32_t (&l)[N], std::uint32_t (&r)[N]) const
    {
        std::uint32_t(&x)[N] = (I % 2 == 0) == Encrypting ? l : r;
        const std::uint32_t(&d)[N] = (I % 2 == 0) == Encrypting ? r : l;
        for (int b = 0; b < N; ++b) {
            if constexpr (I % 3 == 0)
                x[b] ^= F1(d[b], I);
            else if constexpr (I % 3 == 1)
                x[b] ^= F2(d[b], I);
            else
                x[b] ^= F3(d[b], I);
        }
    }

    // Leaves the output block in (r, l).
    template <int Rounds, int N, std::size_t... Step>
    [[gnu::always_inline]] void EncryptLanes(
        std::uint32_t (&l)[N], std::uint32_t (&r)[N], std::index_sequence<Step...>) const
    {
        (Round<static_cast<int>(Step), N, true>(l, r), ...);
    }

    // Expands to Round<Rounds-1> down to Round<0>, the encryption rounds in reverse.
    template <int Rounds, int N, std::size_t... Step>
    [[gnu::always_inline]] void DecryptLanes(
        std::uint32_t (&l)[N], std::uint32_t (&r)[N], std::index_sequence<Step...>) const
    {
        (Round<Rounds - 1 - static_cast<int>(Step), N, false>(l, r), ...);
    }

    template <int Rounds> [[gnu::always_inline]] void EncryptWords(std::uint32_t& l, std::uint32_t& r) const
    {
        // One-lane arrays let the single-block path share the lane code. The result is read back
        // swapped, as (b, a).
        std::uint32_t a[1] = { l }, b[1] = { r };
        EncryptLanes<Rounds>(a, b, std::make_index_sequence<Rounds> {});
        l = b[0];
        r = a[0];
    }

    template <int Rounds> [[gnu::always_inline]] void DecryptWords(std::uint32_t& l, std::uint32_t& r) const
    {
        std::uint32_t a[1] = { l }, b[1] = { r };
        DecryptLanes<Rounds>(a, b, std::make_index_sequence<Rounds> {});
        l = b[0];
        r = a[0];
    }

    template <int Rounds>
    void ChainBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t n, std::uint8_t* chain) const
    {
        // chain is the previous ciphertext or the IV. Each result is both the output and the next
        // chain value, and the last one is stored back for the next call.
        std::uint32_t l = cipher64::LoadBE32(chain), r = cipher64::LoadBE32(chain + 4);
        for (std::size_t i = 0; i < n; ++i, in += 8, out += 8) {
            l ^= cipher64::LoadBE32(in);
            r ^= cipher64::LoadBE32(in + 4);
            EncryptWords<Rounds>(l, r);
            cipher64::StoreBE32(out, l);
            cipher64::StoreBE32(out + 4, r);
        }
        cipher64::StoreBE32(chain, l);
        cipher64::StoreBE32(chain + 4, r);
    }

    template <int Rounds> void DecryptGroup(const std::uint8_t* in, std::uint8_t* out, std::size_t n) const
    {
        // Groups of four blocks decrypt side by side, and up to three leftover blocks go one at a
        // time. For example, n = 7 gives one group and then three single blocks.
        for (; n >= 4; n -= 4, in += 32, out += 32) {
            std::uint32_t l[4], r[4];
            for (int b = 0; b < 4; ++b) {
                l[b] = cipher64::LoadBE32(in + 8 * b);
                r[b] = cipher64::LoadBE32(in + 8 * b + 4);
            }
            DecryptLanes<Rounds>(l, r, std::make_index_sequence<Rounds> {});
            for (int b = 0; b < 4; ++b) {
                // r is stored first, the same output swap as DecryptWords.
                cipher64::StoreBE32(out + 8 * b, r[b]);
                cipher64::StoreBE32(out + 8 * b + 4, l[b]);
            }
        }
        for (; n > 0; --n, in += 8, out += 8) {
            std::uint32_t l = cipher64::LoadBE32(in), r = cipher64::LoadBE32(in + 4);
            DecryptWords<Rounds>(l, r);
            cipher64::StoreBE32(out, l);
            cipher64::StoreBE32(out + 4, r);
        }
    }

    // The three round functions; i is the round number counted from 0.
    std::uint32_t F1(std::uint32_t d, int i) const
    {
        // The rotation count is 0 to 31 after keying, and a count of 0 leaves the word unchanged.
        // Additions and subtractions wrap modulo 2^32.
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
    // Masking the index to its low byte is why the callers' shifts need no masks of their own.
    static std::uint32_t S(int box, std::uint32_t index) { return cast128::kS[box][index & 0xFF]; }

    // fMask and fRotate each hold one entry per round. A 12-round key uses entries 0 to 11 only.
    std::uint32_t fMask[16] = {};
    std::uint32_t fRotate[16] = {};
    int fRounds = 16;
};

} // namespace vantry::crypto
