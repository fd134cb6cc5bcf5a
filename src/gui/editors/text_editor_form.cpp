/*
 * Builds a modal window with one code editor per project page, plus menus, a toolbar, search and
 * replace rows and a status bar, and connects them to a core::TTextEditorFunctions object that
 * runs the project operations. That object reaches the editors only through the nested Pages
 * adapter, which maps 1-based page numbers to editors, text loading and highlighter state. Options
 * such as highlighting, gutter visibility and line-number style are kept per page in arrays
 * indexed by page - 1, and the View menu is reloaded from them whenever the tab changes. Every
 * keyboard shortcut is recorded in keys_ and dispatched by an event filter installed on each child
 * widget, so the window's commands take precedence over the focused control's own keys. Opening
 * runs each time the program shows the window: it resets the pages and builds a fresh base
 * project.
 */
#include "text_editor_form.h"

#include "editor_page_types.h"

#include "gui/common/prompts.h"
#include "gui/packages/file_manager_form.h"

#include "core/packages/file_manager_choice.h"
#include "core/standard/standard_cipher_settings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <stdexcept>

namespace vantry::gui {

namespace {

// Margin 0 holds the custom line-number text and margin 1 the modification bar; marker 1 is the
// only marker the bar's mask lets through.
constexpr int kLineNumberMargin = 0;
constexpr int kModificationMargin = 1;
constexpr int kModifiedMarker = 1;

// Fixed-pitch font shared by the editors, the highlighters and the margins, so columns line up
// whether or not a lexer is active.
QFont EditorFont()
{
    QFont font(QStringLiteral("Courier New"), 10);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

} // namespace

// The window's editors as the project operations see them.
class TTextEditorForm::Pages final : public core::EditorPages {
public:
    // Holds a reference to the form, so the adapter must not outlive it; the form owns it through
    // pages_ for exactly this reason.
    explicit Pages(TTextEditorForm& form)
        : form_(form)
    {
    }
    QString Text(int page) const override { return form_.Editor(page)->text(); }
    void SetText(int page, const QString& text) override { form_.LoadEditorText(page, text); }
    bool IsEncrypted(int page) const override { return form_.IsEncrypted(page); }
    // An encrypted page gets no highlighter, since the cipher text is not code; decrypting turns
    // it back on, still subject to the page's own highlight switch.
    void SetEncrypted(int page, bool encrypted) override
    {
        form_.hasHighlighter_.at(page - 1) = !encrypted;
        form_.ApplyHighlighter(page);
    }
    void SelectPage(int page) override { form_.SelectPage(page); }

private:
    TTextEditorForm& form_;
};

// The order of the build steps matters: the actions must exist before the menus and panels that
// list them, and the event filter is installed only on the widgets that exist once the layout is
// complete.
TTextEditorForm::TTextEditorForm(core::ProcessState& state, core::ProcessEngine& engine,
    const core::StandardCipherSettings& standard, TLocalFile& fileManager, QWidget* parent,
    QString baseFolder)
    : QDialog(parent)
    , state_(state)
    , fileManager_(fileManager)
    , functions_(std::make_unique<core::TTextEditorFunctions>(state, engine, standard, std::move(baseFolder)))
    , pages_(std::make_unique<Pages>(*this))
{
    setWindowTitle(QStringLiteral("Text Editor"));
    // Default way of opening a link; callers may replace this callable.
    OpenUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    resize(900, 640);
    // Passes the adapter before anything can call into functions_, which reaches the editors only
    // through it.
    functions_->SetPages(pages_.get());
    hasHighlighter_.fill(true);
    highlightOn_.fill(true);
    gutterVisible_.fill(true);
    showModification_.fill(true);
    showLineNumbers_.fill(true);

    BuildEditors();
    BuildActions();
    BuildMenus();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(2);
    layout->setMenuBar(MainMenu);
    layout->addWidget(ToolBar);
    layout->addWidget(BuildPanels());
    layout->addWidget(PageControl, 1);
    StatusBar = new QStatusBar(this);
    StatusBar->setSizeGripEnabled(false);
    for (QLabel*& panel : StatusPanels) {
        panel = new QLabel(StatusBar);
        panel->setMinimumWidth(120);
        StatusBar->addWidget(panel);
    }
    layout->addWidget(StatusBar);

    // Set before the tab signal is connected, so the edit commands always have an editor to act
    // on.
    SelectedEditor = JSEditor;
    connect(PageControl, &QTabWidget::currentChanged, this, &TTextEditorForm::TabChanged);
    // Children created after this point get no filter, so their keys would not reach the window's
    // commands.
    for (QWidget* widget : findChildren<QWidget*>())
        widget->installEventFilter(this);
}

TTextEditorForm::~TTextEditorForm()
{
    // The lexers belong to the window, not to whichever editor shows them.
    for (QsciScintilla* editor : editors_)
        editor->setLexer(nullptr);
}

void TTextEditorForm::BuildEditors()
{
    // Four lexers, one per page in tab order; the fourth page is plain text and has none, so
    // ApplyHighlighter leaves it unhighlighted.
    PageControl = new QTabWidget(this);
    lexers_ = { new QsciLexerJavaScript(this), new QsciLexerCSS(this), new QsciLexerHTML(this), nullptr };
    for (int page = 1; page <= core::kEditorPageCount; ++page) {
        auto* editor = new QsciScintilla(PageControl);
        editors_.at(page - 1) = editor;
        // The colour overrides are made once per lexer here; ApplyHighlighter only attaches or
        // detaches the lexer and never resets them.
        if (QsciLexer* lexer = lexers_.at(page - 1)) {
            // The highlighters' colours are made for a white page, whatever the
            // window's style.
            lexer->setDefaultFont(EditorFont());
            // Style -1 applies the font and paper to every style of the lexer, not only its
            // default.
            lexer->setFont(EditorFont(), -1);
            lexer->setDefaultPaper(Qt::white);
            lexer->setPaper(Qt::white, -1);
            lexer->setDefaultColor(Qt::black);
            // Styles that took the window's light text colour would not show.
            for (int style = 0; style < 128; ++style)
                if (!lexer->description(style).isEmpty() && lexer->color(style).lightness() > 160)
                    lexer->setColor(Qt::black, style);
        }
        ConfigureEditor(editor);
        ApplyHighlighter(page);
        PageControl->addTab(editor, QString::fromUtf8(kEditorPageTypes[page - 1].caption));
        // Each connection captures its own page number, so a signal from any editor updates only
        // that page's gutter and marks.
        connect(
            editor, &QsciScintilla::cursorPositionChanged, this, [this, page] { RefreshGutterTexts(page); });
        connect(editor, &QsciScintilla::linesChanged, this, [this, page] { ApplyGutter(page); });
        // Only text insertions and deletions mark lines; style-only changes such as
        // re-highlighting also raise SCN_MODIFIED and must not mark anything.
        connect(editor, &QsciScintillaBase::SCN_MODIFIED, this,
            [this, page](int position, int type, const char*, int, int linesAdded, int, int, int, int, int) {
                if ((type & (QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT))
                    != 0)
                    MarkModifiedLines(page, position, linesAdded);
            });
        ApplyGutter(page);
    }
    // These named pointers assume the loop above filled exactly four editors, in JavaScript, CSS,
    // HTML and text order.
    JSEditor = editors_[0];
    CSSEditor = editors_[1];
    HTMLEditor = editors_[2];
    TextEditor = editors_[3];
}

// Sets up the look, indentation and margins shared by all editors. It runs before BuildActions, so
// the context menu cannot be filled yet.
void TTextEditorForm::ConfigureEditor(QsciScintilla* editor)
{
    editor->setUtf8(true);
    editor->setFont(EditorFont());
    editor->setPaper(Qt::white);
    editor->setColor(Qt::black);
    editor->setCaretForegroundColor(Qt::black);
    editor->setMarginsBackgroundColor(QColor(0xe8, 0xe8, 0xe8));
    editor->setMarginsForegroundColor(QColor(0x50, 0x50, 0x50));
    editor->setMarginsFont(EditorFont());
    editor->setAutoIndent(true);
    editor->setIndentationsUseTabs(false); // tabs become spaces
    editor->setTabIndents(true); // smart tabs: a tab in the indentation goes to the next level
    editor->setBackspaceUnindents(true);
    editor->setTabWidth(8);
    // The caret may go past the end of a line.
    editor->SendScintilla(
        QsciScintillaBase::SCI_SETVIRTUALSPACEOPTIONS, QsciScintillaBase::SCVS_USERACCESSIBLE);
    editor->SendScintilla(
        QsciScintillaBase::SCI_SETPRINTCOLOURMODE, QsciScintillaBase::SC_PRINT_COLOURONWHITE);
    // Line numbers are drawn as margin text rather than by Scintilla itself, so
    // core::GutterLineText can control the format.
    editor->setMarginType(kLineNumberMargin, QsciScintilla::TextMarginRightJustified);
    editor->setMarginType(kModificationMargin, QsciScintilla::SymbolMargin);
    // A zero mask keeps the modification marker out of the number margin; margin 1 shows that
    // marker and nothing else.
    editor->setMarginMarkerMask(kLineNumberMargin, 0);
    editor->setMarginMarkerMask(kModificationMargin, 1 << kModifiedMarker);
    editor->markerDefine(QsciScintilla::FullRectangle, kModifiedMarker);
    editor->setMarkerBackgroundColor(QColor(0xe0, 0x7a, 0x10), kModifiedMarker);
    editor->setMarkerForegroundColor(QColor(0xe0, 0x7a, 0x10), kModifiedMarker);
    // Margin 2 is hidden by giving it zero width.
    editor->setMarginWidth(2, 0);

    auto* menu = new QMenu(editor);
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(editor, &QWidget::customContextMenuRequested, this, [this, editor, menu](const QPoint& at) {
        // The menu is filled on first use, because the edit actions do not yet exist when this
        // runs; later popups reuse the same menu.
        if (menu->isEmpty())
            menu->addActions({ UndoAction, RedoAction, CutAction, CopyAction, PasteAction, DeleteAction,
                SelectAllAction });
        menu->popup(editor->mapToGlobal(at));
    });
}

// Creates an action and, when the key is still free, registers it as a shortcut both with the
// window and in keys_, which the event filter searches. When an earlier action already holds the
// key, this action gets no shortcut; the key only appears in its menu text after a tab. Example:
// ReplaceAction comes after ReplaceReadyAction, which already owns Ctrl+R, so it becomes
// "Replace\tCtrl+R" with icon text "Replace" and is never triggered by that key.
QAction* TTextEditorForm::MakeAction(
    const QString& text, const QKeySequence& key, void (TTextEditorForm::*handler)())
{
    auto* action = new QAction(text, this);
    // A null handler means the caller connects triggered itself, usually to a lambda.
    if (handler != nullptr)
        connect(action, &QAction::triggered, this, handler);
    if (key.isEmpty())
        return action;
    const bool taken
        = std::any_of(keys_.begin(), keys_.end(), [&](const auto& entry) { return entry.first == key; });
    if (taken) {
        // The command first in the menu order keeps the key; this one only shows it.
        action->setText(text + QLatin1Char('\t') + key.toString(QKeySequence::NativeText));
        // Toolbar and tool-button labels drop the " ..." suffix, while the menu keeps the full
        // text.
        action->setIconText(QString(text).remove(QStringLiteral(" ...")));
        return action;
    }
    action->setShortcut(key);
    // WidgetWithChildrenShortcut limits the shortcut to this window and its children; eventFilter
    // also dispatches these keys itself.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
    keys_.append({ key, action });
    return action;
}

void TTextEditorForm::BuildActions()
{
    using K = QKeySequence;
    // Created in menu order: a key shared by two commands belongs to the first.
    NewProjectAction = MakeAction(QStringLiteral("New Empty Project ..."), K(QStringLiteral("Ctrl+Alt+N")),
        &TTextEditorForm::NewProjectActionExecute);
    NewProjectAction->setToolTip(QStringLiteral("New project ..."));
    ProjectTemplateAction = MakeAction(QStringLiteral("New Template Project ..."),
        K(QStringLiteral("Ctrl+Alt+T")), &TTextEditorForm::ProjectTemplateActionExecute);
    ProjectTemplateAction->setToolTip(QStringLiteral("New project ..."));
    NewJavaScriptAction
        = MakeAction(QStringLiteral("New Java Script ..."), K(QStringLiteral("Ctrl+Shift+J")), nullptr);
    NewCSSAction = MakeAction(QStringLiteral("New CSS ..."), K(QStringLiteral("Ctrl+Shift+C")), nullptr);
    NewHTMLAction = MakeAction(QStringLiteral("New HTML ..."), K(QStringLiteral("Ctrl+Shift+H")), nullptr);
    NewPlainTextAction
        = MakeAction(QStringLiteral("New Text Document ..."), K(QStringLiteral("Ctrl+Shift+T")), nullptr);
    // Indexed by page - 1, so each "new file" command opens the page of its own type.
    const std::array<QAction*, 4> newFiles { NewJavaScriptAction, NewCSSAction, NewHTMLAction,
        NewPlainTextAction };
    for (int page = 1; page <= core::kEditorPageCount; ++page)
        connect(newFiles.at(page - 1), &QAction::triggered, this, [this, page] { NewFileExecute(page); });
    LoadProjectAction = MakeAction(QStringLiteral("Load project ..."), K(QStringLiteral("Ctrl+F9")),
        &TTextEditorForm::LoadProjectActionExecute);
    SaveAllAction = MakeAction(QStringLiteral("Save All ..."), K(QStringLiteral("Ctrl+F11")),
        &TTextEditorForm::SaveAllActionExecute);
    SaveAllAction->setToolTip(QStringLiteral("Save all ..."));
    SaveProjectAsAction = MakeAction(QStringLiteral("Save Project As ..."), K(QStringLiteral("Ctrl+F12")),
        &TTextEditorForm::SaveProjectAsActionExecute);
    LoadAction = MakeAction(
        QStringLiteral("Load ..."), K(QStringLiteral("Ctrl+L")), &TTextEditorForm::LoadActionExecute);
    SaveAction = MakeAction(
        QStringLiteral("Save ..."), K(QStringLiteral("Ctrl+S")), &TTextEditorForm::SaveActionExecute);
    SaveAsAction = MakeAction(QStringLiteral("Save As ..."), K(QStringLiteral("Ctrl+Shift+S")),
        &TTextEditorForm::SaveAsActionExecute);
    ExportToRTFAction = MakeAction(QStringLiteral("Export to RTF ..."), K(QStringLiteral("Ctrl+F7")),
        &TTextEditorForm::ExportToRTFActionExecute);
    ExportToHTMLAction = MakeAction(QStringLiteral("Export to HTML ..."), K(QStringLiteral("Ctrl+F8")),
        &TTextEditorForm::ExportToHTMLActionExecute);
    PrintAction = MakeAction(
        QStringLiteral("Print ..."), K(QStringLiteral("Ctrl+P")), &TTextEditorForm::PrintActionExecute);
    ExitAction = MakeAction(QStringLiteral("Exit ..."), K(QStringLiteral("Ctrl+X")), nullptr);
    connect(ExitAction, &QAction::triggered, this, &QDialog::reject);

    // The edit commands act on SelectedEditor, the editor of the current tab, whichever widget has
    // focus.
    UndoAction = MakeAction(QStringLiteral("Undo ..."), K(QStringLiteral("Ctrl+Z")), nullptr);
    connect(UndoAction, &QAction::triggered, this, [this] { SelectedEditor->undo(); });
    RedoAction = MakeAction(QStringLiteral("Redo ..."), K(QStringLiteral("Ctrl+Shift+Z")), nullptr);
    connect(RedoAction, &QAction::triggered, this, [this] { SelectedEditor->redo(); });
    CutAction = MakeAction(QStringLiteral("Cut ..."), K(QStringLiteral("Ctrl+X")), nullptr);
    connect(CutAction, &QAction::triggered, this, [this] { SelectedEditor->cut(); });
    CopyAction = MakeAction(QStringLiteral("Copy ..."), K(QStringLiteral("Ctrl+C")), nullptr);
    connect(CopyAction, &QAction::triggered, this, [this] { SelectedEditor->copy(); });
    PasteAction = MakeAction(QStringLiteral("Paste ..."), K(QStringLiteral("Ctrl+V")), nullptr);
    connect(PasteAction, &QAction::triggered, this, [this] { SelectedEditor->paste(); });
    DeleteAction = MakeAction(QStringLiteral("Delete ..."), K(QStringLiteral("Ctrl+Del")), nullptr);
    connect(DeleteAction, &QAction::triggered, this, [this] { SelectedEditor->removeSelectedText(); });
    SelectAllAction = MakeAction(QStringLiteral("Select All ..."), K(QStringLiteral("Ctrl+A")), nullptr);
    connect(SelectAllAction, &QAction::triggered, this, [this] { SelectedEditor->selectAll(true); });
    for (QAction* action :
        { UndoAction, RedoAction, CutAction, CopyAction, PasteAction, DeleteAction, SelectAllAction })
        action->setToolTip(action->text().section(QLatin1Char('\t'), 0, 0));

    SearchReadyAction = MakeAction(QStringLiteral("Search ..."), K(QStringLiteral("Ctrl+F")),
        &TTextEditorForm::SearchReadyActionExecute);
    SearchReadyAction->setToolTip(QStringLiteral("Search string ..."));
    ReplaceReadyAction = MakeAction(QStringLiteral("Replace string ..."), K(QStringLiteral("Ctrl+R")),
        &TTextEditorForm::ReplaceReadyActionExecute);
    FindNextAction = MakeAction(
        QStringLiteral("Find next ..."), K(QStringLiteral("F8")), &TTextEditorForm::FindNextActionExecute);
    FindPreviousAction = MakeAction(QStringLiteral("Find previous ..."), K(QStringLiteral("F7")),
        &TTextEditorForm::FindPreviousActionExecute);
    FirstRowAction = MakeAction(
        QStringLiteral("Go to start ..."), K(QStringLiteral("F6")), &TTextEditorForm::SearchActionExecute);
    RefreshSearchAction = MakeAction(
        QStringLiteral("Refresh ..."), K(QStringLiteral("F5")), &TTextEditorForm::RefreshSearchActionExecute);
    // Search options are plain checkable items with no handlers; the search code reads their state
    // when it runs.
    CaseSensitiveItem = new QAction(QStringLiteral("Case sensitive"), this);
    WholeWordsItem = new QAction(QStringLiteral("Whole words"), this);
    SearchSelectionItem = new QAction(QStringLiteral("Search selection"), this);
    EntryScopeItem = new QAction(QStringLiteral("Entry scope"), this);
    for (QAction* item : { CaseSensitiveItem, WholeWordsItem, SearchSelectionItem, EntryScopeItem })
        item->setCheckable(true);
    CaseSensitiveItem->setChecked(true);
    SearchSelectionItem->setChecked(true);
    EntryScopeItem->setChecked(true);

    GutterVisibleItem = new QAction(QStringLiteral("Gutter Visible"), this);
    CustomLineNumbersItem = new QAction(QStringLiteral("Custom Line Numbers"), this);
    ShowModificationItem = new QAction(QStringLiteral("Show Modification"), this);
    ShowLineNumbersItem = new QAction(QStringLiteral("Show Line Numbers"), this);
    ZeroStartItem = new QAction(QStringLiteral("Zero Start"), this);
    LeadingZerosItem = new QAction(QStringLiteral("Leading Zeros"), this);
    // Any toggle stores all six View items into the current page's settings through
    // ViewItemToggled.
    for (QAction* item : { GutterVisibleItem, CustomLineNumbersItem, ShowModificationItem,
             ShowLineNumbersItem, ZeroStartItem, LeadingZerosItem }) {
        item->setCheckable(true);
        connect(item, &QAction::toggled, this, &TTextEditorForm::ViewItemToggled);
    }

    PreviewProjectAction = MakeAction(QStringLiteral("Preview project ..."), K(QStringLiteral("F2")),
        &TTextEditorForm::PreviewProjectActionExecute);
    EncryptStringAction = MakeAction(QStringLiteral("Encrypt selected ..."), K(QStringLiteral("F9")),
        &TTextEditorForm::EncryptStringActionExecute);
    EncryptStringAction->setToolTip(QStringLiteral("Encrypt text ..."));
    DecryptStringAction = MakeAction(QStringLiteral("Decrypt selected ..."), K(QStringLiteral("F10")),
        &TTextEditorForm::DecryptStringActionExecute);
    DecryptStringAction->setToolTip(QStringLiteral("Decrypt text ..."));
    EncryptProjectAction = MakeAction(QStringLiteral("Encrypt all ..."), K(QStringLiteral("F11")),
        &TTextEditorForm::EncryptProjectActionExecute);
    DecryptProjectAction = MakeAction(QStringLiteral("Decrypt all ..."), K(QStringLiteral("F12")),
        &TTextEditorForm::DecryptProjectActionExecute);
    // The "On"/"Off" suffix is rewritten by TabChanged to match the current page.
    HighlightAction = MakeAction(
        QStringLiteral("Highlight selected ... On"), K(), &TTextEditorForm::HighlightActionExecute);

    // Commands outside the menus come last.
    SaveProjectAction
        = MakeAction(QStringLiteral("Choose project file"), K(QStringLiteral("Ctrl+F10")), nullptr);
    connect(SaveProjectAction, &QAction::triggered, this, [this] { SaveProjectActionExecute(); });
    SearchAction = MakeAction(QStringLiteral("Search"), K(), &TTextEditorForm::SearchActionExecute);
    ReplaceAction = MakeAction(
        QStringLiteral("Replace"), K(QStringLiteral("Ctrl+R")), &TTextEditorForm::ReplaceActionExecute);
    NewTextAction = MakeAction(QStringLiteral("New"), K(), &TTextEditorForm::NewTextActionExecute);
    NewTextAction->setToolTip(QStringLiteral("New ..."));
}

// Lays out the menu bar and toolbar from the actions made in BuildActions, so it must run after
// it. The same action object can appear in several places and keeps one enabled and checked state
// everywhere.
void TTextEditorForm::BuildMenus()
{
    MainMenu = new QMenuBar(this);
    QMenu* file = MainMenu->addMenu(QStringLiteral("File"));
    QMenu* create = file->addMenu(QStringLiteral("Create New Project ..."));
    create->addActions({ NewProjectAction, ProjectTemplateAction });
    create->addSeparator();
    create->addActions({ NewJavaScriptAction, NewCSSAction, NewHTMLAction, NewPlainTextAction });
    file->addActions({ LoadProjectAction, SaveAllAction, SaveProjectAsAction });
    file->addSeparator();
    file->addActions({ LoadAction, SaveAction, SaveAsAction });
    file->addSeparator();
    file->addActions({ ExportToRTFAction, ExportToHTMLAction, PrintAction });
    file->addSeparator();
    file->addAction(ExitAction);
    QMenu* edit = MainMenu->addMenu(QStringLiteral("Edit"));
    edit->addActions({ UndoAction, RedoAction });
    edit->addSeparator();
    edit->addActions({ CutAction, CopyAction, PasteAction, DeleteAction });
    edit->addSeparator();
    edit->addAction(SelectAllAction);
    QMenu* search = MainMenu->addMenu(QStringLiteral("Search"));
    search->addActions({ SearchReadyAction, ReplaceReadyAction });
    search->addSeparator();
    search->addActions({ FindNextAction, FindPreviousAction, FirstRowAction, RefreshSearchAction });
    search->addSeparator();
    QMenu* settings = search->addMenu(QStringLiteral("Search settings ..."));
    settings->addActions({ CaseSensitiveItem, WholeWordsItem, SearchSelectionItem, EntryScopeItem });
    QMenu* view = MainMenu->addMenu(QStringLiteral("View"));
    view->addActions({ GutterVisibleItem, CustomLineNumbersItem, ShowModificationItem, ShowLineNumbersItem,
        ZeroStartItem, LeadingZerosItem });
    QMenu* tools = MainMenu->addMenu(QStringLiteral("Tools"));
    tools->addAction(PreviewProjectAction);
    tools->addSeparator();
    tools->addActions(
        { EncryptStringAction, DecryptStringAction, EncryptProjectAction, DecryptProjectAction });
    tools->addSeparator();
    tools->addAction(HighlightAction);
    // The only command made directly in a menu, without MakeAction, so it has no shortcut and no
    // entry in keys_.
    ArchivePasswordAction = tools->addAction(QStringLiteral("Archive password ..."));
    connect(ArchivePasswordAction, &QAction::triggered, this, &TTextEditorForm::ArchivePasswordActionExecute);
    HelpMenu = MainMenu->addMenu(QStringLiteral("Help"));

    ToolBar = new QToolBar(this);
    ToolBar->addActions({ ProjectTemplateAction, SaveAllAction, LoadAction, SaveAction, NewTextAction });
    ToolBar->addSeparator();
    ToolBar->addActions({ SearchReadyAction, ReplaceReadyAction });
    ToolBar->addSeparator();
    ToolBar->addActions({ PreviewProjectAction, EncryptStringAction, DecryptStringAction });
}

// Builds the file-name row and the search and replace rows. The two search rows start hidden, and
// their buttons wrap existing actions so they share those actions' enabled state.
QWidget* TTextEditorForm::BuildPanels()
{
    auto* panels = new QWidget(this);
    auto* layout = new QVBoxLayout(panels);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("Editing file:"), panels));
    SelectedFileNameEdit = new QLineEdit(panels);
    SelectedFileNameEdit->setObjectName(QStringLiteral("SelectedFileNameEdit"));
    fileRow->addWidget(SelectedFileNameEdit, 1);
    auto* loadButton = new QToolButton(panels);
    loadButton->setText(QStringLiteral("..."));
    fileRow->addWidget(loadButton);
    layout->addLayout(fileRow);
    // Pressing Enter in the field and clicking "..." run the same handler.
    connect(SelectedFileNameEdit, &QLineEdit::returnPressed, this, &TTextEditorForm::EditingFileEntered);
    connect(loadButton, &QToolButton::clicked, this, &TTextEditorForm::EditingFileEntered);

