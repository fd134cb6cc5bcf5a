/*
 * Tests the cipher base class's shared behaviour using RecordingCipher, which logs call sizes and
 * xors data with a mask, and OpenSSL-backed block ciphers. It covers key-size checks in Init,
 * chunking and stream positions in EncryptStream and DecryptStream, InitStr deriving a key from a
 * password digest and reporting its failures, and EncryptString returning Base64 of the UTF-16LE
 * bytes. MessageOf turns an expected exception into its message, so one EXPECT_EQ checks both that
 * the exception was thrown and what it said.
 */
#include "crypto/framework/base64.h"
#include "crypto/framework/byte_stream.h"
#include "test_algorithms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace vantry::crypto::test {
namespace {

// Only exceptions of type E are caught, and any other type propagates and fails the test. The "no
// exception" result means action returned normally.
template <class E> std::string MessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const E& e) {
        return e.what();
    }
    return "no exception";
}

std::vector<std::unique_ptr<TDCP_cipher>> AllTestCiphers()
{
    std::vector<std::unique_ptr<TDCP_cipher>> ciphers;
    ciphers.push_back(std::make_unique<RecordingCipher>());
    ciphers.push_back(std::make_unique<OpenSslBlockCipher<8>>());
    ciphers.push_back(std::make_unique<OpenSslBlockCipher<16>>());
    return ciphers;
}

TEST(CipherInit, RejectsKeySizesThatAreZeroNotMultiplesOfFourOrTooLarge)
{
    const Bytes key = Pattern(64);
    for (auto& cipher : AllTestCiphers()) {
        const std::uint32_t max = static_cast<std::uint32_t>(cipher->GetMaxKeySize());
        // Each bad size follows a successful 64-bit Init, which every listed cipher accepts, so
        // the test also shows that a rejected Init clears the earlier key. 6 is not a multiple of
        // 4, and max + 4 and max + 8 exceed the limit.
        for (const std::uint32_t bad : { 0u, 6u, max + 4, max + 8 }) {
            cipher->Init(key.data(), 64, nullptr);
            EXPECT_EQ(
                MessageOf<EDCP_cipher>([&] { cipher->Init(key.data(), bad, nullptr); }), "Invalid key size")
                << bad;
            EXPECT_FALSE(cipher->Initialized()) << bad;
        }
        cipher->Init(key.data(), max, nullptr);
        EXPECT_TRUE(cipher->Initialized());
        cipher->Burn();
        EXPECT_FALSE(cipher->Initialized());
    }
}

struct ChunkCase {
    std::size_t available;
    std::uint64_t size;
    std::vector<std::uint32_t> calls;
};

TEST(CipherStream, OneCallPerChunkOf8192BytesAndShortInputIsNotPadded)
{
    // Streams are processed in chunks of at most 8192 bytes until the requested size or the end of
    // the input, whichever comes first. For example, 20000 bytes give 8192, 8192 and 3616, and
    // asking for 8193 bytes when only 100 are available gives one call of 100. A size of 0 makes
    // no call.
    const ChunkCase cases[] = {
        { 100, 0, {} },
        { 8192, 8192, { 8192 } },
        { 9000, 8193, { 8192, 1 } },
        { 20000, 20000, { 8192, 8192, 3616 } },
        { 100, 8193, { 100 } },
        { 8200, 3 * 8192, { 8192, 8 } },
    };
    for (const auto& c : cases) {
        const Bytes data = Pattern(c.available);
        const std::size_t expected = std::min<std::size_t>(c.available, c.size);
        // The expected output is the first min(available, size) bytes xored with kMask, with no
        // padding added.
        Bytes masked(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(expected));
        for (auto& b : masked)
            b ^= RecordingCipher::kMask;

        RecordingCipher cipher;
        MemoryByteStream in(data);
        MemoryByteStream out;
        EXPECT_EQ(cipher.EncryptStream(in, out, c.size), expected);
        EXPECT_EQ(cipher.encryptCalls, c.calls) << "size " << c.size;
        EXPECT_EQ(out.Bytes(), masked);

        MemoryByteStream in2(data);
        MemoryByteStream out2;
        EXPECT_EQ(cipher.DecryptStream(in2, out2, c.size), expected);
        EXPECT_EQ(cipher.decryptCalls, c.calls);
        EXPECT_EQ(out2.Bytes(), masked);
    }
}

TEST(CipherStream, UsesBothStreamsFromTheirCurrentPositions)
{
    const Bytes data = Pattern(50);
    MemoryByteStream in(data);
    in.Seek(10);
    // out already holds three bytes, and written data must follow them: index 2 keeps its old
    // value and index 3 holds the first masked byte from input offset 10.
    MemoryByteStream out(Bytes { 1, 2, 3 });
    RecordingCipher cipher;
    EXPECT_EQ(cipher.EncryptStream(in, out, 30), 30u);
    ASSERT_EQ(out.Bytes().size(), 33u);
    EXPECT_EQ(out.Bytes()[2], 3);
    EXPECT_EQ(out.Bytes()[3], data[10] ^ RecordingCipher::kMask);
    EXPECT_EQ(in.Position(), 40u);
}

