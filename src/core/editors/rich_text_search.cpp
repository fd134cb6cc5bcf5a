/*
 * Search helpers for a QTextDocument, both case-sensitive and both walking from the document start
 * and resuming at the end of each hit. Marking merges a character format into every occurrence.
 * Replacing swaps every occurrence inside a single edit block.
 */
#include "rich_text_search.h"

#include <QTextCursor>
#include <QTextDocument>

namespace vantry::core {

QTextCharFormat SearchMarkFormat()
{
    QTextCharFormat format;
    // These are the colours the header describes: a light yellow background with orange text.
    format.setBackground(QColor(255, 255, 198));
    format.setForeground(QColor(234, 117, 0));
    return format;
}

std::pair<int, int> MarkAllOccurrences(
    QTextDocument& document, const QString& text, const QTextCharFormat& format)
{
    std::pair<int, int> last { -1, 0 };
    if (text.isEmpty())
        return last;
    int from = 0;
    for (;;) {
        QTextCursor found = document.find(text, from, QTextDocument::FindCaseSensitively);
        if (found.isNull())
            return last;
        // Merging changes only the properties the format sets, so the text's font, size and other
        // styles stay.
        found.mergeCharFormat(format);
        last = { found.selectionStart(), found.selectionEnd() - found.selectionStart() };
        // Resuming at the match end skips overlapping occurrences. Example: searching "aa" in
        // "aaa" marks only the first two characters.
        from = found.selectionEnd();
    }
}

int ReplaceAllOccurrences(QTextDocument& document, const QString& oldText, const QString& newText)
{
    if (oldText.isEmpty())
        return 0;
    int replaced = 0;
    int from = 0;
    // This cursor holds the edit block open while the found cursors insert. Edit blocks are kept
    // per document, so all the replacements form one undo step.
    QTextCursor edit(&document);
    edit.beginEditBlock();
    for (;;) {
        QTextCursor found = document.find(oldText, from, QTextDocument::FindCaseSensitively);
        if (found.isNull())
            break;
        found.insertText(newText);
        // Resuming behind the inserted text keeps a replacement that contains oldText from being
        // replaced again. Example: replacing "a" with "aa" in "aa" ends with "aaaa" after two
        // replacements, instead of looping forever.
        from = found.position(); // right after the inserted text
        ++replaced;
    }
    edit.endEditBlock();
    return replaced;
}

} // namespace vantry::core