    SearchPanel = new QWidget(panels);
    auto* searchRow = new QHBoxLayout(SearchPanel);
    searchRow->setContentsMargins(0, 0, 0, 0);
    searchRow->addWidget(new QLabel(QStringLiteral("Search"), SearchPanel));
    SearchTextEdit = new QLineEdit(SearchPanel);
    searchRow->addWidget(SearchTextEdit, 1);
    for (QAction* action : { SearchAction, FindPreviousAction, FindNextAction, RefreshSearchAction }) {
        auto* button = new QToolButton(SearchPanel);
        button->setDefaultAction(action);
        // The button shows the action's name without the tab-and-key part that MakeAction may have
        // added.
        button->setText(action->text().section(QLatin1Char('\t'), 0, 0));
        searchRow->addWidget(button);
    }
    SearchPanel->hide();
    layout->addWidget(SearchPanel);

    ReplacePanel = new QWidget(panels);
    auto* replaceRow = new QHBoxLayout(ReplacePanel);
    replaceRow->setContentsMargins(0, 0, 0, 0);
    replaceRow->addWidget(new QLabel(QStringLiteral("Find what"), ReplacePanel));
    FindWhatEdit = new QLineEdit(ReplacePanel);
    replaceRow->addWidget(FindWhatEdit, 1);
    replaceRow->addWidget(new QLabel(QStringLiteral("Replace with"), ReplacePanel));
    ReplaceWithEdit = new QLineEdit(ReplacePanel);
    replaceRow->addWidget(ReplaceWithEdit, 1);
    ReplaceAllCheck = new QCheckBox(QStringLiteral("Replace all"), ReplacePanel);
    replaceRow->addWidget(ReplaceAllCheck);
    auto* replaceButton = new QToolButton(ReplacePanel);
    replaceButton->setDefaultAction(ReplaceAction);
    replaceButton->setText(QStringLiteral("Replace"));
    replaceRow->addWidget(replaceButton);
    ReplacePanel->hide();
    layout->addWidget(ReplacePanel);

