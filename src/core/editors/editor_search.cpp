/*
 * Finds and optionally replaces text without touching the text itself. SearchReplace works out the
 * scope from the selection and options, walks matches with NextMatch, collects replacements as
 * TextEdits and returns the new selection as placed in the edited text. ApplyEdits then builds the
 * edited string. Edits hold positions in the original text, and both ApplyEdits and Shifted rely
 * on them being ascending and non-overlapping.
 */
#include "editor_search.h"

#include <algorithm>

namespace vantry::core {

namespace {

bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Text ends count as boundaries; otherwise the characters on both sides must not be letters,
// digits or underscores.
bool WholeWordAt(const QString& text, qsizetype at, qsizetype length)
{
    if (at > 0 && IsWordChar(text.at(at - 1)))
        return false;
    const qsizetype after = at + length;
    return after >= text.size() || !IsWordChar(text.at(after));
}

// Where the search may look: [from, to) of the text.
struct Scope {
    qsizetype from = 0;
    qsizetype to = 0;
};

Scope ScopeOf(const QString& text, const TextSelection& selection, unsigned options)
{
    // kSelectedOnly with an empty selection searches the whole text.
    const bool inSelection = (options & kSelectedOnly) != 0 && !selection.Empty();
    Scope scope { inSelection ? selection.start : 0, inSelection ? selection.end : text.size() };
    // Example: caret 10, selection 10..15; forward gives from = 10, backwards gives to = 10, so
    // [10, 15) is not matched again.
    if ((options & kEntireScope) == 0) {
        // From the caret on; backwards, from before the selection, so that the
        // match just found is not found again.
        if ((options & kBackwards) != 0)
            scope.to
                = std::clamp(selection.Empty() ? selection.caret : selection.start, scope.from, scope.to);
        else
            scope.from = std::clamp(selection.caret, scope.from, scope.to);
    }
    return scope;
}

// The next match at or after from (forward) or ending at or before to
// (backwards); -1 when there is none in the scope.
qsizetype NextMatch(const QString& text, const QString& search, const Scope& scope, qsizetype from,
    qsizetype to, unsigned options)
{
    const Qt::CaseSensitivity cs = (options & kMatchCase) != 0 ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const qsizetype length = search.size();
    if ((options & kBackwards) == 0) {
        // A hit that is not a whole word moves on one character, so overlapping candidates are
        // still tried.
        for (qsizetype at = from; at + length <= scope.to;) {
            at = text.indexOf(search, at, cs);
            if (at < 0 || at + length > scope.to)
                return -1;
            if ((options & kWholeWord) == 0 || WholeWordAt(text, at, length))
                return at;
            ++at;
        }
        return -1;
    }
    // Starting at to - length keeps any match ending at or before to; the loop is skipped when the
    // search cannot fit in the scope.
    for (qsizetype at = to - length; at >= scope.from;) {
        at = text.lastIndexOf(search, at, cs);
        if (at < scope.from)
            return -1;
        if ((options & kWholeWord) == 0 || WholeWordAt(text, at, length))
            return at;
        --at;
    }
    return -1;
}

// A position of the original text in the text with the edits made.
qsizetype Shifted(qsizetype position, const QList<TextEdit>& edits)
{
    // Each edit starting before position shifts it by replacement size minus length: two earlier
    // "cat" to "tiger" edits move 20 to 24.
    qsizetype shifted = position;
    for (const TextEdit& edit : edits)
        if (edit.start < position)
            shifted += edit.replacement.size() - edit.length;
    return shifted;
}

} // namespace

SearchOutcome SearchReplace(const QString& text, const TextSelection& selection, const QString& search,
    const QString& replacement, unsigned options)
{
    SearchOutcome outcome;
    outcome.selection = selection;
    if (search.isEmpty())
        return outcome;
    const bool backwards = (options & kBackwards) != 0;
    const bool replace = (options & kReplace) != 0;
    const bool all = replace && (options & kReplaceAll) != 0;
    const Scope scope = ScopeOf(text, selection, options);
    const qsizetype length = search.size();

    qsizetype from = scope.from;
    qsizetype to = scope.to;
    qsizetype last = -1;
    for (;;) {
        const qsizetype at = NextMatch(text, search, scope, from, to, options);
        if (at < 0)
            break;
        ++outcome.matches;
        last = at;
        if (replace)
            outcome.edits.append({ at, length, replacement });
        // kReplaceAll counts only together with kReplace; otherwise one match ends the search.
        if (!all)
            break;
        // Go on behind the match: the inserted text is not searched again.
        if (backwards)
            to = at;
        else
            from = at + length;
    }
    if (last < 0)
        return outcome;
    // A backwards run collects edits from the end; reversing gives the ascending order ApplyEdits
    // and Shifted need.
    if (backwards)
        std::reverse(outcome.edits.begin(), outcome.edits.end());

    if (!replace) {
        // Without replacing, the match is selected, with the caret at its end going forward and at
        // its start going backwards.
        outcome.selection = { last, last + length, backwards ? last : last + length };
        return outcome;
    }
    // After replacing, the selection collapses to a caret after the last replacement (before it
    // when backwards), measured in the edited text.
    const qsizetype start = Shifted(last, outcome.edits);
    const qsizetype caret = backwards ? start : start + replacement.size();
    outcome.selection = { caret, caret, caret };
    return outcome;
}

QString ApplyEdits(const QString& text, const QList<TextEdit>& edits)
{
    QString result;
    result.reserve(text.size());
    qsizetype at = 0;
    for (const TextEdit& edit : edits) {
        // Copies the unchanged stretch between the previous edit's end and this edit's start.
        result.append(QStringView(text).mid(at, edit.start - at));
        result.append(edit.replacement);
        at = edit.start + edit.length;
    }
    result.append(QStringView(text).mid(at));
    return result;
}

} // namespace vantry::core
