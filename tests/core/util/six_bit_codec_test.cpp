/*
 * Tests a codec that packs 8-bit characters into six-bit symbols drawn from a 68-symbol table,
 * turning every three characters into four symbols. The fixture rebuilds the static CodecTable
 * from kCodecPieces before each test, so every test starts from the same table.
 */
#include "core/util/six_bit_codec.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace vantry::core;

namespace {

class SixBitCodec : public ::testing::Test {
protected:
    void SetUp() override
    {
        CodecTable::Clear();
        for (const QString& piece : kCodecPieces)
            CodecTable::Append(piece);
    }
};

} // namespace

TEST_F(SixBitCodec, TableHasSixtyEightSymbolsSafeInFileNames)
{
    const QString& table = CodecTable::Symbols();
    ASSERT_EQ(table.size(), 68);
    QSet<QString> folded;
    for (const QChar c : table) {
        // Besides the listed characters, anything below 0x21, which covers the space and control
        // codes, is refused.
        EXPECT_FALSE(QStringLiteral("\\/:*?\"<>|. ").contains(c)) << int(c.unicode());
        EXPECT_GE(c.unicode(), 0x21);
        folded.insert(QString(c).toCaseFolded());
    }
    EXPECT_EQ(folded.size(), 68) << "two symbols differ only in letter case";
}

TEST_F(SixBitCodec, LengthsFollowThreeCharactersToFourSymbols)
{
    // One leftover character takes 2 symbols and two take 3. 20 characters make six full groups of
    // 24 symbols, plus 3 for the last two, for 27.
    const std::pair<QString, int> cases[] = {
        {QString(), 0}, {QStringLiteral("a"), 2}, {QStringLiteral("ab"), 3}, {QStringLiteral("abc"), 4},
        {QStringLiteral("TVM13122026002931123"), 27},
    };
    for (const auto& [text, symbols] : cases)
        EXPECT_EQ(EncodeSixBit(text).size(), symbols) << text.toStdString();
}

TEST_F(SixBitCodec, RoundTripsEveryByteValue)
{
    QString all;
    for (int c = 0; c < 256; ++c)
        all += QChar(static_cast<char16_t>(c));
    // Dropping 0 to 3 characters from the 256 covers every remainder of the length modulo 3.
    for (int cut = 0; cut < 4; ++cut) {
        const QString text = all.left(all.size() - cut);
        EXPECT_EQ(DecodeSixBit(EncodeSixBit(text)), text);
    }
    EXPECT_EQ(EncodeSixBit(QStringLiteral("\x00\x00\x00")), QStringLiteral("AAAA"));
    // Three 0xFF characters are 24 one-bits, which make four symbols of position 63.
    EXPECT_EQ(EncodeSixBit(QString(QChar(0xFF)) + QChar(0xFF) + QChar(0xFF)), QString(4, CodecTable::Symbols()[63]));
}

TEST_F(SixBitCodec, RefusesCodeUnitsAboveTwoHundredFiftyFive)
{
    EXPECT_THROW(EncodeSixBit(QString::fromUtf8("Zürich ok, Ж not")), std::invalid_argument);
    EXPECT_NO_THROW(EncodeSixBit(QString::fromUtf8("Zürich")));
}

TEST_F(SixBitCodec, DecodingStopsAtAForeignSymbol)
{
    const QString encoded = EncodeSixBit(QStringLiteral("abcdef"));
    // Only the four symbols before the dot decode, giving the first group "abc".
    EXPECT_EQ(DecodeSixBit(encoded.left(4) + QLatin1Char('.') + encoded.mid(4)), QStringLiteral("abc"));
}

TEST_F(SixBitCodec, DecoderAcceptsThePositionsAboveSixtyThree)
{
    // Position 67 carries seven bits: the sum overflows into the kept bits.
    const QString& table = CodecTable::Symbols();
    const QString symbols = QString(table[67]) + table[0];
    // 67*64 is 4288, shifting right by 4 gives 268, and only its low byte, 12, is kept.
    EXPECT_EQ(DecodeSixBit(symbols), QString(QChar(static_cast<char16_t>((67 * 64) >> 4 & 0xFF))));
}
