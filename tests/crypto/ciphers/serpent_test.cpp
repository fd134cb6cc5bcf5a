/*
 * Checks the Serpent cipher class on each instruction path the processor supports: stored
 * known-answer blocks in ECB, then CBC against a Crypto++ model of the library's chaining, then
 * the self-test and the catalogue entry. Paths() filters the three paths by BestInstructions, so
 * every test loops over the same set, and each cipher object has its path chosen before Init.
 * ReferenceCbc and PaddedKey rebuild, with Crypto++, the key and IV the library is expected to use
 * for short keys and a missing IV.
 */
#include "crypto/ciphers/serpent.h"
#include "crypto/framework/dcp_errors.h"

#include <cryptopp/serpent.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace vantry::crypto {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Path = TDCP_serpent::Instructions;

// Reads two hex digits per byte, so an odd last digit is dropped because the size is hex.size() /
// 2.
Bytes Hex(std::string_view hex)
{
    Bytes out(hex.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(2 * i, 2)), nullptr, 16));
    return out;
}

// Keeps the low byte of each 32-bit draw, so a fixed seed gives the same bytes on each run.
Bytes Random(std::mt19937& rng, std::size_t n)
{
    Bytes out(n);
    for (auto& b : out)
        b = static_cast<std::uint8_t>(rng());
    return out;
}

// Every path this processor can run.
std::vector<Path> Paths()
{
    std::vector<Path> paths;
    // Paths are compared by their enum order, so each path at or below the one BestInstructions
    // reports is kept.
    for (Path p : { Path::Portable, Path::Avx2, Path::Avx512 })
        if (p <= TDCP_serpent::BestInstructions())
            paths.push_back(p);
    return paths;
}

