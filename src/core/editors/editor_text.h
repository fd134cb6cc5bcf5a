#pragma once

#include <QByteArray>
#include <QString>

namespace vantry::core {

// The four tabs of the web project editor, numbered as the window's PageNo.
enum EditorPage : int {
    kJavaScriptPage = 1,
    kCssPage = 2,
    kHtmlPage = 3,
    kPlainTextPage = 4,
};
inline constexpr int kEditorPageCount = 4;

inline bool IsEditorPage(int page)
{
    return page >= kJavaScriptPage && page <= kPlainTextPage;
}

// The text with blanks and tabs at the end of every line removed; line ends stay
// as they are.
QString TrimTrailingSpaces(const QString& text);

// Reads a code file as UTF-8 text. Throws std::runtime_error naming the path and
// the reason.
QString ReadEditorFile(const QString& path);
// Writes an editor's text as UTF-8, trailing spaces trimmed, whole or not at all.
// Throws std::runtime_error naming the path and the reason.
void WriteEditorFile(const QString& path, const QString& text);

// How an archive's encrypted bytes are shown in an editor: Base64 in lines of 76
// characters, since the bytes are no text and may hold zeros.
QString ArchiveDisplayText(const QByteArray& bytes);
// Reads an archive file for showing. Throws std::runtime_error naming the path.
QString ReadArchiveForDisplay(const QString& path);

// The path with the extension appended unless it already occurs anywhere in it
// (letter case counts): ".htm" is not appended to "page.html".
QString AppendExtensionUnlessContained(const QString& path, const QString& extension);
// The path with the extension appended unless it ends with it (letter case
// counts): "P.WPF" becomes "P.WPF.wpf".
QString AppendExtensionUnlessEndsWith(const QString& path, const QString& extension);

// What the gutter shows for a line (counted from 1).
struct GutterOptions {
    bool customLineNumbers = true; // numbers only on every tenth line and the caret's
    bool zeroStart = false; // lines are numbered from 0
    bool leadingZeros = false; // numbers padded with zeros to the width of the largest
};
QString GutterLineText(int line, int caretLine, int lineCount, const GutterOptions& options);

} // namespace vantry::core
