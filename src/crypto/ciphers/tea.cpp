/*
 * A TEA-structured 64-bit block cipher: the 128-bit key is kept as four big-endian words, and each
 * block gets 32 cycles of two add-and-shift half-steps. Decryption runs the cycles backward from
 * the final sum. Single-block and CBC encryption share EncryptWords, while multi-block decryption
 * goes through DecryptLanes eight blocks at a time. Burn zeroes the key words in both constructor
 * and destructor.
 */
#include "tea.h"

#include <cstring>

namespace vantry::crypto {

namespace {

// Burn also runs from destructors, where a plain memset of a dying object may be
// optimised away; a call through a volatile pointer cannot be.
void Wipe(void* p, int value, std::size_t n)
{
    static void* (*const volatile fill)(void*, int, std::size_t) = std::memset;
    fill(p, value, n);
}

constexpr std::uint32_t kDelta = 0x9E3779B9;
constexpr int kCycles = 32;
// Encryption adds kDelta before each of the 32 cycles, so this is the sum in force during the last
// cycle; the product wraps modulo 2^32.
constexpr std::uint32_t kFinalSum = kDelta * kCycles; // 0xC6EF3720

inline std::uint32_t LoadBE(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16
        | static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

inline void StoreBE(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

// N blocks side by side, so that independent blocks overlap in the pipeline.
template <std::size_t N> void DecryptLanes(const std::uint32_t* k, const std::uint8_t* in, std::uint8_t* out)
{
    std::uint32_t y[N], z[N];
    for (std::size_t b = 0; b < N; ++b) {
        y[b] = LoadBE(in + 8 * b);
        z[b] = LoadBE(in + 8 * b + 4);
    }
    std::uint32_t sum = kFinalSum;
    // This is the inverse of EncryptWords. Each cycle undoes z before y, using the same sum
    // encryption used in that cycle, starting at kFinalSum and stepping down by kDelta. The
    // per-block loop sits inside the cycle loop so that N independent chains interleave.
    for (int i = 0; i < kCycles; ++i) {
        for (std::size_t b = 0; b < N; ++b) {
            z[b] -= (y[b] << 4) + (k[2] ^ y[b]) + (sum ^ (y[b] >> 5)) + k[3];
            y[b] -= (z[b] << 4) + (k[0] ^ z[b]) + (sum ^ (z[b] >> 5)) + k[1];
        }
        sum -= kDelta;
    }
    for (std::size_t b = 0; b < N; ++b) {
        StoreBE(out + 8 * b, y[b]);
        StoreBE(out + 8 * b + 4, z[b]);
    }
}

} // namespace

std::unique_ptr<TDCP_cipher> TDCP_tea::Create()
{
    return std::make_unique<TDCP_tea>();
}

TDCP_tea::TDCP_tea()
{
    Burn();
}

TDCP_tea::~TDCP_tea()
{
    Burn();
}

void TDCP_tea::Burn()
{
    Wipe(fKey, 0, sizeof(fKey));
    TDCP_blockcipher64<TDCP_tea>::Burn();
}

// Size is in bits and only Size / 8 whole bytes are copied, so shorter keys are zero-padded. For
// example, Size 64 leaves fKey[2] and fKey[3] zero.
void TDCP_tea::ExpandKey(const void* Key, std::uint32_t Size)
{
    std::uint8_t bytes[16] = {};
    if (Size / 8 > 0)
        std::memcpy(bytes, Key, Size / 8);
    for (int i = 0; i < 4; ++i)
        fKey[i] = LoadBE(bytes + 4 * i);
    Wipe(bytes, 0, sizeof(bytes));
}

void TDCP_tea::EncryptWords(std::uint32_t& y, std::uint32_t& z) const
{
    const std::uint32_t k0 = fKey[0], k1 = fKey[1], k2 = fKey[2], k3 = fKey[3];
    std::uint32_t sum = 0;
    for (int i = 0; i < kCycles; ++i) {
        sum += kDelta;
        y += (z << 4) + (k0 ^ z) + (sum ^ (z >> 5)) + k1;
        z += (y << 4) + (k2 ^ y) + (sum ^ (y >> 5)) + k3;
    }
}

void TDCP_tea::EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const
{
    std::uint32_t y = LoadBE(in);
    std::uint32_t z = LoadBE(in + 4);
    EncryptWords(y, z);
    StoreBE(out, y);
    StoreBE(out + 4, z);
}

void TDCP_tea::EncryptBlocksCBC(
    const std::uint8_t* in, std::uint8_t* out, std::size_t n, std::uint8_t* chain) const
{
    // The chaining block stays in registers from one block to the next.
    std::uint32_t y = LoadBE(chain);
    std::uint32_t z = LoadBE(chain + 4);
    // Unlike DecryptBlocks, this cannot batch, because each block is xored with the previous
    // ciphertext before it is encrypted.
    for (std::size_t b = 0; b < n; ++b, in += 8, out += 8) {
        y ^= LoadBE(in);
        z ^= LoadBE(in + 4);
        EncryptWords(y, z);
        StoreBE(out, y);
        StoreBE(out + 4, z);
    }
    // Writes back the last ciphertext so the next call continues the chain; with n = 0 the chain
    // is rewritten unchanged.
    StoreBE(chain, y);
    StoreBE(chain + 4, z);
}

void TDCP_tea::DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const
{
    DecryptLanes<1>(fKey, in, out);
}

void TDCP_tea::DecryptBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t n) const
{
    // Runs eight-lane batches, then single blocks for the rest. For n = 19 that is two batches of
    // eight and three single blocks.
    constexpr std::size_t kWidth = 8;
    for (; n >= kWidth; n -= kWidth, in += 8 * kWidth, out += 8 * kWidth)
        DecryptLanes<kWidth>(fKey, in, out);
    for (; n > 0; --n, in += 8, out += 8)
        DecryptLanes<1>(fKey, in, out);
}

bool TDCP_tea::RunSelfTest(const std::uint8_t (&Key)[16], const std::uint8_t (&Block)[8])
{
    TDCP_tea cipher;
    cipher.Init(Key, 128, nullptr);
    std::uint8_t data[8];
    cipher.EncryptECB(Block, data);
    // Both conditions must hold, so an encryption that returns its input unchanged fails even
    // though the round trip would pass.
    const bool changed = std::memcmp(data, Block, 8) != 0;
    cipher.DecryptECB(data, data);
    return changed && std::memcmp(data, Block, 8) == 0;
}

bool TDCP_tea::SelfTest()
{
    static constexpr std::uint8_t kKey[16]
        = { 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10 };
    static constexpr std::uint8_t kBlock[8] = { 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF };
    return RunSelfTest(kKey, kBlock);
}

} // namespace vantry::crypto
