/*
 * Typed tests that hold the framework's block-cipher modes against OpenSSL, for 8- and 16-byte
 * blocks, with and without the batched many-block entry points. The fixture keys each cipher from
 * fixed Pattern bytes. Run pushes a whole buffer through one cipher object, optionally in several
 * calls, so chaining across calls is exercised. Ecb gives the bare block function E through
 * OpenSSL, which lets tests build the expected CBC tails and CTR keystream by hand. Further tests
 * cover GetIV, SetIV and Reset, zero-length calls, counter carry, the string helpers and refusal
 * to run uninitialised.
 */
#include "crypto/framework/base64.h"
#include "test_algorithms.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace vantry::crypto::test {
namespace {

template <class Cipher> class BlockModes : public ::testing::Test {
protected:
    static constexpr std::size_t B = Cipher::kBlockBytes;
    // Init is always given the cipher's full maximum key length: 128 bits for the AES case and 192
    // for Triple DES.
    static constexpr std::uint32_t kKeyBits = Cipher::kMaxKeySize;

    Bytes key = Pattern(Cipher::kKeyBytes, 3);
    Bytes iv = Pattern(B, 4);

    // Passing nullptr for withIv lets Init pick its own starting chain block, which
    // GetIVGivesTheChainingBlock expects to be E(0).
    void Key(Cipher& c, TDCP_ciphermode mode, const Bytes* withIv)
    {
        c.Init(key.data(), kKeyBits, withIv ? withIv->data() : nullptr);
        c.SetCipherMode(mode);
    }

    // Each entry in split is the size of one call, taken in order, and whatever remains goes into
    // a final call, which may be zero bytes. For example, with B = 16, 53 bytes and split {16,
    // 32}, the calls are 16, 32 and 5.
    Bytes Run(
        TDCP_ciphermode mode, const Bytes& data, bool encrypt, const std::vector<std::size_t>& split = {})
    {
        Cipher c;
        Key(c, mode, &iv);
        Bytes out(data.size());
        std::size_t at = 0;
        // The lambda advances at, so each call continues where the previous one ended on the same
        // cipher object and carries its chain state forward.
        auto call = [&](std::size_t n) {
            if (encrypt)
                c.Encrypt(data.data() + at, out.data() + at, static_cast<std::uint32_t>(n));
            else
                c.Decrypt(data.data() + at, out.data() + at, static_cast<std::uint32_t>(n));
            at += n;
        };
        for (const std::size_t n : split)
            call(n);
        call(data.size() - at);
        return out;
    }

    // ECB with no IV on a single block is the raw block function E used to build expected values.
    Bytes Ecb(const Bytes& block) { return OpenSslCrypt(Cipher::ModeName("ECB"), key, {}, block, true); }
};

using BlockSizes = ::testing::Types<OpenSslBlockCipher<8>, OpenSslBlockCipher<16>,
    OpenSslBlockCipher<8, true>, OpenSslBlockCipher<16, true>>;
TYPED_TEST_SUITE(BlockModes, BlockSizes);

// Pairs a framework mode with OpenSSL's mode suffix. hasTail says whether sizes that are not a
// multiple of B can be compared with OpenSSL.
struct ModeCase {
    TDCP_ciphermode mode;
    const char* openssl;
    bool hasTail; // OpenSSL enciphers a final partial block the same way
};

TYPED_TEST(BlockModes, WholeMessagesMatchOpenSslModes)
{
    constexpr std::size_t B = TestFixture::B;
    const ModeCase cases[] = {
        { cmCBC, "CBC", false },
        { cmCFBblock, "CFB", true },
        { cmOFB, "OFB", true },
        { cmCTR, "CTR", true },
        { cmCFB8bit, "CFB8", true },
    };
    for (const auto& c : cases) {
        if (B == 8 && c.mode == cmCTR)
            continue; // OpenSSL has no 64-bit CTR; covered by the counter test
        // The sizes cover empty input, whole blocks and partial tails. With B = 16, 4 * B + 5 is
        // 69 bytes, which CBC skips because its tail is enciphered differently from OpenSSL.
        for (const std::size_t size : { std::size_t(0), 4 * B, 4 * B + 5, 19 * B, 19 * B + 7 }) {
            if (size % B != 0 && !c.hasTail)
                continue;
            const Bytes plain = Pattern(size, 9);
            const Bytes expected
                = OpenSslCrypt(TypeParam::ModeName(c.openssl), this->key, this->iv, plain, true);
            EXPECT_EQ(this->Run(c.mode, plain, true), expected) << c.openssl << " " << size;
            EXPECT_EQ(this->Run(c.mode, expected, false), plain) << c.openssl << " " << size;
            // A separate object decrypts with input and output as the same buffer, so the mode has
            // to read each ciphertext block before overwriting it.
            TypeParam inPlace;
            this->Key(inPlace, c.mode, &this->iv);
            Bytes buffer = expected;
            inPlace.Decrypt(buffer.data(), buffer.data(), static_cast<std::uint32_t>(buffer.size()));
            EXPECT_EQ(buffer, plain) << "in place " << c.openssl << " " << size;
        }
    }
}

TYPED_TEST(BlockModes, CbcTailIsInputXorEncryptedChainingBlock)
{
    constexpr std::size_t B = TestFixture::B;
    // Shorter than one block: input xor E(IV).
    const Bytes shortPlain = Pattern(5, 10);
    const Bytes shortCipher = this->Run(cmCBC, shortPlain, true);
    EXPECT_EQ(shortCipher, Xor(shortPlain, this->Ecb(this->iv), 5));
    EXPECT_EQ(this->Run(cmCBC, shortCipher, false), shortPlain);

    // Two blocks and three bytes: ordinary CBC, then xor with E(last ciphertext block).
    const Bytes plain = Pattern(2 * B + 3, 11);
    const Bytes cipher = this->Run(cmCBC, plain, true);
    const Bytes head(plain.begin(), plain.begin() + 2 * B);
    const Bytes expectedHead = OpenSslCrypt(TypeParam::ModeName("CBC"), this->key, this->iv, head, true);
    EXPECT_EQ(Bytes(cipher.begin(), cipher.begin() + 2 * B), expectedHead);
    // The tail's chaining block is the last ciphertext block of the two-block head, taken from
    // OpenSSL's output.
    const Bytes lastBlock(expectedHead.end() - B, expectedHead.end());
    EXPECT_EQ(Bytes(cipher.begin() + 2 * B, cipher.end()),
        Xor(Bytes(plain.begin() + 2 * B, plain.end()), this->Ecb(lastBlock), 3));
    EXPECT_EQ(this->Run(cmCBC, cipher, false), plain);
}

// Splits at multiples of B must match a single call because the chain carries over. A split 3
// bytes into a block is expected to differ, so these modes do not resume mid-block across calls.
TYPED_TEST(BlockModes, SplitAtABlockBoundaryEqualsOneCallAndInsideABlockDiffers)
{
    constexpr std::size_t B = TestFixture::B;
    const Bytes plain = Pattern(3 * B + 5, 12);
    for (const TDCP_ciphermode mode : { cmCBC, cmCFBblock, cmOFB, cmCTR }) {
        const Bytes whole = this->Run(mode, plain, true);
        EXPECT_EQ(this->Run(mode, plain, true, { B, 2 * B }), whole) << int(mode);
        EXPECT_NE(this->Run(mode, plain, true, { B + 3 }), whole) << int(mode);
        EXPECT_EQ(this->Run(mode, whole, false, { 2 * B }), plain) << int(mode);
    }
    const Bytes whole = this->Run(cmCFB8bit, plain, true);
    // CFB8 works one byte at a time, so it must match at any split, here after 1 byte and then
    // after B + 2 more.
    EXPECT_EQ(this->Run(cmCFB8bit, plain, true, { 1, B + 2 }), whole);
}

TYPED_TEST(BlockModes, GetIVGivesTheChainingBlock)
{
    constexpr std::size_t B = TestFixture::B;
    TypeParam c;
    Bytes got(B);

    this->Key(c, cmCBC, nullptr);
    c.GetIV(got.data());
    EXPECT_EQ(got, this->Ecb(Bytes(B, 0))) << "Init without IV takes E(0)";

    this->Key(c, cmCBC, &this->iv);
    c.GetIV(got.data());
    EXPECT_EQ(got, this->iv);

    const Bytes plain = Pattern(2 * B, 13);
    Bytes first(2 * B);
    c.Encrypt(plain.data(), first.data(), 2 * B);
    c.GetIV(got.data());
    EXPECT_EQ(got, Bytes(first.end() - B, first.end())) << "last ciphertext block";

    // Reset returns the chain to the IV given at Init, so the same plaintext encrypts to the same
    // ciphertext again.
    c.Reset();
    Bytes again(2 * B);
    c.Encrypt(plain.data(), again.data(), 2 * B);
    EXPECT_EQ(again, first);

    const Bytes other = Pattern(B, 14);
    // SetIV replaces the chain block, and the next encryption must equal OpenSSL CBC started from
    // that block.
    c.SetIV(other.data());
    c.GetIV(got.data());
    EXPECT_EQ(got, other);
    c.Encrypt(plain.data(), again.data(), 2 * B);
    EXPECT_EQ(again, OpenSslCrypt(TypeParam::ModeName("CBC"), this->key, other, plain, true));
}

// Zero-length Encrypt and Decrypt must change neither the chain returned by GetIV nor the output
// byte, and dummy would show any write.
TYPED_TEST(BlockModes, ZeroLengthCallsLeaveTheChainUntouched)
{
    constexpr std::size_t B = TestFixture::B;
    for (const TDCP_ciphermode mode : { cmCBC, cmCFB8bit, cmCFBblock, cmOFB, cmCTR }) {
        TypeParam c;
        this->Key(c, mode, &this->iv);
        std::uint8_t dummy = 0x42;
        c.Encrypt(&dummy, &dummy, 0);
        c.Decrypt(&dummy, &dummy, 0);
        Bytes got(B);
        c.GetIV(got.data());
        EXPECT_EQ(got, this->iv) << int(mode);
        EXPECT_EQ(dummy, 0x42);
    }
}

TYPED_TEST(BlockModes, CounterIsOneBigEndianNumberThatCarriesAndWraps)
{
    constexpr std::size_t B = TestFixture::B;
    // The low byte is 0xFF, so incrementing must carry into the next byte. With B = 8 the counter
    // 37 37 37 37 37 37 37 FF becomes 37 37 37 37 37 37 38 00.
    Bytes carry(B, 0x37);
    carry[B - 1] = 0xFF;
    Bytes carried = carry;
    carried[B - 1] = 0x00;
    carried[B - 2] = 0x38;
    // All-ones must wrap to all zeros, with no carry beyond the block.
    const Bytes allOnes(B, 0xFF);
    const struct {
        Bytes iv;
        Bytes second;
    } cases[] = { { carry, carried }, { allOnes, Bytes(B, 0) } };

    for (const auto& c : cases) {
        TypeParam cipher;
        cipher.Init(this->key.data(), TestFixture::kKeyBits, c.iv.data());
        cipher.SetCipherMode(cmCTR);
        // Encrypting zeros exposes the keystream directly. 2B + 1 bytes cover two full counter
        // blocks and one byte from a third.
        const Bytes zeros(2 * B + 1, 0);
        Bytes out(zeros.size());
        cipher.Encrypt(zeros.data(), out.data(), static_cast<std::uint32_t>(zeros.size()));
        EXPECT_EQ(Bytes(out.begin(), out.begin() + B), this->Ecb(c.iv));
        EXPECT_EQ(Bytes(out.begin() + B, out.begin() + 2 * B), this->Ecb(c.second));
        Bytes third = c.second;
        // Increments third as one big-endian number from its last byte towards its first, stopping
        // at the first byte that does not roll over to zero.
        for (std::size_t j = B; j-- > 0;)
            if (++third[j] != 0)
                break;
        EXPECT_EQ(out[2 * B], this->Ecb(third)[0]) << "tail uses the next counter";
    }
}

TYPED_TEST(BlockModes, OfbAndCtrEncryptionEqualsDecryption)
{
    constexpr std::size_t B = TestFixture::B;
    const Bytes data = Pattern(5 * B + 3, 15);
    for (const TDCP_ciphermode mode : { cmOFB, cmCTR }) {
        TypeParam c;
        this->Key(c, cmCBC, &this->iv);
        c.SetCipherMode(mode); // changed after Init, effective at the next call
        Bytes enc(data.size());
        Bytes dec(data.size());
        c.Encrypt(data.data(), enc.data(), static_cast<std::uint32_t>(data.size()));
        // Reset rewinds to the IV so decryption sees the same keystream. OFB and CTR xor the data
        // with that keystream in both directions, so both outputs must be equal.
        c.Reset();
        c.Decrypt(data.data(), dec.data(), static_cast<std::uint32_t>(data.size()));
        EXPECT_EQ(enc, dec) << int(mode);
        EXPECT_EQ(c.CipherMode(), mode);
    }
}

TYPED_TEST(BlockModes, StringsUse8BitCfbWhateverTheMode)
{
    // The text mixes Latin-1, Cyrillic and a character outside the BMP, so its UTF-16 form has
    // code units above 0xFF and a surrogate pair.
    const std::u16string text = u"K\u00fcrbis \u0416 \U0001F600 and more text";
    Bytes utf16;
    // Builds the UTF-16LE bytes, low byte first, which is the form the expected CFB8 ciphertext is
    // computed over.
    for (const char16_t u : text) {
        utf16.push_back(static_cast<std::uint8_t>(u & 0xFF));
        utf16.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    const Bytes cfb8 = OpenSslCrypt(TypeParam::ModeName("CFB8"), this->key, this->iv, utf16, true);
    const std::u16string expected = Base64Encode(cfb8.data(), cfb8.size());
    // Every mode must produce the same Base64 of the CFB8 output, and the mode set before the
    // string call must still be in effect afterwards.
    for (const TDCP_ciphermode mode : { cmCBC, cmCFB8bit, cmCFBblock, cmOFB, cmCTR }) {
        TypeParam c;
        this->Key(c, mode, &this->iv);
        EXPECT_EQ(c.EncryptString(text), expected) << int(mode);
        c.Reset();
        EXPECT_EQ(c.DecryptString(expected), text) << int(mode);
        EXPECT_EQ(c.CipherMode(), mode);
    }
}

// Each operation runs on a never-initialised cipher and on one that was keyed and then burnt. Both
// must throw EDCP_blockcipher with the same message and leave the 0x5C buffer untouched.
TYPED_TEST(BlockModes, EveryOperationNeedsAnInitialisedCipher)
{
    constexpr std::size_t B = TestFixture::B;
    using Op = std::function<void(TypeParam&, std::uint8_t*)>;
    std::vector<Op> ops = {
        [](TypeParam& c, std::uint8_t* p) { c.SetIV(p); },
        [](TypeParam& c, std::uint8_t* p) { c.GetIV(p); },
        [](TypeParam& c, std::uint8_t*) { c.Reset(); },
        [](TypeParam& c, std::uint8_t* p) { c.EncryptECB(p, p); },
        [](TypeParam& c, std::uint8_t* p) { c.DecryptECB(p, p); },
        [](TypeParam& c, std::uint8_t*) { c.EncryptString(u"abc"); },
        [](TypeParam& c, std::uint8_t*) { c.DecryptString(u"YWJj"); },
    };
    for (const TDCP_ciphermode mode : { cmCBC, cmCFB8bit, cmCFBblock, cmOFB, cmCTR }) {
        // Each mode's own Encrypt and Decrypt paths are added, so the initialisation check is
        // exercised per mode and not just once.
        ops.push_back([mode](TypeParam& c, std::uint8_t* p) {
            c.SetCipherMode(mode);
            c.Encrypt(p, p, 2 * B);
        });
        ops.push_back([mode](TypeParam& c, std::uint8_t* p) {
            c.SetCipherMode(mode);
            c.Decrypt(p, p, 2 * B);
        });
    }
    for (std::size_t i = 0; i < ops.size(); ++i) {
        for (const bool burnt : { false, true }) {
            TypeParam c;
            if (burnt) {
                this->Key(c, cmCBC, &this->iv);
                c.Burn();
            }
            Bytes buffer(2 * B, 0x5C);
            try {
                ops[i](c, buffer.data());
                // Reached only when the operation returned without throwing.
                ADD_FAILURE() << "operation " << i << " ran uninitialised";
            } catch (const EDCP_blockcipher& e) {
                EXPECT_STREQ(e.what(), "Cipher not initialized") << i;
            }
            EXPECT_EQ(buffer, Bytes(2 * B, 0x5C)) << "operation " << i << " touched the buffer";
        }
    }
}

} // namespace
} // namespace vantry::crypto::test