    // Enter in any of the three fields runs a search, not a replace.
    for (QLineEdit* field : { SearchTextEdit, FindWhatEdit, ReplaceWithEdit })
        connect(field, &QLineEdit::returnPressed, this, &TTextEditorForm::SearchActionExecute);
    return panels;
}

// Removes every stacked override cursor first, so the modal loop never opens with a busy cursor
// left by the caller. Returns true only when the dialog is accepted; Exit and closing the window
// reject it.
bool TTextEditorForm::Execute()
{
    while (QApplication::overrideCursor() != nullptr)
        QApplication::restoreOverrideCursor();
    return exec() == QDialog::Accepted;
}

// Spontaneous show events come from the window system, for example on restore from minimize; only
// a show requested by the program runs Opening, so a restore does not reset the project.
void TTextEditorForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        Opening();
}

// Resets the status bar and each page's highlighter and line-number style, then creates, clears
// and saves a base project in that order. If any step throws, the error is reported, the remaining
// steps are skipped, and the gutter, tab and status refresh below still run.
void TTextEditorForm::Opening()
{
    for (QLabel* panel : StatusPanels)
        panel->clear();
    for (int page = 1; page <= core::kEditorPageCount; ++page) {
        hasHighlighter_.at(page - 1) = true;
        ApplyHighlighter(page);
        gutter_.at(page - 1).customLineNumbers = true;
    }
    try {
        functions_->CreateNewBaseProject();
        functions_->ClearAllEditors();
        functions_->SaveAll();
    } catch (const std::exception& error) {
        ReportError(error);
    }
    for (int page = 1; page <= core::kEditorPageCount; ++page)
        ApplyGutter(page);
    SelectPage(core::kJavaScriptPage);
    // Runs the tab refresh for the first tab directly, whether or not SelectPage already did so.
    TabChanged(0);
    JSEditor->setFocus();
    UpdateStatusBar();
    SelectedFileNameEdit->setText(functions_->CodeFile(core::kJavaScriptPage));
}

