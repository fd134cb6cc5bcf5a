/*
 * Routes the generic Encrypt and Decrypt to the handler of the current mode and implements the
 * text operations. Text is laid out as little-endian UTF-16 bytes, enciphered in place in 8-bit
 * CFB and Base64-encoded; DecryptString undoes these steps in reverse order.
 */
#include "dcp_blockcipher.h"

#include "base64.h"

#include <vector>

namespace vantry::crypto {

void TDCP_blockcipher::Encrypt(const void* Indata, void* Outdata, std::uint32_t Size)
{
    // Only the five listed modes are handled; the chaining state carries over between calls
    // exactly as each handler leaves it.
    switch (fCipherMode) {
    case cmCBC:
        EncryptCBC(Indata, Outdata, Size);
        break;
    case cmCFB8bit:
        EncryptCFB8bit(Indata, Outdata, Size);
        break;
    case cmCFBblock:
        EncryptCFBblock(Indata, Outdata, Size);
        break;
    case cmOFB:
        EncryptOFB(Indata, Outdata, Size);
        break;
    case cmCTR:
        EncryptCTR(Indata, Outdata, Size);
        break;
    }
}

void TDCP_blockcipher::Decrypt(const void* Indata, void* Outdata, std::uint32_t Size)
{
    switch (fCipherMode) {
    case cmCBC:
        DecryptCBC(Indata, Outdata, Size);
        break;
    case cmCFB8bit:
        DecryptCFB8bit(Indata, Outdata, Size);
        break;
    case cmCFBblock:
        DecryptCFBblock(Indata, Outdata, Size);
        break;
    case cmOFB:
        DecryptOFB(Indata, Outdata, Size);
        break;
    case cmCTR:
        DecryptCTR(Indata, Outdata, Size);
        break;
    }
}

std::u16string TDCP_blockcipher::EncryptString(std::u16string_view Str)
{
    std::vector<std::uint8_t> bytes(Str.size() * 2);
    for (std::size_t i = 0; i < Str.size(); ++i) {
        // Low byte first: the code unit 0x00E9 becomes the bytes E9 00.
        bytes[2 * i] = static_cast<std::uint8_t>(Str[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(Str[i] >> 8);
    }
    // CFB8 works byte by byte, so any length is enciphered without padding and the Base64 text
    // covers exactly 2*N bytes.
    EncryptCFB8bit(bytes.data(), bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return Base64Encode(bytes.data(), bytes.size());
}

std::u16string TDCP_blockcipher::DecryptString(std::u16string_view Str)
{
    std::vector<std::uint8_t> bytes = Base64Decode(Str);
    DecryptCFB8bit(bytes.data(), bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    // An odd decoded length drops the last byte by integer division.
    std::u16string text(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return text;
}

} // namespace vantry::crypto
