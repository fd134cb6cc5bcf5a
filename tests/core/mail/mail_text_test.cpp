/*
 * Checks the text helpers of TPublicMail. ShiftLines moves each code unit of a line by a key
 * character and can move it back. The parsers take an identifier from a message ID, a sender ID
 * from a references header and a plain file name from an attachment name. Each case table pairs an
 * input with the expected output, and the loop tags a failure with its input.
 */
#include "core/mail/public_mail.h"

#include <gtest/gtest.h>

using vantry::core::TPublicMail;

namespace {

// Builds a string from raw UTF-16 code units, so a test can hold values such as a lone surrogate
// that a string literal cannot.
QString Units(std::initializer_list<char16_t> units)
{
    QString text;
    for (const char16_t unit : units)
        text += QChar(unit);
    return text;
}

TEST(MailTextTest, KeyABCShiftsEachLineFromItsSecondKeyCharacter)
{
    // Character 1 of every line moves by "B", 2 by "C", 3 by "A", 4 by "B" again.
    const QString encoded
        = TPublicMail::ShiftLines(QStringLiteral("aaaa\n\naa"), QStringLiteral("ABC"), false);
    // Position 1 takes key[1], 2 takes key[2] and 3 wraps to key[0]. The count starts over on each
    // line, and the empty line and the line breaks stay as they are. For example 'a' (0x61) plus
    // 'B' (0x42) gives 0xA3.
    const QString expected = Units({ u'a' + u'B', u'a' + u'C', u'a' + u'A', u'a' + u'B' })
        + QStringLiteral("\n\n") + Units({ u'a' + u'B', u'a' + u'C' });
    EXPECT_EQ(encoded, expected);
    EXPECT_EQ(TPublicMail::ShiftLines(encoded, QStringLiteral("ABC"), true), QStringLiteral("aaaa\n\naa"));
}

TEST(MailTextTest, DecodingRestoresEveryCodeUnitModulo65536)
{
    // High key units force the sums past 65535.
    const QString key = Units({ 0xFFF0, u'Z', 0x00A9 });
    const QString text
        = Units({ 0xFFFF, 0xFFF5, 0x0001, 0xD800, 0x0041, 0x00E4 }) + QStringLiteral("\nline two\n\n");
    const QString encoded = TPublicMail::ShiftLines(text, key, false);
    EXPECT_NE(encoded, text);
    // Line breaks are never shifted, so even the two trailing empty lines survive.
    EXPECT_EQ(encoded.count(QLatin1Char('\n')), text.count(QLatin1Char('\n')));
    // The first unit takes key[1], which is 'Z' (0x5A). 0xFFFF + 0x5A wraps to 0x0059, and
    // decoding must subtract back across the wrap.
    EXPECT_EQ(encoded.at(0), QChar(static_cast<char16_t>(0xFFFF + u'Z'))); // passes 65535
    EXPECT_EQ(TPublicMail::ShiftLines(encoded, key, true), text);
}

// The empty key is a case of its own: there is no key character to index, and the text comes back
// unchanged.
TEST(MailTextTest, EmptyKeyChangesNothing)
{
    EXPECT_EQ(
        TPublicMail::ShiftLines(QStringLiteral("abc\ndef"), QString(), false), QStringLiteral("abc\ndef"));
}

TEST(MailTextTest, IdentifierOfMessageIdIsThePlainLocalPart)
{
    const struct {
        const char16_t* messageId;
        const char16_t* identifier; // empty: a new identifier takes its place
    } cases[] = {
        { u"ABC123@mail.example", u"ABC123" },
        { u"a.b@c@d", u"a.b" },
        { u"no-at-sign", u"" },
        { u"", u"" },
        { u"@x", u"" },
        { u".@x", u"" },
        { u"..@x", u"" },
        { u"../x@y", u"" },
        { u"a/b@y", u"" },
        { u"a\\b@y", u"" },
        { u"a\tb@y", u"" },
        { u"Receive.tvd@y", u"" },
        { u"send.TVD@y", u"" },
        { u"..x@y", u"..x" },
    };
    // The identifier is the text before the first '@'. It is refused when it is empty or "..",
    // when it is a lone ".", when it holds a slash, backslash or tab, or when it is one of the two
    // .tvd names listed. Leading dots alone are allowed, as "..x" shows.
    for (const auto& c : cases)
        EXPECT_EQ(TPublicMail::IdentifierOfMessageId(QString::fromUtf16(c.messageId)),
            QString::fromUtf16(c.identifier))
            << QString::fromUtf16(c.messageId).toStdString();
    // Cut to the field's width, which is also the folder's name.
    EXPECT_EQ(TPublicMail::IdentifierOfMessageId(QString(150, QLatin1Char('x')) + QStringLiteral("@y")),
        QString(100, QLatin1Char('x')));
}

TEST(MailTextTest, SenderIdOfReferencesIsTheTextBeforeTheFirstArrowCutTo20)
{
    const QString marker = QStringLiteral(" >> Vantry - LE message ...");
    const QString twenty = QStringLiteral("ABCDEFGHIJKLMNOPQRST");
    // 22 characters before the marker come back as the first 20.
    EXPECT_EQ(TPublicMail::SenderIdOfReferences(twenty + QStringLiteral("UV") + marker), twenty);
    EXPECT_EQ(TPublicMail::SenderIdOfReferences(twenty + marker), twenty);
    // Only the text before the first " >> " counts, without the space in front of it.
    EXPECT_EQ(TPublicMail::SenderIdOfReferences(QStringLiteral("AB >> x >> y")), QStringLiteral("AB"));
    // A header with no arrow gives an empty sender ID.
    EXPECT_EQ(TPublicMail::SenderIdOfReferences(QStringLiteral("<id@host>")), QString());
}

TEST(MailTextTest, PlainFileNameKeepsNoFolderAndNoControlCharacter)
{
    const struct {
        const char16_t* name;
        const char16_t* plain;
    } cases[] = {
        { u"report.pdf", u"report.pdf" },
        { u"../../evil", u"evil" },
        { u"/etc/passwd", u"passwd" },
        { u"..\\..\\win.ini", u"win.ini" },
        { u"a\nb\rc\x01.txt", u"abc.txt" },
        { u"..", u"" },
        { u"dir/..", u"" },
        { u"dir/", u"" },
        { u"", u"" },
        { u" \t ", u"" },
        { u"..hidden", u"..hidden" },
        { u"\u00e4rger \u20ac.txt", u"\u00e4rger \u20ac.txt" },
    };
    // Only the last component after a slash or backslash is kept, with control characters removed.
    // "..", names ending in a separator and whitespace-only names give an empty string, while
    // leading dots and non-ASCII letters stay.
    for (const auto& c : cases)
        EXPECT_EQ(TPublicMail::PlainFileName(QString::fromUtf16(c.name)), QString::fromUtf16(c.plain))
            << QString::fromUtf16(c.name).toStdString();
    const QString longName = QString(200, QChar(0x00E4)); // 400 bytes in UTF-8
    // Each ä takes 2 bytes in UTF-8, so the 400-byte name is cut to 127 characters, 254 bytes,
    // with no character split.
    EXPECT_EQ(TPublicMail::PlainFileName(longName).toUtf8().size(), 254);
}

} // namespace