// Pages are 1-based and tabs 0-based. setCurrentIndex on the current index emits no
// currentChanged, so TabChanged is called directly and the page state refreshes either way.
void TTextEditorForm::SelectPage(int page)
{
    if (PageControl->currentIndex() != page - 1)
        PageControl->setCurrentIndex(page - 1);
    else
        TabChanged(page - 1);
}

void TTextEditorForm::TabChanged(int index)
{
    // Index -1 is what the tab widget reports when it has no tabs.
    if (index < 0)
        return;
    PageNo = index + 1;
    SelectedEditor = editors_.at(index);
    RefreshViewItems();
    HighlightAction->setText(HighlightOn(PageNo) ? QStringLiteral("Highlight selected ... On")
                                                 : QStringLiteral("Highlight selected ... Off"));
    SelectedFileNameEdit->setText(functions_->CodeFile(PageNo));
}

// Loads the current page's gutter options into the View items.
void TTextEditorForm::RefreshViewItems()
{
    const int i = PageNo - 1;
    const std::pair<QAction*, bool> items[] = {
        { GutterVisibleItem, gutterVisible_.at(i) },
        { CustomLineNumbersItem, gutter_.at(i).customLineNumbers },
        { ShowModificationItem, showModification_.at(i) },
        { ShowLineNumbersItem, showLineNumbers_.at(i) },
        { ZeroStartItem, gutter_.at(i).zeroStart },
        { LeadingZerosItem, gutter_.at(i).leadingZeros },
    };
    for (const auto& [item, checked] : items) {
        // Blocking signals stops toggled from reaching ViewItemToggled halfway through, which
        // would read the items not yet updated, still showing the previous page, and store them
        // into this page.
        const QSignalBlocker blocker(item);
        item->setChecked(checked);
    }
}

