/*
 * Checks ShiftText, which moves each UTF-16 unit of a text by a key character, forward or
 * backward. It checks which key character each position uses, that an empty key changes nothing,
 * and that values wrap modulo 65536 so that Backward undoes Forward.
 */
#include "core/util/text_shift.h"

#include <gtest/gtest.h>

using namespace vantry::core;

TEST(TextShift, FirstCharacterMovesByTheSecondKeyCharacter)
{
    EXPECT_EQ(ShiftText(QStringLiteral("A"), QStringLiteral("\x01\x02"), ShiftDirection::Forward),
              QStringLiteral("C"));
    EXPECT_EQ(ShiftText(QStringLiteral("A"), QStringLiteral("\x05"), ShiftDirection::Forward), QStringLiteral("F"));
    // Positions 1, 2, 3 with a key of 3 use key characters 2, 3, 1.
    EXPECT_EQ(ShiftText(QStringLiteral("AAA"), QStringLiteral("\x01\x02\x03"), ShiftDirection::Forward),
              QStringLiteral("CDB"));
}

TEST(TextShift, EmptyKeyLeavesTheText)
{
    EXPECT_EQ(ShiftText(QStringLiteral("plain"), QString(), ShiftDirection::Forward), QStringLiteral("plain"));
}

TEST(TextShift, RoundTripWrapsModulo65536)
{
    QString text;
    for (const char16_t c : {u'\x0000', u'\xFFFF', u'\xFFF0', u'a', u'\x8000'})
        text += QChar(c);
    const QString key = QString(QChar(u'\xFFFE')) + QChar(u'\x0100') + QStringLiteral("-K");
    const QString shifted = ShiftText(text, key, ShiftDirection::Forward);
    EXPECT_EQ(shifted.size(), text.size());
    // The first unit, 0x0000, is shifted by the second key character, 0x0100, giving 0x0100.
    EXPECT_EQ(shifted[0], QChar(static_cast<char16_t>(0x0100)));
    // 0xFFFF plus '-' (0x2D) overflows, and the char16_t cast wraps it to 0x002C, the value
    // ShiftText must produce.
    EXPECT_EQ(shifted[1], QChar(static_cast<char16_t>(0xFFFF + '-')));
    EXPECT_EQ(ShiftText(shifted, key, ShiftDirection::Backward), text);
}
