#pragma once

#include "core/editors/editor_search.h"
#include "core/editors/editor_text.h"
#include "core/editors/text_editor_functions.h"
#include "core/util/special_folders.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPrinter;
class QStatusBar;
class QTabWidget;
class QUrl;
class QToolBar;
class QsciLexer;
class QsciScintilla;

namespace vantry::core {
class StandardCipherSettings;
}

namespace vantry::gui {

class TLocalFile;

// "Text Editor": four syntax-highlighting tabs that form a small web project, with
// their files, the project file, search and replace, export, printing, and the
// cipher step that encrypts a tab into its archive and back.
class TTextEditorForm : public QDialog {
    Q_OBJECT
public:
    // The engine's kind-10 hook must give Functions().CipherStepJob().
    TTextEditorForm(core::ProcessState& state, core::ProcessEngine& engine,
        const core::StandardCipherSettings& standard, TLocalFile& fileManager, QWidget* parent = nullptr,
        QString baseFolder = core::BaseFolder());
    ~TTextEditorForm() override;

    // Default cursor; shows the window modally; true when closed with OK.
    // Asks for the password the tabs' archives are written with from now on;
    // it starts as the program's default and lives in memory only.
    void ArchivePasswordActionExecute();
    bool Execute();

    core::TTextEditorFunctions& Functions() { return *functions_; }
    QsciScintilla* Editor(int page) const { return editors_.at(page - 1); }
    // Whether the tab counts as encrypted: its editor has no highlighter.
    bool IsEncrypted(int page) const { return !hasHighlighter_.at(page - 1); }
    bool HighlightOn(int page) const { return highlightOn_.at(page - 1); }
    core::GutterOptions Gutter(int page) const { return gutter_.at(page - 1); }
    // The gutter's text of a line (counted from 1) of a tab, as shown.
    QString GutterText(int page, int line) const;
    // Selects the tab as a click on it does.
    void SelectPage(int page);

    // Prints the current editor to the printer without the dialog.
    void PrintTo(QPrinter& printer, int fromPage = 0, int toPage = 0);
    // The pages the current editor takes on the printer.
    int PageCount(QPrinter& printer);

    int PageNo = core::kJavaScriptPage;
    QsciScintilla* SelectedEditor = nullptr;
    QString CurrentFileExt;
    unsigned SearchOptions = 0;
    bool DidSearchBackword = false;

    QsciScintilla* JSEditor = nullptr;
    QsciScintilla* CSSEditor = nullptr;
    QsciScintilla* HTMLEditor = nullptr;
    QsciScintilla* TextEditor = nullptr;
    QTabWidget* PageControl = nullptr;
    QMenuBar* MainMenu = nullptr;
    QMenu* HelpMenu = nullptr; // the main window puts its help commands here
    QToolBar* ToolBar = nullptr;
    QLineEdit* SelectedFileNameEdit = nullptr;
    QWidget* SearchPanel = nullptr;
    QLineEdit* SearchTextEdit = nullptr;
    QWidget* ReplacePanel = nullptr;
    QLineEdit* FindWhatEdit = nullptr;
    QLineEdit* ReplaceWithEdit = nullptr;
    QCheckBox* ReplaceAllCheck = nullptr;
    QStatusBar* StatusBar = nullptr;
    std::array<QLabel*, 4> StatusPanels {};

    QAction* ArchivePasswordAction = nullptr;
    QAction* NewProjectAction = nullptr;
    QAction* ProjectTemplateAction = nullptr;
    QAction* NewJavaScriptAction = nullptr;
    QAction* NewCSSAction = nullptr;
    QAction* NewHTMLAction = nullptr;
    QAction* NewPlainTextAction = nullptr;
    QAction* LoadProjectAction = nullptr;
    QAction* SaveAllAction = nullptr;
    QAction* SaveProjectAsAction = nullptr;
    QAction* SaveProjectAction = nullptr;
    QAction* LoadAction = nullptr;
    QAction* SaveAction = nullptr;
    QAction* SaveAsAction = nullptr;
    QAction* ExportToRTFAction = nullptr;
    QAction* ExportToHTMLAction = nullptr;
    QAction* PrintAction = nullptr;
    QAction* ExitAction = nullptr;
    QAction* UndoAction = nullptr;
    QAction* RedoAction = nullptr;
    QAction* CutAction = nullptr;
    QAction* CopyAction = nullptr;
    QAction* PasteAction = nullptr;
    QAction* DeleteAction = nullptr;
    QAction* SelectAllAction = nullptr;
    QAction* NewTextAction = nullptr;
    QAction* SearchReadyAction = nullptr;
    QAction* ReplaceReadyAction = nullptr;
    QAction* SearchAction = nullptr;
    QAction* FindNextAction = nullptr;
    QAction* FindPreviousAction = nullptr;
    QAction* FirstRowAction = nullptr;
    QAction* RefreshSearchAction = nullptr;
    QAction* ReplaceAction = nullptr;
    QAction* PreviewProjectAction = nullptr;
    QAction* EncryptStringAction = nullptr;
    QAction* DecryptStringAction = nullptr;
    QAction* EncryptProjectAction = nullptr;
    QAction* DecryptProjectAction = nullptr;
    QAction* HighlightAction = nullptr;
    // Search settings, read by Replace.
    QAction* CaseSensitiveItem = nullptr;
    QAction* WholeWordsItem = nullptr;
    QAction* SearchSelectionItem = nullptr;
    QAction* EntryScopeItem = nullptr;
    // The current editor's gutter.
    QAction* GutterVisibleItem = nullptr;
    QAction* CustomLineNumbersItem = nullptr;
    QAction* ShowModificationItem = nullptr;
    QAction* ShowLineNumbersItem = nullptr;
    QAction* ZeroStartItem = nullptr;
    QAction* LeadingZerosItem = nullptr;

