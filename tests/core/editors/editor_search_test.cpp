/*
 * Runs SearchReplace over a table of cases, each giving a text, a selection, search and
 * replacement strings and option flags. For each case it checks the match count, the text after
 * ApplyEdits applies the returned edits, and the selection afterwards. A second test replaces
 * every one of 100000 characters to check that a long replace-all finishes and does not search its
 * own replacements.
 */
#include "core/editors/editor_search.h"

#include <gtest/gtest.h>

using namespace vantry::core;

namespace {

// A selection is start, end and caret. The cases put the caret at the end after a forward match
// and at the start after a backward one, as in { 0, 3, 0 }.
struct Case {
    const char* name;
    const char* text;
    TextSelection selection;
    const char* search;
    const char* replacement;
    unsigned options;
    int matches;
    const char* result;
    TextSelection after;
};

// The replace command always pairs kPrompt with kReplace, and the cases add kReplaceAll and scope
// flags to it.
constexpr unsigned kReplaceCommand = kReplace | kPrompt;

// Worked example: "search from the start ignores case" has the caret at 5, but kEntireScope starts
// from 0. Without kMatchCase, "Foo" at 0 to 3 is the first match. In the "aaa" case, each "a"
// becomes "aa" and the result has six characters, because searching resumes after the inserted
// text.
const Case kCases[] = {
    { "search from the start ignores case", "Foo foo", { 5, 5, 5 }, "foo", "", kEntireScope, 1, "Foo foo",
        { 0, 3, 3 } },
    { "find next goes on from the caret", "Foo foo", { 0, 3, 3 }, "foo", "", 0, 1, "Foo foo", { 4, 7, 7 } },
    { "find next at the end finds nothing", "Foo foo", { 4, 7, 7 }, "foo", "", 0, 0, "Foo foo", { 4, 7, 7 } },
    { "find previous skips the match in hand", "Foo foo", { 4, 7, 7 }, "foo", "", kBackwards, 1, "Foo foo",
        { 0, 3, 0 } },
    { "find next after find previous searches forward from the caret", "ab ab ab", { 3, 5, 3 }, "ab", "", 0,
        1, "ab ab ab", { 3, 5, 5 } },
    { "match case", "Foo foo", { 0, 0, 0 }, "Foo", "", kEntireScope | kMatchCase | kBackwards, 1, "Foo foo",
        { 0, 3, 0 } },
    { "whole words", "catalog cat", { 0, 0, 0 }, "cat", "", kEntireScope | kWholeWord, 1, "catalog cat",
        { 8, 11, 11 } },
    { "replace makes the first replacement only", "Foo foo foo", { 0, 0, 0 }, "foo", "bar",
        kReplaceCommand | kEntireScope | kMatchCase, 1, "Foo bar foo", { 7, 7, 7 } },
    { "replace all with whole words", "cat catalog cat", { 0, 0, 0 }, "cat", "dog",
        kReplaceCommand | kReplaceAll | kEntireScope | kWholeWord, 2, "dog catalog dog", { 15, 15, 15 } },
    { "a replacement holding the search text is not searched again", "aaa", { 0, 0, 0 }, "a", "aa",
        kReplaceCommand | kReplaceAll | kEntireScope, 3, "aaaaaa", { 6, 6, 6 } },
    { "replacing by nothing", "abab", { 0, 0, 0 }, "ab", "", kReplaceCommand | kReplaceAll | kEntireScope, 2,
        "", { 0, 0, 0 } },
    { "only inside the selection", "one one one", { 4, 11, 11 }, "one", "two",
        kReplaceCommand | kReplaceAll | kEntireScope | kSelectedOnly | kMatchCase, 2, "one two two",
        { 11, 11, 11 } },
    { "selection only without a selection takes the whole text", "one one", { 3, 3, 3 }, "one", "two",
        kReplaceCommand | kReplaceAll | kEntireScope | kSelectedOnly, 2, "two two", { 7, 7, 7 } },
    { "without entire scope from the caret on", "x x x", { 2, 2, 2 }, "x", "y", kReplaceCommand | kReplaceAll,
        2, "x y y", { 5, 5, 5 } },
    { "find next still carrying the replace flags rewrites the match by itself", "ab ab", { 0, 0, 0 }, "ab",
        "ab", kReplaceCommand, 1, "ab ab", { 2, 2, 2 } },
    { "an empty search finds nothing", "abc", { 1, 2, 2 }, "", "x",
        kReplaceCommand | kReplaceAll | kEntireScope, 0, "abc", { 1, 2, 2 } },
    { "no match keeps the selection", "abc", { 1, 2, 2 }, "zz", "", kEntireScope, 0, "abc", { 1, 2, 2 } },
    { "replace all backwards", "a-a-a", { 5, 5, 5 }, "a", "bb", kReplaceCommand | kReplaceAll | kBackwards, 3,
        "bb-bb-bb", { 0, 0, 0 } },
};

} // namespace

TEST(EditorSearch, OptionsDecideScopeDirectionAndReplacements)
{
    for (const Case& c : kCases) {
        const QString text = QString::fromUtf8(c.text);
        const SearchOutcome outcome = SearchReplace(
            text, c.selection, QString::fromUtf8(c.search), QString::fromUtf8(c.replacement), c.options);
        EXPECT_EQ(outcome.matches, c.matches) << c.name;
        EXPECT_EQ(ApplyEdits(text, outcome.edits), QString::fromUtf8(c.result)) << c.name;
        EXPECT_EQ(outcome.selection.start, c.after.start) << c.name;
        EXPECT_EQ(outcome.selection.end, c.after.end) << c.name;
        EXPECT_EQ(outcome.selection.caret, c.after.caret) << c.name;
        // Edits come back only when kReplace is set and something matched. A plain find, or a
        // replace with no match, must return none.
        const bool replaces = (c.options & kReplace) != 0 && c.matches > 0;
        EXPECT_EQ(outcome.edits.isEmpty(), !replaces) << c.name;
    }
}

TEST(EditorSearch, ALongReplaceAllEnds)
{
    // Each "a" doubles, so 100000 matches give 200000 characters. If replacements were searched
    // again, this would never end.
    const QString text(100000, QLatin1Char('a'));
    const SearchOutcome outcome = SearchReplace(
        text, {}, QStringLiteral("a"), QStringLiteral("aa"), kReplace | kReplaceAll | kEntireScope);
    EXPECT_EQ(outcome.matches, 100000);
    EXPECT_EQ(ApplyEdits(text, outcome.edits).size(), 200000);
}
