/*
 * Holds Blowfish's block functions, which work on big-endian 32-bit halves using the keyed P-array
 * and S-boxes. Single blocks, chained CBC encryption and grouped decryption all come down to
 * EncryptWords, DecryptWords or the same rounds written out, reading P_ and S_ as ExpandKey left
 * them. The static members give the framework the id, name, maximum key size in bits and
 * self-test.
 */
#pragma once

#include "cipher64_support.h"
#include "crypto/framework/dcp_blockcipher.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>

namespace vantry::crypto {

// Blowfish: 16 rounds over key-dependent S-boxes; the key bytes are used
// cyclically over the P-array, so every length from 1 to 56 bytes is accepted.
class TDCP_blowfish final : public TDCP_blockcipher64<TDCP_blowfish> {
public:
    static constexpr int kId = 5;
    // 448 bits is 56 bytes.
    static constexpr int kMaxKeySize = 448;
    static std::u16string AlgorithmName() { return u"Blowfish"; }
    static std::unique_ptr<TDCP_cipher> Create();

    static std::span<const KnownAnswer64> KnownAnswers();
    static bool RunSelfTest(std::span<const KnownAnswer64> vectors);

    TDCP_blowfish();
    ~TDCP_blowfish() override;

    int GetId() const override { return kId; }
    std::u16string GetAlgorithm() const override { return AlgorithmName(); }
    int GetMaxKeySize() const override { return kMaxKeySize; }
    bool SelfTest() override { return RunSelfTest(KnownAnswers()); }
    void Burn() override;

    void EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const
    {
        std::uint32_t l = Load(in), r = Load(in + 4);
        EncryptWords(l, r);
        Store(out, l);
        Store(out + 4, r);
    }

    void DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const
    {
        std::uint32_t l = Load(in), r = Load(in + 4);
        DecryptWords(l, r);
        Store(out, l);
        Store(out + 4, r);
    }

    // CBC encryption is serial: keep the chain in registers across blocks.
    void EncryptBlocksCBC(const std::uint8_t* in, std::uint8_t* out, std::size_t n, std::uint8_t* chain) const
    {
        // chain holds the previous ciphertext block, or the IV at first. Each plaintext block is
        // xored into it and encrypted, and the result is both the output and the next chain value.
        // With n = 0 the chain is written back unchanged.
        std::uint32_t l = Load(chain), r = Load(chain + 4);
        for (std::size_t i = 0; i < n; ++i, in += 8, out += 8) {
            l ^= Load(in);
            r ^= Load(in + 4);
            EncryptWords(l, r);
            Store(out, l);
            Store(out + 4, r);
        }
        Store(chain, l);
        Store(chain + 4, r);
    }

    // Independent blocks, four at a time, so that their table loads overlap.
    void DecryptBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t n) const
    {
        // Each lane follows the same steps as DecryptWords: l takes P_[17] first, the rounds use
        // P_[16] down to P_[1], and the first output word is r xor P_[0]. With n = 6, one group of
        // four runs here and two blocks go through the tail loop.
        for (; n >= 4; n -= 4, in += 32, out += 32) {
            std::uint32_t l[4], r[4];
            for (int b = 0; b < 4; ++b) {
                l[b] = Load(in + 8 * b);
                r[b] = Load(in + 8 * b + 4);
            }
            for (int b = 0; b < 4; ++b)
                l[b] ^= P_[17];
            for (int i = 16; i > 0; i -= 2) {
                for (int b = 0; b < 4; ++b)
                    r[b] ^= F(l[b]) ^ P_[i];
                for (int b = 0; b < 4; ++b)
                    l[b] ^= F(r[b]) ^ P_[i - 1];
            }
            for (int b = 0; b < 4; ++b) {
                Store(out + 8 * b, r[b] ^ P_[0]);
                Store(out + 8 * b + 4, l[b]);
            }
        }
        for (; n > 0; --n, in += 8, out += 8)
            DecryptBlock(in, out);
    }

protected:
    void ExpandKey(const void* Key, std::uint32_t Size) override;

private:
    static std::uint32_t Load(const std::uint8_t* p) { return cipher64::LoadBE32(p); }
    static void Store(std::uint8_t* p, std::uint32_t v) { cipher64::StoreBE32(p, v); }

    std::uint32_t F(std::uint32_t x) const
    {
        // The additions wrap modulo 2^32. x >> 24 needs no mask because the word has 32 bits.
        return ((S_[0][x >> 24] + S_[1][(x >> 16) & 0xFF]) ^ S_[2][(x >> 8) & 0xFF]) + S_[3][x & 0xFF];
    }

    // On return (l, r) is the output block (the last swap is undone already).
    void EncryptWords(std::uint32_t& l, std::uint32_t& r) const
    {
        // a is the left half and b the right. Each loop pass is two rounds, so eight passes make
        // sixteen. P_[0] whitens the input and P_[17] the output.
        std::uint32_t a = l ^ P_[0], b = r;
        for (int i = 1; i < 17; i += 2) {
            b ^= F(a) ^ P_[i];
            a ^= F(b) ^ P_[i + 1];
        }
        l = b ^ P_[17];
        r = a;
    }

    void DecryptWords(std::uint32_t& l, std::uint32_t& r) const
    {
        // Runs the same Feistel network with P_ used from 17 down to 0, which undoes EncryptWords.
        std::uint32_t a = l ^ P_[17], b = r;
        for (int i = 16; i > 0; i -= 2) {
            b ^= F(a) ^ P_[i];
            a ^= F(b) ^ P_[i - 1];
        }
        l = b ^ P_[0];
        r = a;
    }

    // P_[0] and P_[17] are whitening words, and P_[1] to P_[16] serve the sixteen rounds.
    std::uint32_t P_[18] = {};
    std::uint32_t S_[4][256] = {};
};

} // namespace vantry::crypto