// Saves all six View items into the current page's settings, not just the one that changed, then
// redraws that page's gutter.
void TTextEditorForm::ViewItemToggled()
{
    const int i = PageNo - 1;
    gutterVisible_.at(i) = GutterVisibleItem->isChecked();
    gutter_.at(i).customLineNumbers = CustomLineNumbersItem->isChecked();
    showModification_.at(i) = ShowModificationItem->isChecked();
    showLineNumbers_.at(i) = ShowLineNumbersItem->isChecked();
    gutter_.at(i).zeroStart = ZeroStartItem->isChecked();
    gutter_.at(i).leadingZeros = LeadingZerosItem->isChecked();
    ApplyGutter(PageNo);
}

// A page shows its lexer only when the page has a highlighter and its highlight switch is on; the
// plain-text page has no lexer, so it always gets nullptr.
void TTextEditorForm::ApplyHighlighter(int page)
{
    QsciScintilla* editor = Editor(page);
    QsciLexer* lexer = lexers_.at(page - 1);
    QsciLexer* wanted = hasHighlighter_.at(page - 1) && highlightOn_.at(page - 1) ? lexer : nullptr;
    // Returning early when nothing changes avoids resetting the font and margins on every call.
    if (editor->lexer() == wanted)
        return;
    editor->setLexer(wanted);
    // With the lexer removed, the editor's own font and colours are set again so the text keeps
    // the same look as under a lexer.
    if (wanted == nullptr) {
        editor->setFont(EditorFont());
        editor->setPaper(Qt::white);
        editor->setColor(Qt::black);
    }
    // The margin font and colours are set again after every lexer switch, so the gutter looks the
    // same with or without a lexer.
    editor->setMarginsFont(EditorFont());
    editor->setMarginsBackgroundColor(QColor(0xe8, 0xe8, 0xe8));
    editor->setMarginsForegroundColor(QColor(0x50, 0x50, 0x50));
}