// CBC of this library (a final partial block is xored with E(C)), over Crypto++.
Bytes ReferenceCbc(const Bytes& key, Bytes chain, const Bytes& msg)
{
    // chain starts as the IV and, after each whole block, holds that block's ciphertext, which the
    // next block is xored with.
    CryptoPP::Serpent::Encryption e(key.data(), key.size());
    Bytes out(msg.size());
    std::size_t i = 0;
    for (; i + 16 <= msg.size(); i += 16) {
        for (int j = 0; j < 16; ++j)
            chain[j] ^= msg[i + j];
        e.ProcessBlock(chain.data());
        std::copy(chain.begin(), chain.end(), out.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // A tail of 1 to 15 bytes is xored with E of the last ciphertext block, or of the IV when no
    // whole block exists; e.g. 20 bytes give one CBC block and 4 bytes xored with E(C1).
    if (i < msg.size()) {
        e.ProcessBlock(chain.data());
        for (std::size_t j = 0; i + j < msg.size(); ++j)
            out[i + j] = msg[i + j] ^ chain[j];
    }
    return out;
}

TEST(Serpent, StoredVectorsOnEveryPath)
{
    for (Path path : Paths()) {
        for (const auto& v : TDCP_serpent::kSelfTestVectors) {
            SCOPED_TRACE(std::string(v.Key) + " path " + std::to_string(static_cast<int>(path)));
            const Bytes key = Hex(v.Key), plain = Hex(v.Plain), expected = Hex(v.Cipher);
            TDCP_serpent c;
            c.SetInstructions(path);
            ASSERT_EQ(c.GetInstructions(), path);
            // Init takes the key length in bits, and ECB needs no IV, so none is passed.
            c.Init(key.data(), static_cast<std::uint32_t>(key.size() * 8), nullptr);
            Bytes block(16);
            c.EncryptECB(plain.data(), block.data());
            EXPECT_EQ(block, expected);
            // Decrypting in place must restore the plaintext, so both directions agree on each
            // path.
            c.DecryptECB(block.data(), block.data());
            EXPECT_EQ(block, plain);
        }
    }
}

// A key of fewer than 256 bits is the 256-bit key with a 1 bit right after it.
Bytes PaddedKey(const Bytes& key, std::uint32_t bits)
{
    Bytes padded(32, 0);
    // Only whole bytes are copied: 132 bits copies 16 bytes and sets 0x10 in byte 16, so the low
    // four bits of key byte 16 are not carried over; at 256 bits no marker bit is set.
    std::copy(key.begin(), key.begin() + bits / 8, padded.begin());
    if (bits < 256)
        padded[bits / 8] |= static_cast<std::uint8_t>(1 << (bits % 8));
    return padded;
}

TEST(Serpent, CbcMatchesCryptoppForFileAndShortKeySizes)
{
    std::mt19937 rng(21);
    for (Path path : Paths()) {
        for (std::uint32_t bits : { 64u, 128u, 132u, 160u, 192u, 256u }) {
            for (int round = 0; round < 4; ++round) {
                SCOPED_TRACE(std::to_string(bits) + " path " + std::to_string(static_cast<int>(path)));
                const Bytes key = Random(rng, 32);
                const Bytes full = PaddedKey(key, bits);
                // Round 0 uses 8192 bytes; later rounds use 0 to 599 bytes, which covers empty
                // messages and ragged tails.
                const std::size_t length = round == 0 ? 8192 : rng() % 600;
                const Bytes msg = Random(rng, length);
                Bytes iv(16, 0);
                // Init gets no IV below, so the expected IV is the zero block encrypted under the
                // padded key.
                CryptoPP::Serpent::Encryption(full.data(), full.size()).ProcessBlock(iv.data());

                TDCP_serpent c;
                c.SetInstructions(path);
                c.Init(key.data(), bits, nullptr);
                Bytes data = msg;
                c.EncryptCBC(data.data(), data.data(), static_cast<std::uint32_t>(length));
                EXPECT_EQ(data, ReferenceCbc(full, iv, msg));

                // Decryption in calls split at a block boundary, so that groups of
                // every size reach the multi-block code.
                const std::size_t split = 16 * (rng() % (length / 16 + 1));
                // Encryption has moved the chain on, so Reset comes before decryption so that it
                // starts from the chain Init set up.
                c.Reset();
                // split is a multiple of 16 from 0 up to the last whole-block offset; e.g. length
                // 100 gives one of 0, 16, ..., 96, and 0 makes this first call empty.
                c.DecryptCBC(data.data(), data.data(), static_cast<std::uint32_t>(split));
                c.DecryptCBC(
                    data.data() + split, data.data() + split, static_cast<std::uint32_t>(length - split));
                EXPECT_EQ(data, msg);
            }
        }
    }
}

TEST(Serpent, SelfTestDependsOnItsVectors)
{
    TDCP_serpent c;
    EXPECT_TRUE(c.SelfTest());
    // The stored vectors are copied and one key is changed, so the run must fail once a vector no
    // longer matches.
    std::vector<TDCP_serpent::KnownAnswer> vectors(
        TDCP_serpent::kSelfTestVectors.begin(), TDCP_serpent::kSelfTestVectors.end());
    vectors[1].Key = "8899aabbccddeeffffeeddccbbaa99887766554433221101";
    EXPECT_FALSE(TDCP_serpent::RunSelfTest(vectors));
}

TEST(Serpent, CatalogueEntryAndUninitialisedUse)
{
    const auto cipher = TDCP_serpent::Create();
    // Create returns the base type, and the reference cast throws std::bad_cast if the object is
    // another class.
    auto& c = dynamic_cast<TDCP_serpent&>(*cipher);
    EXPECT_EQ(c.GetId(), 26);
    EXPECT_EQ(c.GetAlgorithm(), u"Serpent");
    EXPECT_EQ(c.GetMaxKeySize(), 256);
    EXPECT_EQ(c.GetBlockSize(), 128);
    std::uint8_t block[16] = {};
    // No Init has run, so encrypting must throw instead of using an unset key.
    EXPECT_THROW(c.EncryptECB(block, block), EDCP_blockcipher);
}

} // namespace
} // namespace vantry::crypto
