/*
 * Text helpers for the web project editor. They read and write code files as UTF-8, show archive
 * bytes as Base64 lines, append file extensions by two different rules, and build gutter labels.
 * Read and open errors go through Fail, which turns them into std::runtime_error carrying the
 * path. Writing first trims trailing blanks, then hands the bytes to WriteFileAtomically.
 */
#include "editor_text.h"

#include "core/util/atomic_file.h"

#include <QFile>

#include <algorithm>
#include <stdexcept>

namespace vantry::core {

namespace {

// Only space and tab count as blanks, so other whitespace such as form feed or a no-break space at
// a line end is kept.
bool IsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

[[noreturn]] void Fail(const QString& path, const QString& reason)
{
    throw std::runtime_error(QStringLiteral("%1: %2").arg(path, reason).toStdString());
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Fail(path, file.errorString());
    QByteArray bytes = file.readAll();
    // readAll can return part of a file after an error, so the error is checked afterwards. That
    // way a short read throws instead of giving truncated text.
    if (file.error() != QFileDevice::NoError)
        Fail(path, file.errorString());
    return bytes;
}

} // namespace

QString TrimTrailingSpaces(const QString& text)
{
    QString result;
    result.reserve(text.size());
    // Blanks are held back rather than appended. A later character that is not a line end copies
    // them in; a line end drops them. Blanks at the very end of the text are never copied, because
    // the loop ends first. Example: "a \t\r\nb  " becomes "a\r\nb".
    qsizetype blanksFrom = -1; // where the blanks since the last other character begin
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (IsBlank(c)) {
            if (blanksFrom < 0)
                blanksFrom = i;
            continue;
        }
        if (blanksFrom >= 0 && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            result.append(QStringView(text).mid(blanksFrom, i - blanksFrom));
        blanksFrom = -1;
        result.append(c);
    }
    return result;
}

QString ReadEditorFile(const QString& path)
{
    return QString::fromUtf8(ReadAll(path));
}

void WriteEditorFile(const QString& path, const QString& text)
{
    WriteFileAtomically(path, TrimTrailingSpaces(text).toUtf8());
}

QString ArchiveDisplayText(const QByteArray& bytes)
{
    const QByteArray encoded = bytes.toBase64();
    constexpr qsizetype kLineLength = 76;
    QString text;
    // The reserve counts one line feed per 76 characters plus one spare, so appending never
    // reallocates.
    text.reserve(encoded.size() + encoded.size() / kLineLength + 1);
    // Example: 100 bytes encode to 136 characters, which gives a line of 76 and a line of 60
    // joined by one line feed, with none at the end. Empty input gives an empty string.
    for (qsizetype at = 0; at < encoded.size(); at += kLineLength) {
        if (at > 0)
            text.append(QLatin1Char('\n'));
        text.append(QString::fromLatin1(encoded.mid(at, kLineLength)));
    }
    return text;
}

QString ReadArchiveForDisplay(const QString& path)
{
    return ArchiveDisplayText(ReadAll(path));
}

QString AppendExtensionUnlessContained(const QString& path, const QString& extension)
{
    return path.contains(extension, Qt::CaseSensitive) ? path : path + extension;
}

QString AppendExtensionUnlessEndsWith(const QString& path, const QString& extension)
{
    return path.endsWith(extension, Qt::CaseSensitive) ? path : path + extension;
}

QString GutterLineText(int line, int caretLine, int lineCount, const GutterOptions& options)
{
    if (options.customLineNumbers && line % 10 != 0 && line != caretLine)
        return line % 5 == 0 ? QStringLiteral("-") : QString(QChar(0x00B7));
    const int shown = options.zeroStart ? line - 1 : line;
    if (!options.leadingZeros)
        return QString::number(shown);
    const int largest = options.zeroStart ? lineCount - 1 : lineCount;
    const qsizetype width = QString::number(std::max(largest, shown)).size();
    return QStringLiteral("%1").arg(shown, static_cast<int>(width), 10, QLatin1Char('0'));
}

} // namespace vantry::core