// getCursorPosition gives a 0-based caret line, so 1 is added to match the 1-based line being
// formatted; the text itself comes from core::GutterLineText with this page's options.
QString TTextEditorForm::GutterText(int page, int line) const
{
    QsciScintilla* editor = Editor(page);
    int caretLine = 0;
    int index = 0;
    editor->getCursorPosition(&caretLine, &index);
    return core::GutterLineText(line, caretLine + 1, editor->lines(), gutter_.at(page - 1));
}

// Rewrites the margin text of every line on each cursor move, because the text is computed with
// the caret line. Scintilla numbers margin lines from 0, so line n is written at n - 1.
void TTextEditorForm::RefreshGutterTexts(int page)
{
    const int i = page - 1;
    if (!gutterVisible_.at(i) || !showLineNumbers_.at(i))
        return;
    QsciScintilla* editor = Editor(page);
    for (int line = 1; line <= editor->lines(); ++line)
        editor->setMarginText(line - 1, GutterText(page, line), QsciScintillaBase::STYLE_LINENUMBER);
}

void TTextEditorForm::ApplyGutter(int page)
{
    const int i = page - 1;
    QsciScintilla* editor = Editor(page);
    const bool numbers = gutterVisible_.at(i) && showLineNumbers_.at(i);
    // The margin is sized to the digit count of the line count plus one spare character. Example:
    // 1234 lines give 4 digits and a width of "00000"; an empty editor counts as 1 line, giving
    // "00".
    if (numbers) {
        // Wide enough for the largest number, and a little more.
        const int digits = static_cast<int>(QString::number(std::max(editor->lines(), 1)).size());
        editor->setMarginWidth(kLineNumberMargin, QString(digits + 1, QLatin1Char('0')));
        RefreshGutterTexts(page);
    } else {
        editor->setMarginWidth(kLineNumberMargin, 0);
        editor->clearMarginText();
    }
    // The modification bar is 4 pixels wide when shown; hiding the whole gutter hides it even if
    // Show Modification is checked.
    editor->setMarginWidth(kModificationMargin, gutterVisible_.at(i) && showModification_.at(i) ? 4 : 0);
}

