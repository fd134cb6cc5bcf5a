/*
 * Reads and writes the salted-password stream format. Both directions size the header with
 * IvBytes, derive the key with DeriveStandardDigest, key the cipher through KeyCipher, then hand
 * the body to the cipher's stream operation. A BurnOnExit guard is declared first in each routine,
 * so the cipher is burnt on every exit path. Order matters: the salt must exist before the digest
 * is derived, and the digest is overwritten as soon as Init has consumed it.
 */
#include "standard_cipher_file.h"

#include "crypto/framework/dcp_blockcipher.h"

#include <algorithm>
#include <string>

namespace vantry::crypto {

namespace {

// The IV arrays on the stack are this size, and IvBytes throws for any larger block, so a block
// cipher's IV always fits them.
constexpr std::size_t kMaxBlockBytes = 16;

TDCP_blockcipher* AsBlock(TDCP_cipher& cipher)
{
    // Null when the cipher is not a block cipher; KeyCipher then leaves the mode alone.
    return dynamic_cast<TDCP_blockcipher*>(&cipher);
}

std::size_t IvBytes(const TDCP_cipher& cipher)
{
    // A cipher without a block has no IV, so its header is the 8 salt bytes alone.
    const auto* block = dynamic_cast<const TDCP_blockcipher*>(&cipher);
    if (block == nullptr)
        return 0;
    // A 128-bit block gives 16 IV bytes and a 64-bit block gives 8. The base default of -1 gives
    // -1/8 == 0, which is rejected just below.
    const int bytes = block->GetBlockSize() / 8;
    if (bytes <= 0 || static_cast<std::size_t>(bytes) > kMaxBlockBytes)
        throw StandardFileError("Unsupported block size");
    return static_cast<std::size_t>(bytes);
}

// Burns the cipher however the routine ends.
class BurnOnExit {
public:
    explicit BurnOnExit(TDCP_cipher& cipher)
        : cipher_(cipher)
    {
    }
    // The destructor also runs while an exception unwinds, so Burn happens after a throw from
    // Random, Target, Init or a stream.
    ~BurnOnExit() { cipher_.Burn(); }
    BurnOnExit(const BurnOnExit&) = delete;
    BurnOnExit& operator=(const BurnOnExit&) = delete;

private:
    TDCP_cipher& cipher_;
};

// Keys the cipher from the digest (then wiped) and selects CBC for block ciphers.
void KeyCipher(
    TDCP_cipher& cipher, const TDCP_hash& hash, std::vector<std::uint8_t>& digest, const std::uint8_t* iv)
{
    // Example: a 256-bit cipher key with a 160-bit hash uses 160 bits; with a 512-bit hash it uses
    // 256 bits and the rest of the digest is ignored.
    const int keyBits = std::min(cipher.GetMaxKeySize(), hash.GetHashSize());
    try {
        cipher.Init(digest.data(), static_cast<std::uint32_t>(keyBits), iv);
    } catch (...) {
        // The digest is overwritten before rethrowing, so a failed Init leaves no key bytes
        // behind.
        std::fill(digest.begin(), digest.end(), 0xFF);
        throw;
    }
    std::fill(digest.begin(), digest.end(), 0xFF);
    // Runs after Init and forces CBC, whatever mode the caller had set before.
    if (TDCP_blockcipher* block = AsBlock(cipher))
        block->SetCipherMode(cmCBC);
}

void RequireAll(std::uint64_t done, std::uint64_t wanted)
{
    // The stream operations return the number of bytes they processed, so a shorter count means
    // Source ran out before its stated size.
    if (done != wanted)
        throw StandardFileError(
            "The source ended after " + std::to_string(done) + " of " + std::to_string(wanted) + " bytes");
}

} // namespace

std::size_t StandardHeaderSize(const TDCP_cipher& Cipher)
{
    return kStandardSaltBytes + IvBytes(Cipher);
}

std::vector<std::uint8_t> DeriveStandardDigest(
    TDCP_hash& Hash, const std::uint8_t (&Salt)[kStandardSaltBytes], std::u16string_view Password)
{
    // Sized from the hash width, and a negative width is clamped to 0: 256 bits gives 32 bytes.
    std::vector<std::uint8_t> digest(static_cast<std::size_t>(std::max(Hash.GetHashSize(), 0) / 8));
    Hash.Init();
    // Salt first, then password: the order is part of the format, and changing it changes every
    // key.
    Hash.Update(Salt, kStandardSaltBytes);
    Hash.UpdateStr(Password);
    Hash.Final(digest.data());
    return digest;
}

void EncryptStandardStream(ByteStream& Source, std::uint64_t SourceSize, ByteStream& Target,
    TDCP_cipher& Cipher, TDCP_hash& Hash, std::u16string_view Password, RandomSource& Random)
{
    // Declared before anything can throw, so even a failure while drawing the salt burns the
    // cipher.
    BurnOnExit burn(Cipher);
    const std::size_t ivBytes = IvBytes(Cipher);
    std::uint8_t salt[kStandardSaltBytes];
    std::uint8_t iv[kMaxBlockBytes];
    Random.Fill(salt, sizeof salt);
    // The salt is written before the digest is derived from it, and the IV follows, which gives
    // the layout salt, IV, body.
    Target.Write(salt, sizeof salt);
    std::vector<std::uint8_t> digest = DeriveStandardDigest(Hash, salt, Password);
    if (ivBytes > 0) {
        Random.Fill(iv, ivBytes);
        Target.Write(iv, ivBytes);
    }
    // For a block cipher the random IV is always passed. Null goes only to ciphers without a
    // block.
    KeyCipher(Cipher, Hash, digest, ivBytes > 0 ? iv : nullptr);
    RequireAll(Cipher.EncryptStream(Source, Target, SourceSize), SourceSize);
}

void DecryptStandardStream(ByteStream& Source, std::uint64_t SourceSize, ByteStream& Target,
    TDCP_cipher& Cipher, TDCP_hash& Hash, std::u16string_view Password)
{
    BurnOnExit burn(Cipher);
    const std::size_t ivBytes = IvBytes(Cipher);
    std::uint8_t salt[kStandardSaltBytes];
    std::uint8_t iv[kMaxBlockBytes];
    const std::size_t header = kStandardSaltBytes + ivBytes;
    // The size is checked before any read, so the subtraction for body further down cannot wrap. A
    // short salt read also throws. With a 16-byte block the header is 24 bytes, so a SourceSize of
    // 20 fails here.
    if (SourceSize < header || ReadUpTo(Source, salt, sizeof salt) != sizeof salt)
        throw StandardFileError("The encrypted data is shorter than its salt and IV");
    std::vector<std::uint8_t> digest = DeriveStandardDigest(Hash, salt, Password);
    // The digest exists by this point, so it is wiped before the short-IV error is thrown.
    if (ivBytes > 0 && ReadUpTo(Source, iv, ivBytes) != ivBytes) {
        std::fill(digest.begin(), digest.end(), 0xFF);
        throw StandardFileError("The encrypted data is shorter than its salt and IV");
    }
    KeyCipher(Cipher, Hash, digest, ivBytes > 0 ? iv : nullptr);
    // Example: SourceSize 1024 with a 24-byte header gives a 1000-byte body to decrypt.
    const std::uint64_t body = SourceSize - header;
    RequireAll(Cipher.DecryptStream(Source, Target, body), body);
}

} // namespace vantry::crypto
