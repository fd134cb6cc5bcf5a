// The web project editor's search and replace commands.
#include "text_editor_form.h"

#include "gui/common/prompts.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QWidget>
#include <Qsci/qsciscintilla.h>

#include <algorithm>

namespace vantry::gui {

void TTextEditorForm::SearchReadyActionExecute()
{
    // Each command toggles its own panel, and showing one hides the other.
    if (SearchPanel->isVisible()) {
        SearchPanel->hide();
        return;
    }
    SearchPanel->show();
    ReplacePanel->hide();
}

void TTextEditorForm::ReplaceReadyActionExecute()
{
    if (ReplacePanel->isVisible()) {
        ReplacePanel->hide();
        return;
    }
    ReplacePanel->show();
    SearchPanel->hide();
}

void TTextEditorForm::RunSearch(const QString& search, const QString& replacement, unsigned options)
{
    QsciScintilla* editor = SelectedEditor;
    const QString text = editor->text();
    const QByteArray bytes = text.toUtf8();
    // core::SearchReplace counts in QString indices, while Scintilla counts in UTF-8 bytes.
    // toIndex clamps a byte position and decodes the bytes before it; in "éx", byte 2 becomes
    // index 1.
    const auto toIndex = [&bytes](long position) {
        return QString::fromUtf8(bytes.left(std::clamp<qsizetype>(position, 0, bytes.size()))).size();
    };
    core::TextSelection selection;
    selection.start = toIndex(editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART));
    selection.end = toIndex(editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND));
    selection.caret = toIndex(editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
    const core::SearchOutcome outcome = core::SearchReplace(text, selection, search, replacement, options);
    // With no match the user is warned and the editor is left untouched.
    if (outcome.matches == 0) {
        Prompts().Ask(core::PromptKind::Warning, QStringLiteral("No matches found!"), core::Ok);
        return;
    }
    if (!outcome.edits.isEmpty()) {
        // Byte positions of the edits in the text before any of them, counted in one
        // pass; made from the last so that the earlier ones stay where they were.
        QList<std::pair<long, long>> spans;
        qsizetype index = 0;
        long byte = 0;
        for (const core::TextEdit& edit : outcome.edits) {
            // In "aéb", an edit at index 2 of length 1 begins at byte 3 (the size of "aé") and
            // ends at byte 4.
            byte += static_cast<long>(QStringView(text).mid(index, edit.start - index).toUtf8().size());
            const long end
                = byte + static_cast<long>(QStringView(text).mid(edit.start, edit.length).toUtf8().size());
            spans.append({ byte, end });
            index = edit.start + edit.length;
            byte = end;
        }
        // Grouping the replacements makes them one undo step.
        editor->beginUndoAction();
        for (qsizetype i = outcome.edits.size() - 1; i >= 0; --i) {
            const QByteArray replacementBytes = outcome.edits[i].replacement.toUtf8();
            editor->SendScintilla(
                QsciScintillaBase::SCI_SETTARGETSTART, static_cast<unsigned long>(spans[i].first));
            editor->SendScintilla(
                QsciScintillaBase::SCI_SETTARGETEND, static_cast<unsigned long>(spans[i].second));
            editor->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET,
                static_cast<unsigned long>(replacementBytes.size()), replacementBytes.constData());
        }
        editor->endUndoAction();
    }
    // The text after the edits is rebuilt here so the new selection can be turned into bytes
    // without reading the editor back.
    const QString after = outcome.edits.isEmpty() ? text : core::ApplyEdits(text, outcome.edits);
    const auto toByte = [&after](qsizetype at) {
        return static_cast<unsigned long>(QStringView(after).left(at).toUtf8().size());
    };
    const core::TextSelection& s = outcome.selection;
    // The anchor is the end opposite the caret. With start 4, end 9 and caret 4 the anchor is 9,
    // so SCI_SETSEL(9, 4) keeps the caret at the start.
    const qsizetype anchor = s.caret == s.start ? s.end : s.start;
    editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, toByte(anchor), static_cast<long>(toByte(s.caret)));
}

void TTextEditorForm::SearchActionExecute()
{
    // Replaces all earlier flags, including backwards and replace, with the entire scope alone.
    SearchOptions = core::kEntireScope;
    RunSearch(SearchTextEdit->text(), QString(), SearchOptions);
    SelectedEditor->setFocus();
}

void TTextEditorForm::FindNextActionExecute()
{
    if (SearchTextEdit->text().isEmpty()) {
        SearchActionExecute();
        return;
    }
    // The backwards flag is cleared only after a Find Previous. DidSearchBackword stays true, so
    // later Find Next calls clear the flag again.
    if (DidSearchBackword)
        SearchOptions &= ~unsigned(core::kBackwards);
    SearchOptions &= ~unsigned(core::kEntireScope);
    RunSearch(SearchTextEdit->text(), SearchTextEdit->text(), SearchOptions);
}

void TTextEditorForm::FindPreviousActionExecute()
{
    DidSearchBackword = true;
    // Keeps the other flags. The backwards mark is set before the empty-text check, so it holds
    // even when this falls back to a plain search.
    SearchOptions = (SearchOptions & ~unsigned(core::kEntireScope)) | core::kBackwards;
    if (SearchTextEdit->text().isEmpty()) {
        SearchActionExecute();
        return;
    }
    RunSearch(SearchTextEdit->text(), SearchTextEdit->text(), SearchOptions);
}

void TTextEditorForm::ReplaceActionExecute()
{
    // Built fresh from the menu items on every run, always with replace and prompt.
    unsigned options = core::kReplace | core::kPrompt;
    if (CaseSensitiveItem->isChecked())
        options |= core::kMatchCase;
    if (WholeWordsItem->isChecked())
        options |= core::kWholeWord;
    if (SearchSelectionItem->isChecked())
        options |= core::kSelectedOnly;
    if (ReplaceAllCheck->isChecked())
        options |= core::kReplaceAll;
    if (EntryScopeItem->isChecked())
        options |= core::kEntireScope;
    SearchOptions = options;
    DidSearchBackword = false;
    RunSearch(FindWhatEdit->text(), ReplaceWithEdit->text(), SearchOptions);
    SelectedEditor->setFocus();
}

void TTextEditorForm::RefreshSearchActionExecute()
{
    // Replaces the whole text with a copy of itself through the clipboard, which overwrites what
    // the clipboard held, then empties the search field.
    SelectedEditor->selectAll(true);
    SelectedEditor->copy();
    SelectedEditor->clear();
    SelectedEditor->paste();
    SearchTextEdit->clear();
}

} // namespace vantry::gui