void TTextEditorForm::MarkModifiedLines(int page, int position, int linesAdded)
{
    // Set by LoadEditorText, so replacing the whole text does not mark every line as modified.
    if (loading_)
        return;
    QsciScintilla* editor = Editor(page);
    const int line
        = static_cast<int>(editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, position));
    for (int at = line; at <= line + std::max(linesAdded, 0); ++at)
        editor->markerAdd(at, kModifiedMarker);
}

void TTextEditorForm::ClearModificationMarks(int page)
{
    Editor(page)->markerDeleteAll(kModifiedMarker);
}

// Replaces a page's text as a clean, unmodified state: the load is hidden from the modification
// marks, the modified flag is cleared, any old marks are removed, and the number margin is resized
// for the new line count.
void TTextEditorForm::LoadEditorText(int page, const QString& text)
{
    QsciScintilla* editor = Editor(page);
    loading_ = true;
    editor->setText(text);
    loading_ = false;
    editor->setModified(false);
    ClearModificationMarks(page);
    ApplyGutter(page);
}

// Fills the four status panels from the current tab's editor: line with total, column, insert or
// overwrite mode, and the modified flag.
void TTextEditorForm::UpdateStatusBar()
{
    QsciScintilla* editor = SelectedEditor;
    int line = -1;
    int index = -1;
    editor->getCursorPosition(&line, &index);
    // The -1 start values are left unchanged if no position is reported, which clears the line and
    // column panels.
    if (line < 0) {
        StatusPanels[0]->clear();
        StatusPanels[1]->clear();
    } else {
        StatusPanels[0]->setText(QStringLiteral("Line: %1 of %2").arg(line + 1).arg(editor->lines()));
        StatusPanels[1]->setText(QStringLiteral("Column: %1").arg(index + 1));
    }
    StatusPanels[2]->setText(
        editor->overwriteMode() ? QStringLiteral("Overwrite") : QStringLiteral("Insert"));
    StatusPanels[3]->setText(editor->isModified() ? QStringLiteral("Modified") : QString());
}

