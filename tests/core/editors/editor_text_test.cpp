/*
 * Checks the editor text helpers one at a time: trailing-blank trimming, and saving and reading
 * editor files as UTF-8 with the trim applied on save. It also checks failure in a missing folder,
 * Base64 display of archive bytes, the two rules for appending an extension, and the text drawn in
 * the line-number gutter. Read returns "<missing>" instead of failing, so an absent file shows up
 * as a value mismatch.
 */
#include "core/editors/editor_text.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace vantry::core;

namespace {

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(EditorText, TrailingBlanksGoOnEveryLineAndNothingElseChanges)
{
    struct Case {
        const char* text;
        const char* trimmed;
    };
    // Spaces and tabs go before every line end and at the end of the text, even before a carriage
    // return. Leading and inner blanks stay, and blank-only lines become empty. In "x \r \ny",
    // both the space before \r and the one after it are removed, leaving "x\r\ny".
    const Case cases[] = {
        { "", "" },
        { "a  \nb\t\n", "a\nb\n" },
        { "a \t \r\nb   ", "a\r\nb" },
        { "  lead and  inner  kept", "  lead and  inner  kept" },
        { "   \n\t\n", "\n\n" },
        { "x \r \ny", "x\r\ny" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrimTrailingSpaces(QString::fromUtf8(c.text)), QString::fromUtf8(c.trimmed)) << c.text;
}

TEST(EditorText, SavedFilesAreUtf8WithTrailingSpacesTrimmedAndReadBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.js"));
    const QString text = QString::fromUtf8("var s = \"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC\";   \n\treturn s; \n");
    // WriteEditorFile trims before writing, so the bytes on disk lose the blanks after the
    // semicolons while the non-ASCII letters keep their UTF-8 bytes.
    WriteEditorFile(path, text);
    EXPECT_EQ(Read(path), QByteArray("var s = \"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC\";\n\treturn s;\n"));
    EXPECT_EQ(ReadEditorFile(path), TrimTrailingSpaces(text));
}

TEST(EditorText, WritingIntoAMissingFolderFailsAndLeavesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing/page.js"));
    // Both calls report failure by throwing std::runtime_error, and the failed write must leave no
    // file behind.
    EXPECT_THROW(WriteEditorFile(path, QStringLiteral("x")), std::runtime_error);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_THROW(ReadEditorFile(path), std::runtime_error);
}

TEST(EditorText, ArchivesShowAsBase64LinesThatGiveTheBytesBack)
{
    QByteArray bytes;
    for (int i = 0; i < 100; ++i)
        bytes.append(static_cast<char>(i * 7));
    // 100 bytes encode to 136 Base64 characters, split as 76 and 60 over two lines. Joining them
    // decodes back to the bytes, and empty input gives empty text.
    const QString shown = ArchiveDisplayText(bytes);
    const QStringList lines = shown.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].size(), 76);
    EXPECT_EQ(QByteArray::fromBase64(lines.join(QString()).toLatin1()), bytes);
    EXPECT_EQ(ArchiveDisplayText({}), QString());
}

TEST(EditorText, ExtensionsAreAppendedByTheirOwnRules)
{
    struct Case {
        bool contained; // the rule: anywhere in the path, or at its end
        const char* path;
        const char* extension;
        const char* result;
    };
    // Both rules compare case-sensitively, so ".HTM" does not count as ".htm" and the extension is
    // appended. The contained rule accepts the extension anywhere, so "page.html" and "x.js.bak"
    // stay as they are. The ending rule accepts it only at the end, so "doc.html.txt" gains
    // ".html".
    const Case cases[] = {
        { true, "/p/page", ".htm", "/p/page.htm" },
        { true, "/p/page.html", ".htm", "/p/page.html" },
        { true, "/p/page.HTM", ".htm", "/p/page.HTM.htm" },
        { true, "/p/x.js.bak", ".js", "/p/x.js.bak" },
        { false, "/p/project", ".wpf", "/p/project.wpf" },
        { false, "/p/project.wpf", ".wpf", "/p/project.wpf" },
        { false, "/p/project.WPF", ".wpf", "/p/project.WPF.wpf" },
        { false, "/p/doc.html.txt", ".html", "/p/doc.html.txt.html" },
        { false, "/p/doc.rtf", ".rtf", "/p/doc.rtf" },
    };
    for (const Case& c : cases) {
        const QString path = QString::fromUtf8(c.path);
        const QString extension = QString::fromUtf8(c.extension);
        const QString result = c.contained ? AppendExtensionUnlessContained(path, extension)
                                           : AppendExtensionUnlessEndsWith(path, extension);
        EXPECT_EQ(result, QString::fromUtf8(c.result)) << c.path;
    }
}

TEST(EditorText, CustomLineNumbersShowTensTheCaretsLineDashesAndDots)
{
    struct Case {
        int line;
        int caretLine;
        int lineCount;
        GutterOptions options;
        const char* text;
    };
    // The default options draw the custom gutter, and plain turns all three off so every line
    // shows its number.
    const GutterOptions custom;
    const GutterOptions plain { false, false, false };
    const Case cases[] = {
        { 15, 1, 30, custom, "-" },
        { 17, 1, 30, custom, "\xC2\xB7" },
        { 20, 1, 30, custom, "20" },
        { 17, 17, 30, custom, "17" },
        { 1, 3, 30, custom, "\xC2\xB7" },
        { 5, 3, 30, custom, "-" },
        { 10, 3, 30, custom, "10" },
        { 17, 1, 30, plain, "17" },
        { 20, 1, 30, { true, true, false }, "19" },
        { 7, 1, 120, { false, false, true }, "007" },
        { 1, 1, 10, { false, true, true }, "0" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(GutterLineText(c.line, c.caretLine, c.lineCount, c.options), QString::fromUtf8(c.text))
            << "line " << c.line;
}
