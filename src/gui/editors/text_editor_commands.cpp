// The web project editor's file and cipher commands.
#include "text_editor_form.h"

#include "editor_page_types.h"

#include "gui/common/prompts.h"
#include "gui/packages/file_manager_form.h"

#include "core/packages/file_manager_choice.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QUrl>
#include <Qsci/qsciscintilla.h>

#include <stdexcept>

namespace vantry::gui {

// For failures that carry no exception, shown as a warning the user confirms.
void TTextEditorForm::ShowSystemError(const QString& text)
{
    Prompts().Ask(core::PromptKind::Warning, text, core::Ok);
}

// Shows an exception's message as an error the user confirms.
void TTextEditorForm::ReportError(const std::exception& error)
{
    Prompts().Ask(core::PromptKind::Error, QString::fromStdString(error.what()), core::Ok);
}

// The purpose and filter must be set on the shared dialog's model before Execute; the choice is
// then turned into a path by core::ChosenFilePath, which is handed the prompts as well.
std::optional<QString> TTextEditorForm::ChooseFile(std::uint16_t purpose, const QString& filter)
{
    fileManager_.Model().FunctionIndex = purpose;
    fileManager_.Model().SelectedFilter = filter;
    const bool accepted = fileManager_.Execute();
    return core::ChosenFilePath(fileManager_.Model().Choice(accepted), Prompts());
}

// Only picks and records the project file; it returns false when no path came back, which stops
// New, Template and Save As before they touch the project.
bool TTextEditorForm::SaveProjectActionExecute()
{
    const std::optional<QString> path = ChooseFile(kEditorSavePurpose, QStringLiteral("*.wpf"));
    if (!path)
        return false;
    functions_->SetProjectFile(core::AppendExtensionUnlessEndsWith(*path, QStringLiteral(".wpf")));
    return true;
}

void TTextEditorForm::NewProjectActionExecute()
{
    if (!SaveProjectActionExecute())
        return;
    // A failure is reported, yet the file name field is still refreshed below, so it shows the
    // code file functions_ now holds for this page.
    try {
        functions_->CreateNewEmptyProject();
    } catch (const std::exception& error) {
        ReportError(error);
    }
    SelectedFileNameEdit->setText(functions_->CodeFile(PageNo));
}

void TTextEditorForm::ProjectTemplateActionExecute()
{
    if (!SaveProjectActionExecute())
        return;
    try {
        functions_->CreateNewTemplateProject();
    } catch (const std::exception& error) {
        ReportError(error);
    }
    SelectedFileNameEdit->setText(functions_->CodeFile(PageNo));
}

void TTextEditorForm::LoadProjectActionExecute()
{
    const std::optional<QString> path = ChooseFile(kEditorLoadPurpose, QStringLiteral("*.wpf"));
    if (!path)
        return;
    try {
        functions_->LoadProject(*path);
    } catch (const std::exception& error) {
        ReportError(error);
    }
    SelectedFileNameEdit->setText(functions_->CodeFile(PageNo));
}

void TTextEditorForm::SaveAllActionExecute()
{
    try {
        functions_->SaveAll();
    } catch (const std::exception& error) {
        ReportError(error);
        return;
    }
    // Pages run from 1 to kEditorPageCount; modified flags and marks are cleared only after
    // SaveAll succeeded, so a failed save leaves them showing unsaved work.
    for (int page = 1; page <= core::kEditorPageCount; ++page) {
        Editor(page)->setModified(false);
        ClearModificationMarks(page);
    }
}

void TTextEditorForm::SaveProjectAsActionExecute()
{
    if (!SaveProjectActionExecute())
        return;
    try {
        functions_->WriteProjectFile();
    } catch (const std::exception& error) {
        ReportError(error);
    }
}

void TTextEditorForm::PrepareFileType()
{
    // An encrypted page gets its highlighter flag forced on and reapplied; the extension comes
    // from the page table at PageNo - 1, so page 3 gives ".htm".
    if (IsEncrypted(PageNo)) {
        hasHighlighter_.at(PageNo - 1) = true;
        ApplyHighlighter(PageNo);
    }
    CurrentFileExt = QString::fromUtf8(kEditorPageTypes[PageNo - 1].extension);
}

void TTextEditorForm::LoadActionExecute()
{
    PrepareFileType();
    const std::optional<QString> path
        = ChooseFile(kEditorLoadPurpose, QString::fromUtf8(kEditorPageTypes[PageNo - 1].filter));
    if (!path)
        return;
    try {
        // The code file is recorded only after a successful load, so a failed load keeps the page
        // pointed at its old file.
        functions_->LoadEditor(PageNo, *path);
    } catch (const std::exception&) {
        ShowSystemError(QStringLiteral("A system error occurred."));
        return;
    }
    functions_->SetCodeFile(PageNo, *path);
    SelectedFileNameEdit->setText(*path);
}

void TTextEditorForm::SaveActionExecute()
{
    try {
        functions_->SaveEditor(PageNo);
    } catch (const std::exception& error) {
        ReportError(error);
        return;
    }
    SelectedEditor->setModified(false);
    ClearModificationMarks(PageNo);
}

void TTextEditorForm::SaveAsActionExecute()
{
    PrepareFileType();
    std::optional<QString> path
        = ChooseFile(kEditorSavePurpose, QString::fromUtf8(kEditorPageTypes[PageNo - 1].filter));
    if (!path)
        return;
    const QString target = core::AppendExtensionUnlessContained(*path, CurrentFileExt);
    // Recorded before saving so that SaveEditor writes to the new target; the page is then
    // reloaded from that file.
    functions_->SetCodeFile(PageNo, target);
    SelectedFileNameEdit->setText(target);
    try {
        functions_->SaveEditor(PageNo);
        functions_->WriteProjectFile();
    } catch (const std::exception& error) {
        ReportError(error);
    }
    try {
        functions_->LoadEditor(PageNo, target);
    } catch (const std::exception&) {
        ShowSystemError(QStringLiteral("A system error occurred."));
    }
}

void TTextEditorForm::NewFileExecute(int page)
{
    SelectPage(page);
    PrepareFileType();
    const std::optional<QString> path
        = ChooseFile(kEditorSavePurpose, QString::fromUtf8(kEditorPageTypes[page - 1].filter));
    if (!path)
        return;
    const QString target = core::AppendExtensionUnlessContained(*path, CurrentFileExt);
    try {
        // The page's current text is first saved to its old file, then the editor and the new file
        // are emptied; any failure stops before the new file is recorded.
        functions_->SaveEditor(page);
        LoadEditorText(page, QString());
        core::WriteEditorFile(target, QString());
    } catch (const std::exception& error) {
        ReportError(error);
        return;
    }
    functions_->SetCodeFile(page, target);
    SelectedFileNameEdit->setText(target);
    try {
        functions_->LoadEditor(page, target);
    } catch (const std::exception&) {
        ShowSystemError(QStringLiteral("A system error occurred."));
    }
}

void TTextEditorForm::EditingFileEntered()
{
    const QString path = SelectedFileNameEdit->text();
    try {
        // Loading comes first, so an unreadable typed path changes nothing and is only reported.
        functions_->LoadEditor(PageNo, path);
    } catch (const std::exception& error) {
        ReportError(error);
        return;
    }
    SelectedEditor->setFocus();
    functions_->SetCodeFile(PageNo, path);
}

void TTextEditorForm::NewTextActionExecute()
{
    SelectedEditor->clear();
    SelectedEditor->setFocus();
}

void TTextEditorForm::PreviewProjectActionExecute()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Opens the HTML page's code file as a local URL; with no OpenUrl set, nothing opens.
    const QUrl url = QUrl::fromLocalFile(functions_->CodeFile(core::kHtmlPage));
    if (OpenUrl)
        OpenUrl(url);
    QApplication::restoreOverrideCursor();
}