// Turns a key event into the form stored in keys_. A press of a modifier alone gives an empty
// sequence, so it matches nothing. The keypad flag is dropped so a keypad key matches the same
// shortcut as the main key.
QKeySequence TTextEditorForm::KeyOf(const QKeyEvent& event) const
{
    const int key = event.key();
    if (key == 0 || key == Qt::Key_unknown || key == Qt::Key_Control || key == Qt::Key_Shift
        || key == Qt::Key_Alt || key == Qt::Key_Meta)
        return {};
    return QKeySequence(QKeyCombination(event.modifiers() & ~Qt::KeypadModifier, Qt::Key(key)));
}

// Installed on every child widget. A ShortcutOverride matching a registered key is accepted and
// swallowed, so Qt's own shortcut handling and the focused control both leave it alone; the
// following KeyPress then triggers the action exactly once. It also refreshes the status bar after
// editor keys and focus changes, and sets up the search and file-name fields when they gain or
// lose focus.
bool TTextEditorForm::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::ShortcutOverride || type == QEvent::KeyPress) {
        // The window's commands come before the focused control's own keys.
        const QKeySequence key = KeyOf(*static_cast<QKeyEvent*>(event));
        for (const auto& [sequence, action] : keys_) {
            // keys_ never holds a key twice, because MakeAction refuses duplicates, so the first
            // match is the only one.
            if (key.isEmpty() || sequence != key)
                continue;
            // A disabled command does not consume its key, so the event goes on to the focused
            // control as usual.
            if (!action->isEnabled())
                break;
            event->accept();
            if (type == QEvent::KeyPress)
                action->trigger();
            return true;
        }
    }
    const bool isEditor = std::find(editors_.begin(), editors_.end(), watched) != editors_.end();
    if (isEditor && (type == QEvent::KeyRelease || type == QEvent::FocusIn))
        UpdateStatusBar();
    if (type == QEvent::FocusIn) {
        // Each time a search field gains focus its old text is cleared, so a new term is typed
        // from scratch.
        if (watched == SearchTextEdit)
            SearchTextEdit->clear();
        if (watched == FindWhatEdit) {
            FindWhatEdit->clear();
            ReplaceWithEdit->clear();
        }
        // The file name turns orange while the field has focus, and the colour is removed again on
        // focus out below.
        if (watched == SelectedFileNameEdit)
            SelectedFileNameEdit->setStyleSheet(QStringLiteral("color: #e07a10;"));
    }
    if (type == QEvent::FocusOut && watched == SelectedFileNameEdit)
        SelectedFileNameEdit->setStyleSheet(QString());
    return QDialog::eventFilter(watched, event);
}

} // namespace vantry::gui
