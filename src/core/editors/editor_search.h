#pragma once

#include <QList>
#include <QString>

namespace vantry::core {

// The flags of a search, kept between commands.
enum SearchOption : unsigned {
    kMatchCase = 1u << 0,
    kWholeWord = 1u << 1,
    kBackwards = 1u << 2,
    kEntireScope = 1u << 3, // from the start (or the end, backwards) instead of the caret
    kSelectedOnly = 1u << 4, // inside the selection, when there is one
    kReplace = 1u << 5, // replace the match found
    kReplaceAll = 1u << 6, // with kReplace: every match, not only the first
    kPrompt = 1u << 7, // ask before each replacement (nobody answers: all are made)
};

// Where an editor's selection and caret are, as positions in its text.
struct TextSelection {
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype caret = 0;

    bool Empty() const { return start == end; }
};

// One replacement: length characters at start of the text searched.
struct TextEdit {
    qsizetype start = 0;
    qsizetype length = 0;
    QString replacement;
};

struct SearchOutcome {
    int matches = 0;
    // In text order, positions of the text before any of them.
    QList<TextEdit> edits;
    // The selection afterwards, in the text with the edits made: the last match
    // selected, or after a replacement the caret behind the replacement.
    TextSelection selection;
};

// Searches text for search within the scope the options give and replaces what
// they ask for. The search goes on after each inserted text, so a replacement
// that holds the search text is not searched again. An empty search finds nothing.
SearchOutcome SearchReplace(const QString& text, const TextSelection& selection, const QString& search,
    const QString& replacement, unsigned options);

// The text with the edits made.
QString ApplyEdits(const QString& text, const QList<TextEdit>& edits);

} // namespace vantry::core
