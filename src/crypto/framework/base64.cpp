/*
 * Converts between bytes and Base64 text. Encoding packs each three bytes into a 24-bit value and
 * emits four six-bit indices into kAlphabet. Decoding reverses this through SextetOf and decides
 * by the '=' positions how many bytes each group yields.
 */
#include "base64.h"

namespace vantry::crypto {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::uint32_t SextetOf(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return static_cast<std::uint32_t>(c - u'A');
    if (c >= u'a' && c <= u'z')
        return static_cast<std::uint32_t>(c - u'a' + 26);
    if (c >= u'0' && c <= u'9')
        return static_cast<std::uint32_t>(c - u'0' + 52);
    if (c == u'+')
        return 62;
    if (c == u'/')
        return 63;
    // '=' and any character outside the alphabet map here, so padding adds only zero bits.
    return 0;
}

} // namespace

std::u16string Base64Encode(const std::uint8_t* data, std::size_t size)
{
    std::u16string out;
    // Four characters per started group of three bytes: 5 bytes reserve (7/3)*4 = 8.
    out.reserve((size + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        const std::uint32_t v
            = (std::uint32_t(data[i]) << 16) | (std::uint32_t(data[i + 1]) << 8) | data[i + 2];
        out.push_back(static_cast<char16_t>(kAlphabet[(v >> 18) & 63]));
        out.push_back(static_cast<char16_t>(kAlphabet[(v >> 12) & 63]));
        out.push_back(static_cast<char16_t>(kAlphabet[(v >> 6) & 63]));
        out.push_back(static_cast<char16_t>(kAlphabet[v & 63]));
    }
    const std::size_t rest = size - i;
    // One leftover byte gives two characters plus "==", and two leftover bytes give three plus
    // "=". Example: the byte 0x4D gives v = 0x4D0000, indices 19 and 16, and the text "TQ==".
    if (rest > 0) {
        std::uint32_t v = std::uint32_t(data[i]) << 16;
        if (rest == 2)
            v |= std::uint32_t(data[i + 1]) << 8;
        out.push_back(static_cast<char16_t>(kAlphabet[(v >> 18) & 63]));
        out.push_back(static_cast<char16_t>(kAlphabet[(v >> 12) & 63]));
        out.push_back(rest == 2 ? static_cast<char16_t>(kAlphabet[(v >> 6) & 63]) : u'=');
        out.push_back(u'=');
    }
    return out;
}

std::vector<std::uint8_t> Base64Decode(std::u16string_view text)
{
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i + 4 <= text.size(); i += 4) {
        const std::uint32_t v = (SextetOf(text[i]) << 18) | (SextetOf(text[i + 1]) << 12)
            | (SextetOf(text[i + 2]) << 6) | SextetOf(text[i + 3]);
        out.push_back(static_cast<std::uint8_t>(v >> 16));
        // '=' in third place means the group carried one byte, and in fourth place two; otherwise
        // it carried all three.
        if (text[i + 2] == u'=')
            continue;
        out.push_back(static_cast<std::uint8_t>(v >> 8));
        if (text[i + 3] == u'=')
            continue;
        out.push_back(static_cast<std::uint8_t>(v));
    }
    return out;
}

} // namespace vantry::crypto