    void NewProjectActionExecute();
    void ProjectTemplateActionExecute();
    void NewFileExecute(int page);
    void LoadProjectActionExecute();
    void SaveAllActionExecute();
    void SaveProjectAsActionExecute();
    bool SaveProjectActionExecute();
    void LoadActionExecute();
    void SaveActionExecute();
    void SaveAsActionExecute();
    void ExportToRTFActionExecute();
    void ExportToHTMLActionExecute();
    void PrintActionExecute();
    void NewTextActionExecute();
    void SearchReadyActionExecute();
    void ReplaceReadyActionExecute();
    void SearchActionExecute();
    void FindNextActionExecute();
    void FindPreviousActionExecute();
    void RefreshSearchActionExecute();
    void ReplaceActionExecute();
    void PreviewProjectActionExecute();
    void EncryptStringActionExecute();
    void DecryptStringActionExecute();
    void EncryptProjectActionExecute();
    void DecryptProjectActionExecute();
    void HighlightActionExecute();
    void UpdateStatusBar();
    void EditingFileEntered();

    // Writes the current editor's text with its highlighter's colours.
    void ExportRtf(const QString& path);
    void ExportHtml(const QString& path);

    // How Preview opens the page: the desktop's web browser.
    std::function<void(const QUrl&)> OpenUrl;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Pages;

    void BuildEditors();
    void BuildActions();
    void BuildMenus();
    QWidget* BuildPanels();
    QAction* MakeAction(const QString& text, const QKeySequence& key, void (TTextEditorForm::*handler)());
    void ConfigureEditor(QsciScintilla* editor);
    void ApplyHighlighter(int page);
    void ApplyGutter(int page);
    void RefreshGutterTexts(int page);
    void MarkModifiedLines(int page, int position, int linesAdded);
    void ClearModificationMarks(int page);
    void TabChanged(int index);
    void RefreshViewItems();
    void ViewItemToggled();
    void Opening();
    void PrepareFileType();
    std::optional<QString> ChooseFile(std::uint16_t purpose, const QString& filter);
    void LoadEditorText(int page, const QString& text);
    void RunSearch(const QString& search, const QString& replacement, unsigned options);
    void ShowSystemError(const QString& text);
    void ReportError(const std::exception& error);
    QKeySequence KeyOf(const QKeyEvent& event) const;

    core::ProcessState& state_;
    TLocalFile& fileManager_;
    std::unique_ptr<core::TTextEditorFunctions> functions_;
    std::unique_ptr<Pages> pages_;
    std::array<QsciScintilla*, core::kEditorPageCount> editors_ {};
    std::array<QsciLexer*, core::kEditorPageCount> lexers_ {}; // none for the text tab
    std::array<bool, core::kEditorPageCount> hasHighlighter_ {};
    std::array<bool, core::kEditorPageCount> highlightOn_ {};
    std::array<core::GutterOptions, core::kEditorPageCount> gutter_ {};
    std::array<bool, core::kEditorPageCount> gutterVisible_ {};
    std::array<bool, core::kEditorPageCount> showModification_ {};
    std::array<bool, core::kEditorPageCount> showLineNumbers_ {};
    // The commands by key, the first in the menu order for a shared key.
    QList<std::pair<QKeySequence, QAction*>> keys_;
    bool loading_ = false;
};

} // namespace vantry::gui
