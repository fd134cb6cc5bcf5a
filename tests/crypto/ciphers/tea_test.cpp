/*
 * Tests the TEA cipher class against an independent restatement of its round function, shows that
 * its output differs from Crypto++'s TEA, and checks CBC round trips over split calls, the
 * self-test and the catalogue entry. Each test builds a fresh cipher and calls Init before use,
 * and the bytes come from seeded generators so runs repeat.
 */
#include "crypto/ciphers/tea.h"
#include "crypto/framework/dcp_errors.h"

#include <cryptopp/tea.h>
#include <gtest/gtest.h>

#include <random>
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

// Reads 4 bytes big-endian; the first byte is widened to uint32 so that shifting it by 24 does not
// overflow an int.
std::uint32_t LoadBE(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

// The round as this library defines it, written out once more from its definition.
Bytes ModifiedTea(const Bytes& key, const Bytes& block)
{
    std::uint32_t k[4];
    for (int i = 0; i < 4; ++i)
        k[i] = LoadBE(key.data() + 4 * i);
    std::uint32_t y = LoadBE(block.data()), z = LoadBE(block.data() + 4), sum = 0;
    for (int i = 0; i < 32; ++i) {
        sum += 0x9E3779B9;
        y += (z << 4) + (k[0] ^ z) + (sum ^ (z >> 5)) + k[1];
        z += (y << 4) + (k[2] ^ y) + (sum ^ (y >> 5)) + k[3];
    }
    return { std::uint8_t(y >> 24), std::uint8_t(y >> 16), std::uint8_t(y >> 8), std::uint8_t(y),
        std::uint8_t(z >> 24), std::uint8_t(z >> 16), std::uint8_t(z >> 8), std::uint8_t(z) };
}

TEST(Tea, ModifiedRoundFunctionNotThePublishedTea)
{
    std::mt19937 rng(3);
    // 32 and 100 bits cover short keys, and 100 bits a length that is not a whole number of bytes.
    for (std::uint32_t bits : { 32u, 64u, 100u, 128u }) {
        SCOPED_TRACE(bits);
        Bytes key = Random(rng, 16);
        const Bytes block = Random(rng, 8);
        TDCP_tea c;
        c.Init(key.data(), bits, nullptr);
        Bytes out(8);
        c.EncryptECB(block.data(), out.data());
        // The model gets the key zero-filled past bits / 8 bytes: 100 bits keeps 12 bytes and
        // clears bytes 12 to 15, dropping the four extra bits.
        std::fill(key.begin() + bits / 8, key.end(), 0);
        EXPECT_EQ(out, ModifiedTea(key, block));

        Bytes published(8);
        // Crypto++ TEA with the same zero-filled key and block must give a different ciphertext.
        CryptoPP::TEA::Encryption tea(key.data(), key.size());
        tea.ProcessBlock(block.data(), published.data());
        EXPECT_NE(out, published);
    }
}

TEST(Tea, CbcRoundTripWithSplitCalls)
{
    std::mt19937 rng(9);
    for (int round = 0; round < 8; ++round) {
        const Bytes key = Random(rng, 16);
        const std::size_t length = round == 0 ? 8192 : rng() % 300;
        const Bytes msg = Random(rng, length);
        TDCP_tea c;
        c.Init(key.data(), 128, nullptr);
        Bytes data = msg;
        c.EncryptCBC(data.data(), data.data(), static_cast<std::uint32_t>(length));
        // Below 8 bytes there is only a tail, and a short tail may match the input by chance, so
        // only longer messages must change.
        EXPECT_TRUE(length < 8 || data != msg);
        // split is a multiple of 8 up to the last whole block, so the second call may get all,
        // some or none of the blocks plus the tail.
        const std::size_t split = 8 * (rng() % (length / 8 + 1));
        // Reset is called before decrypting because encryption advanced the chain.
        c.Reset();
        c.DecryptCBC(data.data(), data.data(), static_cast<std::uint32_t>(split));
        c.DecryptCBC(data.data() + split, data.data() + split, static_cast<std::uint32_t>(length - split));
        EXPECT_EQ(data, msg);
    }
}

TEST(Tea, SelfTest)
{
    TDCP_tea c;
    EXPECT_TRUE(c.SelfTest());
}

TEST(Tea, CatalogueEntryAndUninitialisedUse)
{
    const auto cipher = TDCP_tea::Create();
    auto& c = dynamic_cast<TDCP_tea&>(*cipher);
    EXPECT_EQ(c.GetId(), 25);
    EXPECT_EQ(c.GetAlgorithm(), u"Tea");
    EXPECT_EQ(c.GetMaxKeySize(), 128);
    EXPECT_EQ(c.GetBlockSize(), 64);
    std::uint8_t block[8] = {};
    // Without Init, ECB encryption must throw.
    EXPECT_THROW(c.EncryptECB(block, block), EDCP_blockcipher);
}

} // namespace
} // namespace vantry::crypto