// The chaining state carries across 8192-byte chunks, so streaming three chunks plus 77 bytes must
// match one Encrypt over the whole buffer.
TEST(CipherStream, BlockCipherStreamEqualsOneCallOverTheWholeMessage)
{
    const Bytes key = Pattern(16, 7);
    const Bytes data = Pattern(3 * 8192 + 77, 8);
    OpenSslBlockCipher<16> streamed;
    OpenSslBlockCipher<16> whole;
    streamed.Init(key.data(), 128, key.data());
    whole.Init(key.data(), 128, key.data());
    MemoryByteStream in(data);
    MemoryByteStream out;
    streamed.EncryptStream(in, out, data.size());
    Bytes expected(data.size());
    whole.Encrypt(data.data(), expected.data(), static_cast<std::uint32_t>(data.size()));
    EXPECT_EQ(out.Bytes(), expected);
}

TEST(CipherInitStr, KeyIsTheDigestCutToTheLargestKey)
{
    const std::u16string password = u"Pass\u00e9word";
    Bytes fed;
    // Rebuilds what UpdateStr is expected to feed: one byte per code unit, read from the start of
    // the UTF-16LE bytes. For this 9-unit password that is the low and high bytes of units 0 to 3,
    // then the low byte of unit 4 (é).
    for (std::size_t i = 0; i < password.size(); ++i) {
        const char16_t unit = password[i / 2];
        fed.push_back(static_cast<std::uint8_t>(i % 2 == 0 ? unit & 0xFF : unit >> 8));
    }

    // SHA-256 (256 bits) keys AES-128 (max 128) with its first 16 bytes.
    OpenSslBlockCipher<16> aes;
    aes.InitStr(password, &TestSha256::Create);
    const Bytes sha = OpenSslDigest("SHA256", fed);
    EXPECT_EQ(aes.keyBits, 128u);
    EXPECT_EQ(aes.key, Bytes(sha.begin(), sha.begin() + 16));
    Bytes iv(16);
    aes.GetIV(iv.data());
    EXPECT_EQ(iv, OpenSslCrypt("AES-128-ECB", aes.key, {}, Bytes(16, 0), true)) << "IV is E(0)";

    // MD5 (128 bits) keys Triple DES (max 192) with all 16 digest bytes.
    OpenSslBlockCipher<8> tdes;
    tdes.InitStr(password, &TestMd5::Create);
    Bytes md5 = OpenSslDigest("MD5", fed);
    // Triple DES takes 24 key bytes, so the 16 digest bytes fill the start and the rest stays
    // zero, while keyBits records the 128 bits actually supplied.
    md5.resize(24, 0);
    EXPECT_EQ(tdes.keyBits, 128u);
    EXPECT_EQ(tdes.key, md5);
}

TEST(CipherInitStr, AnyFailureIsReportedAsTheDigestErrorAndLeavesTheCipherUninitialised)
{
    // Every failure case must surface as the same EDCP_cipher message and clear the successful
    // Init done just before it.
    const TDCP_hashclass broken[] = {
        &NoHash, // no hash class at all
        &BrokenHash<0, false>::Create, // key size 0
        &BrokenHash<6, false>::Create, // key size not a multiple of 4
        &BrokenHash<128, true>::Create // the digest itself fails
    };
    const Bytes key = Pattern(16);
    for (const TDCP_hashclass hash : broken) {
        OpenSslBlockCipher<16> cipher;
        cipher.Init(key.data(), 128, nullptr);
        EXPECT_EQ(MessageOf<EDCP_cipher>([&] { cipher.InitStr(u"password", hash); }),
            "Unable to allocate sufficient memory for hash digest");
        EXPECT_FALSE(cipher.Initialized());
    }
    OpenSslBlockCipher<16> cipher;
    // A working 128-bit BrokenHash yields a key of 0x11 bytes, showing that the failures above
    // come from the hash defects alone.
    cipher.InitStr(u"password", &BrokenHash<128, false>::Create);
    EXPECT_EQ(cipher.key, Bytes(16, 0x11));
}

TEST(CipherString, StreamCipherEncryptsTheUtf16LeBytesAndReturnsBase64)
{
    RecordingCipher cipher;
    const std::u16string text = u"Ab\u0416";
    // Each code unit becomes two bytes, low byte first, each xored with kMask (0xA5). Ж is unit
    // 0x0416, giving 0x16 and then 0x04.
    const Bytes raw = { 'A' ^ 0xA5, 0 ^ 0xA5, 'b' ^ 0xA5, 0 ^ 0xA5, 0x16 ^ 0xA5, 0x04 ^ 0xA5 };
    const std::u16string encrypted = cipher.EncryptString(text);
    EXPECT_EQ(encrypted, Base64Encode(raw.data(), raw.size()));
    EXPECT_EQ(cipher.DecryptString(encrypted), text);
}

} // namespace
} // namespace vantry::crypto::test
