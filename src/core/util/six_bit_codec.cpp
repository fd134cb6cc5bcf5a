/*
 * Holds the codec's symbol table in one function-local static string that CodecTable fills piece
 * by piece, and converts between 8-bit text and that table's symbols through a bit accumulator.
 * Encoding throws when a needed position lies beyond the table; decoding drops leftover bits that
 * do not fill a byte.
 */
#include "six_bit_codec.h"

#include <stdexcept>

namespace vantry::core {

namespace {
QString& Table()
{
    static QString table;
    return table;
}
} // namespace

void CodecTable::Clear() { Table().clear(); }
void CodecTable::Append(const QString& piece) { Table() += piece; }
const QString& CodecTable::Symbols() { return Table(); }

QString EncodeSixBit(const QString& text)
{
    const QString& table = Table();
    QString out;
    // Four symbols per three characters, rounded up: 3 characters reserve 4, 1 character reserves
    // 2.
    out.reserve((text.size() * 4 + 2) / 3);
    std::uint32_t accumulator = 0;
    int bits = 0;
    auto symbol = [&](std::uint32_t position) {
        if (position >= static_cast<std::uint32_t>(table.size()))
            throw std::logic_error("The codec table is not complete.");
        out += table[position];
    };
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            throw std::invalid_argument("Only characters with codes up to 255 can be encoded.");
        accumulator = (accumulator << 8) | c.unicode();
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            symbol(accumulator >> bits);
            // Only the bits not yet emitted stay, fewer than 6, so the accumulator never exceeds
            // 14 bits.
            accumulator &= (1u << bits) - 1;
        }
    }
    if (bits > 0)
        symbol(accumulator << (6 - bits));
    return out;
}

QString DecodeSixBit(const QString& symbols)
{
    const QString& table = Table();
    QString out;
    std::uint32_t accumulator = 0;
    int bits = 0;
    for (const QChar c : symbols) {
        const qsizetype position = table.indexOf(c);
        if (position < 0)
            break;
        accumulator = accumulator * 64 + static_cast<std::uint32_t>(position);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            // Two symbols carry 12 bits, giving one character; the remaining 4 padding bits never
            // form one.
            out += QChar(static_cast<char16_t>((accumulator >> bits) & 0xFF));
            accumulator &= (1u << bits) - 1;
        }
    }
    return out;
}

} // namespace vantry::core