void TTextEditorForm::EncryptStringActionExecute()
{
    // Each cipher command brackets its call with the wait cursor, one set and one restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    functions_->EncryptTab(PageNo, Prompts());
    QApplication::restoreOverrideCursor();
}

void TTextEditorForm::DecryptStringActionExecute()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    functions_->DecryptTab(PageNo, Prompts());
    QApplication::restoreOverrideCursor();
}

void TTextEditorForm::EncryptProjectActionExecute()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    functions_->EncryptProject(Prompts());
    QApplication::restoreOverrideCursor();
    SelectedEditor->setFocus();
    UpdateStatusBar();
}

void TTextEditorForm::DecryptProjectActionExecute()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    functions_->DecryptProject(Prompts());
    QApplication::restoreOverrideCursor();
    SelectedEditor->setFocus();
    UpdateStatusBar();
}

void TTextEditorForm::HighlightActionExecute()
{
    // The flag is per page, indexed PageNo - 1; the menu text reflects the current page only.
    bool& on = highlightOn_.at(PageNo - 1);
    on = !on;
    ApplyHighlighter(PageNo);
    HighlightAction->setText(
        on ? QStringLiteral("Highlight selected ... On") : QStringLiteral("Highlight selected ... Off"));
}

void TTextEditorForm::ArchivePasswordActionExecute()
{
    bool ok = false;
    const QString password = QInputDialog::getText(this, QStringLiteral("Archive password"),
        QStringLiteral("Password of the tabs' archives:"), QLineEdit::Password, QString(), &ok);
    // A cancelled dialog or an empty password leaves the archive password as it was.
    if (ok && !password.isEmpty())
        Functions().SetArchivePassword(password);
}

} // namespace vantry::gui
