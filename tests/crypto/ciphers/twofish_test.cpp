/*
 * Checks the Twofish cipher class in CBC against a Crypto++ model of the library's chaining, with
 * keys of sizes between Twofish's own lengths zero-padded up to the next one. It also checks that
 * the iterated self-test passes and fails once a vector is changed, and checks the catalogue entry
 * and the throw on use before Init.
 */
#include "crypto/ciphers/twofish.h"
#include "crypto/framework/dcp_errors.h"

#include <cryptopp/twofish.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace vantry::crypto {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Random(std::mt19937& rng, std::size_t n)
{
    Bytes out(n);
    for (auto& b : out)
        b = static_cast<std::uint8_t>(rng());
    return out;
}

// CBC of this library (a final partial block is xored with E(C)), over Crypto++.
Bytes ReferenceCbc(const Bytes& key, Bytes chain, const Bytes& msg)
{
    // chain holds the IV and then each ciphertext block; a tail is xored with E of the last block,
    // or of the IV if there is no whole block.
    CryptoPP::Twofish::Encryption e(key.data(), key.size());
    Bytes out(msg.size());
    std::size_t i = 0;
    for (; i + 16 <= msg.size(); i += 16) {
        for (int j = 0; j < 16; ++j)
            chain[j] ^= msg[i + j];
        e.ProcessBlock(chain.data());
        std::copy(chain.begin(), chain.end(), out.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (i < msg.size()) {
        e.ProcessBlock(chain.data());
        for (std::size_t j = 0; i + j < msg.size(); ++j)
            out[i + j] = msg[i + j] ^ chain[j];
    }
    return out;
}

TEST(Twofish, CbcMatchesCryptoppWithKeysZeroPaddedToTheNextSize)
{
    std::mt19937 rng(33);
    // 160 bits gives 20 bytes padded to 24, 224 bits gives 28 padded to 32, and 64 bits gives 8
    // padded to 16.
    for (std::uint32_t bits : { 64u, 128u, 160u, 192u, 224u, 256u }) {
        for (int round = 0; round < 4; ++round) {
            SCOPED_TRACE(bits);
            const Bytes key = Random(rng, bits / 8);
            Bytes padded = key;
            padded.resize(bits <= 128 ? 16 : bits <= 192 ? 24 : 32, 0);
            const std::size_t length = round == 0 ? 8192 : rng() % 600;
            const Bytes msg = Random(rng, length);
            const Bytes iv = Random(rng, 16);

            TDCP_twofish c;
            // A random IV is passed explicitly here, and the reference chains from that same IV.
            c.Init(key.data(), bits, iv.data());
            Bytes data = msg;
            c.EncryptCBC(data.data(), data.data(), static_cast<std::uint32_t>(length));
            EXPECT_EQ(data, ReferenceCbc(padded, iv, msg));

            // split is a multiple of 16 from 0 to the last whole block; e.g. length 40 picks 0, 16
            // or 32.
            const std::size_t split = 16 * (rng() % (length / 16 + 1));
            // Encryption advanced the chain, so it is reset before decrypting.
            c.Reset();
            c.DecryptCBC(data.data(), data.data(), static_cast<std::uint32_t>(split));
            c.DecryptCBC(
                data.data() + split, data.data() + split, static_cast<std::uint32_t>(length - split));
            EXPECT_EQ(data, msg);
        }
    }
}

TEST(Twofish, IteratedSelfTestDependsOnItsVectors)
{
    TDCP_twofish c;
    EXPECT_TRUE(c.SelfTest());
    // A copy of the vectors with one Final value changed must make the run fail.
    std::vector<TDCP_twofish::IteratedAnswer> vectors(
        TDCP_twofish::kSelfTestVectors.begin(), TDCP_twofish::kSelfTestVectors.end());
    vectors[2].Final = "37fe26ff1cf66175f5ddf4c33b97a206";
    EXPECT_FALSE(TDCP_twofish::RunSelfTest(vectors));
}

TEST(Twofish, CatalogueEntryAndUninitialisedUse)
{
    const auto cipher = TDCP_twofish::Create();
    auto& c = dynamic_cast<TDCP_twofish&>(*cipher);
    EXPECT_EQ(c.GetId(), 6);
    EXPECT_EQ(c.GetAlgorithm(), u"Twofish");
    EXPECT_EQ(c.GetMaxKeySize(), 256);
    EXPECT_EQ(c.GetBlockSize(), 128);
    std::uint8_t block[16] = {};
    EXPECT_THROW(c.EncryptECB(block, block), EDCP_blockcipher);
}

} // namespace
} // namespace vantry::crypto
