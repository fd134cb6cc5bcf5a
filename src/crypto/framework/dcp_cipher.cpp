/*
 * Base-class behaviour shared by every cipher. Init checks the key size in bits and marks the
 * object initialised. InitStr hashes a UTF-16 password and passes the digest to Init. The stream
 * and string methods send data through the virtual Encrypt and Decrypt of the concrete class.
 * Streams are transformed in place in one 8192-byte buffer, one call per chunk. Strings become
 * UTF-16LE bytes, are transformed in place and travel as Base64 text.
 */
#include "dcp_cipher.h"

#include "base64.h"
#include "dcp_errors.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace vantry::crypto {

namespace {

constexpr std::size_t kChunk = 8192;

std::vector<std::uint8_t> Utf16LeBytes(std::u16string_view text)
{
    // Two bytes per code unit, low byte first; an empty view gives an empty vector.
    std::vector<std::uint8_t> bytes(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        bytes[2 * i] = static_cast<std::uint8_t>(text[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(text[i] >> 8);
    }
    return bytes;
}

std::u16string FromUtf16LeBytes(const std::vector<std::uint8_t>& bytes)
{
    // An odd trailing byte is dropped, because the length is halved with truncation.
    std::u16string text(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return text;
}

template <class Transform>
std::uint64_t TransformStream(ByteStream& in, ByteStream& out, std::uint64_t size, Transform transform)
{
    std::array<std::uint8_t, kChunk> buffer;
    std::uint64_t total = 0;
    auto chunk = [&](std::size_t wanted) {
        const std::size_t n = ReadUpTo(in, buffer.data(), wanted);
        total += n;
        // A zero-byte read skips the transform and the write, but the loops below still make every
        // planned call, so the count returned can fall short of size.
        if (n == 0)
            return;
        transform(buffer.data(), static_cast<std::uint32_t>(n));
        out.Write(buffer.data(), n);
    };
    // For size 20000 this makes two full chunks of 8192, then one of 3616.
    for (std::uint64_t i = 0; i < size / kChunk; ++i)
        chunk(kChunk);
    if (const std::size_t rest = static_cast<std::size_t>(size % kChunk); rest != 0)
        chunk(rest);
    return total;
}

} // namespace

void TDCP_cipher::Init(const void* Key, std::uint32_t Size, const void* InitVector)
{
    (void)Key;
    (void)InitVector;
    if (fInitialized)
        Burn();
    // Size is in bits. The signed cast stops a -1 maximum (the base default) from becoming a huge
    // unsigned bound. With a 256-bit maximum, 128 passes, while 0 and 130 (not a multiple of 4)
    // fail.
    if (Size == 0 || Size % 4 != 0 || static_cast<std::int64_t>(Size) > GetMaxKeySize())
        throw EDCP_cipher(kInvalidKeySize);
    fInitialized = true;
}

void TDCP_cipher::InitStr(std::u16string_view Key, TDCP_hashclass HashType)
{
    if (fInitialized)
        Burn();
    std::vector<std::uint8_t> digest;
    try {
        std::unique_ptr<TDCP_hash> hash = HashType != nullptr ? HashType() : nullptr;
        if (hash == nullptr)
            throw EDCP_cipher(kDigestAllocation);
        const int hashSize = hash->GetHashSize();
        digest.assign(static_cast<std::size_t>(hashSize / 8), 0);
        hash->Init();
        hash->UpdateStr(Key);
        hash->Final(digest.data());
        hash.reset();
        // The key is capped at the cipher maximum: a 512-bit digest with a 256-bit maximum keys
        // with 256 bits.
        const int keySize = GetMaxKeySize() < hashSize ? GetMaxKeySize() : hashSize;
        Init(digest.data(), static_cast<std::uint32_t>(keySize), nullptr);
    } catch (...) {
        std::fill(digest.begin(), digest.end(), 0xFF);
        if (fInitialized)
            Burn();
        throw EDCP_cipher(kDigestAllocation);
    }
    std::fill(digest.begin(), digest.end(), 0xFF);
}

std::uint64_t TDCP_cipher::EncryptStream(ByteStream& InStream, ByteStream& OutStream, std::uint64_t Size)
{
    return TransformStream(
        InStream, OutStream, Size, [this](std::uint8_t* p, std::uint32_t n) { Encrypt(p, p, n); });
}

std::uint64_t TDCP_cipher::DecryptStream(ByteStream& InStream, ByteStream& OutStream, std::uint64_t Size)
{
    return TransformStream(
        InStream, OutStream, Size, [this](std::uint8_t* p, std::uint32_t n) { Decrypt(p, p, n); });
}

std::u16string TDCP_cipher::EncryptString(std::u16string_view Str)
{
    std::vector<std::uint8_t> bytes = Utf16LeBytes(Str);
    Encrypt(bytes.data(), bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return Base64Encode(bytes.data(), bytes.size());
}

std::u16string TDCP_cipher::DecryptString(std::u16string_view Str)
{
    std::vector<std::uint8_t> bytes = Base64Decode(Str);
    Decrypt(bytes.data(), bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return FromUtf16LeBytes(bytes);
}

} // namespace vantry::crypto
