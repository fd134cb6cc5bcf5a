/*
 * Builds the main window of the file protection program. The constructor first resets the shared
 * process state, then builds the window in a fixed order: actions, menus, toolbar, layout, tray,
 * engine connections, volume watching and counters. Each command is one QAction. Menu entries,
 * toolbar proxy buttons, panel push buttons and the search edit all trigger these actions, so a
 * command's handler is written in one place. The layout has a folder tree and file list above a
 * tab of process records and debug lines, with password, key file, target, cipher and process
 * panels at the side. DebugLine writes timestamped lines to that tab while the shared state allows
 * it.
 */
#include "main_menu_form.h"

#include "gui/common/process_panels.h"
#include "gui/common/shell_browser.h"
#include "gui/common/theme_icons.h"
#include "gui/info/about_form.h"
#include "gui/info/app_pictures.h"
#include "gui/info/contact_form.h"
#include "gui/info/help_form.h"
#include "gui/info/update_form.h"
#include "gui/main/information_form.h"
#include "gui/settings/indicator_lamp.h"
#include "gui/settings/secret_field.h"
#include "gui/settings/system_settings_form.h"
#include "gui/standard/standard_encripting_form.h"

#include "core/engine/debug_line.h"
#include "core/info/update_check.h"
#include "core/records/record_table_model.h"
#include "core/records/vantry_data.h"
#include "core/util/program_data.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

namespace vantry::gui {

namespace {

// Creates an action owned by parent and gives it an object name so it can be found by name. Its
// tooltip is the same as its text. The default empty key sequence means the action has no
// shortcut. Because MakeAction always parents the action to the window, the findChildren call in
// BuildActions collects every action made this way.
QAction* MakeAction(
    QObject* parent, const QString& name, const QString& text, const QKeySequence& shortcut = {})
{
    auto* action = new QAction(text, parent);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    action->setToolTip(text);
    return action;
}

} // namespace

// The build steps depend on one another. BuildMenus and BuildControlPanel read the action
// pointers, so BuildActions must run first. BuildLayout binds its push buttons to those actions.
// SetCounters runs last, after every panel widget exists.
TMainMenuForm::TMainMenuForm(MainWindowParts parts, QWidget* parent)
    : QMainWindow(parent)
    , parts_(parts)
{
    setObjectName(QStringLiteral("MainMenuForm"));
    setWindowTitle(QStringLiteral("Vantry"));
    setWindowIcon(ApplicationIcon());
    resize(1240, 780);

    // The process state is cleared before any panel is built, so no mail address, package folder,
    // password or process kind is left over when the window opens.
    core::ProcessState& state = parts_.state;
    state.MailAddress.clear();
    state.PackageFolder.clear();
    state.ProcessKind = core::kNoProcess;
    state.CurrentPassword.clear();
    // Unlike the other fields, the key file path is not cleared: it is set to the core default.
    state.KeyFilePath = core::DefaultKeyFilePath();
    state.FolderRun = false;
    // Debug output starts switched on. DebugLine checks this flag on every call.
    state.DebugInfoOn = true;

    BuildActions();
    BuildMenus();
    BuildControlPanel();
    BuildLayout();
    BuildTray();
    ConnectEngine();
    // Without this call the window never receives the dragEnterEvent and dropEvent overrides that
    // select a dropped file or folder.
    setAcceptDrops(true);
    WatchVolumes();
    SetCounters(0, 0);
}

TMainMenuForm::~TMainMenuForm()
{
    // The engine outlives this window: its end handling must not call back here.
    ShutDownWork();
}

// Creates every command action, sets its shortcut, hooks it to its handler and gives it an icon.
// Actions that have no menu entry are also added to the window so their shortcuts work.
void TMainMenuForm::BuildActions()
{
    CreateNewFolderAction = MakeAction(this, QStringLiteral("CreateNewFolderAction"),
        QStringLiteral("Create new folder ..."), QKeySequence(Qt::CTRL | Qt::Key_N));
    RenameSelectedAction = MakeAction(this, QStringLiteral("RenameSelectedAction"),
        QStringLiteral("Rename selected ..."), QKeySequence(Qt::CTRL | Qt::Key_R));
    PrepeaToSearchAction = MakeAction(this, QStringLiteral("PrepeaToSearchAction"),
        QStringLiteral("Search file ..."), QKeySequence(Qt::CTRL | Qt::Key_F));
    ReportAction = MakeAction(this, QStringLiteral("ReportAction"), QStringLiteral("Process report ..."),
        QKeySequence(Qt::CTRL | Qt::Key_P));
    ClearInformationAction = MakeAction(this, QStringLiteral("ClearInformationAction"),
        QStringLiteral("Clear information ..."), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    DeleteSelectedAction = MakeAction(this, QStringLiteral("DeleteSelectedAction"),
        QStringLiteral("Delete permanently ..."), QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_Delete));
    ExitAction = MakeAction(
        this, QStringLiteral("ExitAction"), QStringLiteral("Exit ..."), QKeySequence(Qt::CTRL | Qt::Key_X));
    ControlPanelVisible
        = MakeAction(this, QStringLiteral("ControlPanelVisible"), QStringLiteral("Control panel visible"));
    CipherInformationVisible = MakeAction(
        this, QStringLiteral("CipherInformationVisible"), QStringLiteral("Cipher and hash information"));
    // Both visibility toggles start checked. Their toggled signals are connected only later, in
    // BuildControlPanel and BuildLayout, so this setChecked sends nothing to the panels; the
    // toolbar and cipher panel are simply visible by default.
    for (QAction* toggle : { ControlPanelVisible, CipherInformationVisible }) {
        toggle->setCheckable(true);
        toggle->setChecked(true);
    }
    ViewAsIcon = MakeAction(this, QStringLiteral("ViewAsIcon"), QStringLiteral("File list as icon"));
    ViewAsList = MakeAction(this, QStringLiteral("ViewAsList"), QStringLiteral("File list as list"));
    ViewAsReport = MakeAction(this, QStringLiteral("ViewAsReport"), QStringLiteral("File list as report"));
    ViewAsSmallIcon
        = MakeAction(this, QStringLiteral("ViewAsSmallIcon"), QStringLiteral("File list as small icon"));
    DebugInformationSwitch
        = MakeAction(this, QStringLiteral("DebugInformationSwitch"), QStringLiteral("Debug information ON"));
    TextEditorAction = MakeAction(this, QStringLiteral("TextEditorAction"), QStringLiteral("Text editor ..."),
        QKeySequence(Qt::CTRL | Qt::Key_T));
    DebugEditorAction = MakeAction(
        this, QStringLiteral("DebugEditorAction"), QStringLiteral("Debug editor ..."), QKeySequence());
    OutlookAction = MakeAction(this, QStringLiteral("OutlookAction"), QStringLiteral("Mail messages ..."),
        QKeySequence(Qt::ALT | Qt::Key_M));
    CreatePackageAction = MakeAction(this, QStringLiteral("CreatePackageAction"),
        QStringLiteral("File package ..."), QKeySequence(Qt::ALT | Qt::Key_P));
    StandardEncryptionSettingsAction = MakeAction(this, QStringLiteral("StandardEncryptionSettingsAction"),
        QStringLiteral("Cipher and hash settings ..."), QKeySequence(Qt::ALT | Qt::Key_E));
    SystemSettingsAction = MakeAction(this, QStringLiteral("SystemSettingsAction"),
        QStringLiteral("System settings ..."), QKeySequence(Qt::ALT | Qt::Key_S));
    EncriptReadyAction = MakeAction(this, QStringLiteral("EncriptReadyAction"),
        QStringLiteral("File encryption mode ..."), QKeySequence(Qt::Key_F9));
    DecriptReadyAction = MakeAction(this, QStringLiteral("DecriptReadyAction"),
        QStringLiteral("File decryption mode ..."), QKeySequence(Qt::Key_F10));
    StartProcessAction = MakeAction(this, QStringLiteral("StartProcessAction"),
        QStringLiteral("Start process ..."), QKeySequence(Qt::Key_F12));
    CancelProcessAction = MakeAction(this, QStringLiteral("CancelProcessAction"),
        QStringLiteral("Stop process ..."), QKeySequence(Qt::Key_Escape));
    HelpInformation = MakeAction(this, QStringLiteral("HelpInformation"),
        QStringLiteral("Help information ..."), QKeySequence(Qt::ALT | Qt::Key_F1));
    CheckForUpdates = MakeAction(this, QStringLiteral("CheckForUpdates"),
        QStringLiteral("Check for updates ..."), QKeySequence(Qt::ALT | Qt::Key_F2));
    ContactUs = MakeAction(this, QStringLiteral("ContactUs"), QStringLiteral("Contact us ..."),
        QKeySequence(Qt::ALT | Qt::Key_F3));
    AboutVantry = MakeAction(this, QStringLiteral("AboutVantry"), QStringLiteral("About Vantry ..."),
        QKeySequence(Qt::ALT | Qt::Key_F4));
    SearchFileAction
        = MakeAction(this, QStringLiteral("SearchFileAction"), QStringLiteral("Search file ..."));
    LoadProcessInfoAction = MakeAction(this, QStringLiteral("LoadProcessInfoAction"),
        QStringLiteral("Load process information ..."), QKeySequence(Qt::CTRL | Qt::Key_O));
    SaveProcessInfoAction = MakeAction(this, QStringLiteral("SaveProcessInfoAction"),
        QStringLiteral("Save process information ..."), QKeySequence(Qt::CTRL | Qt::Key_S));
    RefreshAction = MakeAction(
        this, QStringLiteral("RefreshAction"), QStringLiteral("Refresh ..."), QKeySequence(Qt::Key_F5));
    BackAction = MakeAction(
        this, QStringLiteral("BackAction"), QStringLiteral("Back ..."), QKeySequence(Qt::ALT | Qt::Key_Left));
    ForwardAction = MakeAction(this, QStringLiteral("ForwardAction"), QStringLiteral("Forward ..."),
        QKeySequence(Qt::ALT | Qt::Key_Right));
    DirectoryUpAction = MakeAction(this, QStringLiteral("DirectoryUpAction"),
        QStringLiteral("Directory Up ..."), QKeySequence(Qt::ALT | Qt::Key_Up));
    SelectDigitalObjectAction = MakeAction(
        this, QStringLiteral("SelectDigitalObjectAction"), QStringLiteral("Select digital object ..."));

    // Start and Stop start disabled, which matches the kNoProcess kind the constructor put in the
    // state.
    StartProcessAction->setEnabled(false);
    CancelProcessAction->setEnabled(false);

    // Direct children only: every action above was parented to this window by MakeAction. This
    // must happen before BuildControlPanel, because each toolbar proxy copies its action's icon
    // once, when the proxy is made.
    SetCommandIcons(findChildren<QAction*>(Qt::FindDirectChildrenOnly));

    // Actions with shortcuts but no menu entry still need a home to fire from.
    addActions({ SearchFileAction, LoadProcessInfoAction, SaveProcessInfoAction, RefreshAction, BackAction,
        ForwardAction, DirectoryUpAction });

    connect(CreateNewFolderAction, &QAction::triggered, this, &TMainMenuForm::CreateNewFolderActionExecute);
    connect(CreatePackageAction, &QAction::triggered, this, &TMainMenuForm::CreatePackageActionExecute);
    connect(TextEditorAction, &QAction::triggered, this, &TMainMenuForm::TextEditorActionExecute);
    connect(OutlookAction, &QAction::triggered, this, &TMainMenuForm::OutlookActionExecute);
    connect(DebugEditorAction, &QAction::triggered, this, &TMainMenuForm::DebugEditorActionExecute);
    // The help, contact and about dialogs are built on the stack each time they are triggered and
    // live only for the Execute call.
    connect(HelpInformation, &QAction::triggered, this, [this] { THelpForm(this).Execute(); });
    connect(CheckForUpdates, &QAction::triggered, this, [this] {
        // The update form is given the settings file path. Only when Execute returns true is the
        // download page opened in the desktop's default browser.
        if (TUpdateForm(this).Execute(parts_.settings.Settings().SettingsFilePath()))
            QDesktopServices::openUrl(QUrl(core::DownloadPageAddress()));
    });
    connect(ContactUs, &QAction::triggered, this, [this] { TContactForm(this).Execute(); });
    connect(AboutVantry, &QAction::triggered, this, [this] { TAboutForm(this).Execute(); });
    connect(RenameSelectedAction, &QAction::triggered, this, &TMainMenuForm::RenameSelectedActionExecute);
    connect(PrepeaToSearchAction, &QAction::triggered, this, &TMainMenuForm::PrepeaToSearchActionExecute);
    connect(ReportAction, &QAction::triggered, this, &TMainMenuForm::ReportActionExecute);
    connect(ClearInformationAction, &QAction::triggered, this, &TMainMenuForm::ClearInformationActionExecute);
    connect(DeleteSelectedAction, &QAction::triggered, this, &TMainMenuForm::DeleteSelectedActionExecute);
    connect(ExitAction, &QAction::triggered, this, &TMainMenuForm::ExitActionExecute);
    connect(DebugInformationSwitch, &QAction::triggered, this, &TMainMenuForm::ToggleDebugInformation);
    connect(StandardEncryptionSettingsAction, &QAction::triggered, this,
        &TMainMenuForm::StandardEncryptionSettingsActionExecute);
    connect(SystemSettingsAction, &QAction::triggered, this, &TMainMenuForm::SystemSettingsActionExecute);
    connect(EncriptReadyAction, &QAction::triggered, this, &TMainMenuForm::EncriptReadyActionExecute);
    connect(DecriptReadyAction, &QAction::triggered, this, &TMainMenuForm::DecriptReadyActionExecute);
    connect(StartProcessAction, &QAction::triggered, this, &TMainMenuForm::StartProcessActionExecute);
    connect(CancelProcessAction, &QAction::triggered, this, &TMainMenuForm::CancelProcessActionExecute);
    connect(SearchFileAction, &QAction::triggered, this, &TMainMenuForm::SearchFileActionExecute);
    connect(LoadProcessInfoAction, &QAction::triggered, this, &TMainMenuForm::LoadProcessInfoActionExecute);
    connect(SaveProcessInfoAction, &QAction::triggered, this, &TMainMenuForm::SaveProcessInfoActionExecute);
    connect(RefreshAction, &QAction::triggered, this, &TMainMenuForm::RefreshActionExecute);
    connect(BackAction, &QAction::triggered, this, &TMainMenuForm::BackActionExecute);
    connect(ForwardAction, &QAction::triggered, this, &TMainMenuForm::ForwardActionExecute);
    connect(DirectoryUpAction, &QAction::triggered, this, &TMainMenuForm::DirectoryUpActionExecute);
    connect(SelectDigitalObjectAction, &QAction::triggered, this,
        &TMainMenuForm::SelectDigitalObjectActionExecute);
    // The view index passed to SetView follows the View menu order: 0 icon, 1 list, 2 report, 3
    // small icon.
    connect(ViewAsIcon, &QAction::triggered, this, [this] { browser_->SetView(0); });
    connect(ViewAsList, &QAction::triggered, this, [this] { browser_->SetView(1); });
    connect(ViewAsReport, &QAction::triggered, this, [this] { browser_->SetView(2); });
    connect(ViewAsSmallIcon, &QAction::triggered, this, [this] { browser_->SetView(3); });
}

// Lays out four menus: File, View, Tools and Help. The separators group the commands. For example,
// the View menu groups the two visibility toggles, then the four list views, then the debug switch
// and debug editor.
void TMainMenuForm::BuildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    file->addActions({ CreateNewFolderAction, RenameSelectedAction, PrepeaToSearchAction, ReportAction,
        ClearInformationAction, DeleteSelectedAction });
    file->addSeparator();
    file->addAction(ExitAction);
    QMenu* view = menuBar()->addMenu(QStringLiteral("View"));
    view->addActions({ ControlPanelVisible, CipherInformationVisible });
    view->addSeparator();
    view->addActions({ ViewAsIcon, ViewAsList, ViewAsReport, ViewAsSmallIcon });
    view->addSeparator();
    view->addActions({ DebugInformationSwitch, DebugEditorAction });
    QMenu* tools = menuBar()->addMenu(QStringLiteral("Tools"));
    tools->addActions({ TextEditorAction, OutlookAction, CreatePackageAction,
        StandardEncryptionSettingsAction, SystemSettingsAction });
    tools->addSeparator();
    tools->addActions({ EncriptReadyAction, DecriptReadyAction, StartProcessAction, CancelProcessAction });
    QMenu* help = menuBar()->addMenu(QStringLiteral("Help"));
    help->addActions({ HelpInformation, CheckForUpdates, ContactUs, AboutVantry });
}

// The toolbar is fixed in place and shows each button's text under its icon. Its buttons are
// proxies, so the real actions stay in the menus with their shortcuts.
void TMainMenuForm::BuildControlPanel()
{
    ControlPanel = addToolBar(QStringLiteral("Control panel"));
    ControlPanel->setObjectName(QStringLiteral("ControlPanel"));
    ControlPanel->setMovable(false);
    ControlPanel->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    struct Button {
        QAction* action;
        const char* text;
        const char* hint;
    };
    // Each row gives the real action, the short button label and the tooltip. Buttons appear in
    // the order of the rows.
    const Button buttons[] = {
        { DeleteSelectedAction, "Delete", "Delete prermanently ... " },
        { RenameSelectedAction, "Rename", "Rename selected ... " },
        { CreateNewFolderAction, "New folder", "Create new folder ... " },
        { PrepeaToSearchAction, "Find", "Find files ... " },
        { EncriptReadyAction, "Encrypt", "Start encrypt process ... " },
        { DecriptReadyAction, "Decrypt", "Start decrypt process ... " },
        { SystemSettingsAction, "Settings", "System settings ... " },
        { CreatePackageAction, "Package", "Vantry File Package ..." },
        { StandardEncryptionSettingsAction, "Cipher", "Encript settings ..." },
        { ClearInformationAction, "Clear", "Clear information ..." },
        { ReportAction, "Report", "Process report ..." },
        { OutlookAction, "Mail", "Mail message ..." },
        { TextEditorAction, "Editor", "Text editor ..." },
    };
    for (const Button& b : buttons) {
        // A button of its own, so its hint can differ from the menu entry's text.
        auto* proxy = new QAction(b.action->icon(), QString::fromUtf8(b.text), ControlPanel);
        proxy->setToolTip(QString::fromUtf8(b.hint));
        // The proxy copies the action's enabled state now and follows every later change through
        // enabledChanged. A click on the proxy forwards to the real action, so the action's own
        // handler runs.
        proxy->setEnabled(b.action->isEnabled());
        connect(b.action, &QAction::enabledChanged, proxy, &QAction::setEnabled);
        connect(proxy, &QAction::triggered, b.action, &QAction::trigger);
        ControlPanel->addAction(proxy);
    }
    // Unchecking "Control panel visible" in the View menu hides the toolbar, and checking it shows
    // the toolbar again.
    connect(ControlPanelVisible, &QAction::toggled, ControlPanel, &QToolBar::setVisible);
}

// Builds the central widget. On the left are the navigation bar, directory label, tree and file
// list, with the process and debug tabs below them. On the right are the process panels. Outer
// splitters hold the two sides.
void TMainMenuForm::BuildLayout()
{
    // Navigation bar over the folder tree and the file list.
    QToolBar* navigation = ShellBrowser::NavigationBar(this,
        { { DirectoryUpAction, "Directory Up" }, { BackAction, "Back ..." }, { ForwardAction, "Forward ..." },
            { RefreshAction, "Refresh" } });
    // The browser owns the tree, list, report and label widgets. The public fields below only
    // point at them, so other windows and tests can reach them.
    browser_ = new ShellBrowser(parts_.data, this);
    ShellTree = browser_->Tree;
    LocalFileList = browser_->List;
    LocalFileReport = browser_->Report;
    DirectoryLabel = browser_->DirectoryLabel;
    // Any selection change in the browser runs LocalFileListSelectItem.
    connect(browser_, &ShellBrowser::SelectionChanged, this, [this] { LocalFileListSelectItem(); });
    // The list and report views share one context menu handler. The view is captured so that
    // FileListMenu knows which view the point `at` belongs to.
    for (QAbstractItemView* view : { static_cast<QAbstractItemView*>(LocalFileList),
             static_cast<QAbstractItemView*>(LocalFileReport) }) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint& at) { FileListMenu(view, at); });
    }

    auto* treeBox = new QGroupBox(QStringLiteral("Select folder"), this);
    (new QVBoxLayout(treeBox))->addWidget(ShellTree);
    auto* listBox = new QGroupBox(QStringLiteral("Select file"), this);
    auto* listLayout = new QVBoxLayout(listBox);
    SearchPanel = new QWidget(this);
    auto* searchLayout = new QHBoxLayout(SearchPanel);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    SearchFileEdit = new QLineEdit(SearchPanel);
    SearchFileEdit->setObjectName(QStringLiteral("SearchFileEdit"));
    auto* searchButton = new QPushButton(QStringLiteral("Search"), SearchPanel);
    searchButton->setToolTip(QStringLiteral("Search file ..."));
    searchLayout->addWidget(new QLabel(QStringLiteral("File name"), SearchPanel));
    searchLayout->addWidget(SearchFileEdit, 1);
    searchLayout->addWidget(searchButton);
    // The search row starts hidden. Both the Search button and Return in the name edit trigger
    // SearchFileAction, so both run one handler.
    SearchPanel->hide();
    connect(searchButton, &QPushButton::clicked, SearchFileAction, &QAction::trigger);
    connect(SearchFileEdit, &QLineEdit::returnPressed, SearchFileAction, &QAction::trigger);
    listLayout->addWidget(SearchPanel);
    listLayout->addWidget(browser_->ListStack);

    // When the window resizes, the folder tree and the file list share the extra width in a 1 to 2
    // ratio.
    auto* browser = new QSplitter(Qt::Horizontal, this);
    browser->setObjectName(QStringLiteral("BrowserSplitter"));
    browser->addWidget(treeBox);
    browser->addWidget(listBox);
    browser->setStretchFactor(0, 1);
    browser->setStretchFactor(1, 2);

    // Process information and debug lines below the browser.
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // The grid only shows records: with no edit triggers, the model's data cannot be changed from
    // the table.
    ProcessGrid = new QTableView(this);
    ProcessGrid->setObjectName(QStringLiteral("ProcessGrid"));
    core::RecordTableModel* processModel = parts_.data.ProcessDataSource();
    ProcessGrid->setModel(processModel);
    ProcessGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One line per record, paths shortened in the middle where their names
    // are; the grid carries its own "No" column.
    ProcessGrid->setWordWrap(false);
    ProcessGrid->verticalHeader()->hide();
    ProcessGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height of the font height plus 6 pixels. For example, a 16 pixel font
    // gives 22 pixel rows.
    ProcessGrid->verticalHeader()->setDefaultSectionSize(ProcessGrid->fontMetrics().height() + 6);
    ProcessGrid->setTextElideMode(Qt::ElideMiddle);
    // Each caption readable in full, and room for a path; widths come from the
    // captions alone, so a long history costs nothing here.
    const QFontMetrics captionMetrics(ProcessGrid->horizontalHeader()->font());
    // Each column's width is the larger of its caption width plus 24 and a floor of 240 for path
    // fields or 60 otherwise. For example, a 50 pixel caption on an ordinary field gives max(74,
    // 60) = 74, and a 70 pixel SourceFile caption gives max(94, 240) = 240.
    for (int c = 0; c < processModel->columnCount(); ++c) {
        // The model decides which of its columns are hidden.
        ProcessGrid->setColumnHidden(c, processModel->IsColumnHidden(c));
        const QString caption = processModel->headerData(c, Qt::Horizontal).toString();
        const QString field = processModel->FieldOf(c);
        const bool path = field == QLatin1String("SourceFile") || field == QLatin1String("DestinationFile");
        ProcessGrid->setColumnWidth(
            c, std::max(captionMetrics.horizontalAdvance(caption) + 24, path ? 240 : 60));
    }
    // A click on a caption asks the model to sort by that column. The window's SortKey field is
    // then copied from the model, so the two agree.
    connect(ProcessGrid->horizontalHeader(), &QHeaderView::sectionClicked, this,
        [this, processModel](int column) {
            processModel->TitleClick(column);
            SortKey = processModel->SortKey();
        });
    auto* processPage = new QGroupBox(QStringLiteral("Process Properties"), this);
    (new QVBoxLayout(processPage))->addWidget(ProcessGrid);
    // DebugMemo starts as nullptr and is handed to BuildDebugPage here. DebugLine dereferences
    // DebugMemo, so it is only meant to be called once BuildLayout has run.
    QGroupBox* debugPage = BuildDebugPage(this, "Action taken", DebugMemo);
    PageControl->addTab(processPage, QStringLiteral("Process Information"));
    PageControl->addTab(debugPage, QStringLiteral("Debug Information"));

    // The browser half and the tab half share extra height in a 3 to 2 ratio. The navigation bar
    // and directory label keep their natural heights above the browser.
    auto* left = new QSplitter(Qt::Vertical, this);
    left->setObjectName(QStringLiteral("LeftSplitter"));
    auto* top = new QWidget(this);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(navigation);
    topLayout->addWidget(DirectoryLabel);
    topLayout->addWidget(browser, 1);
    left->addWidget(top);
    left->addWidget(PageControl);
    left->setStretchFactor(0, 3);
    left->setStretchFactor(1, 2);

    // The process side: password, key file, target, cipher information, process.
    const PasswordPanelParts password = BuildPasswordPanel(this, parts_.standard);
    PasswordPanel = password.panel;
    PasswordEdit = password.edit;
    PreviewPassword = password.preview;
    UseStabdardPassword = password.useStandard;

    KeyFilePanel = new QGroupBox(QStringLiteral("Key File"), this);
    KeyFilePanel->setObjectName(QStringLiteral("KeyFilePanel"));
    KeyFileEdit = new QLineEdit(KeyFilePanel);
    KeyFileEdit->setObjectName(QStringLiteral("KeyFileEdit"));
    // The key file path is masked like a password. The Preview key file box switches its echo mode
    // between Normal and Password.
    MaskWithStars(KeyFileEdit);
    PreviewKeyFile = new QCheckBox(QStringLiteral("Preview key file"), KeyFilePanel);
    auto* keyButton = new QPushButton(QStringLiteral("Digital object ..."), KeyFilePanel);
    connect(keyButton, &QPushButton::clicked, SelectDigitalObjectAction, &QAction::trigger);
    ObjectDestinationEdit = new QLineEdit(KeyFilePanel);
    ObjectDestinationEdit->setObjectName(QStringLiteral("ObjectDestinationEdit"));
    auto* keyLayout = new QFormLayout(KeyFilePanel);
    keyLayout->addRow(KeyFileEdit);
    keyLayout->addRow(PreviewKeyFile, keyButton);
    keyLayout->addRow(QStringLiteral("Target"), ObjectDestinationEdit);
    // The key file panel starts hidden.
    KeyFilePanel->hide();
    connect(PreviewKeyFile, &QCheckBox::toggled, this,
        [this](bool on) { KeyFileEdit->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password); });

    DestinationFilePanel = new QGroupBox(QStringLiteral("Save as"), this);
    FileNameEdit = new QLineEdit(DestinationFilePanel);
    FileNameEdit->setObjectName(QStringLiteral("FileNameEdit"));
    // The target name is read-only: it is filled by code, not typed by the user.
    FileNameEdit->setReadOnly(true);
    (new QVBoxLayout(DestinationFilePanel))->addWidget(FileNameEdit);
    // Return in any of these four edits stores the text of FileNameEdit as the target path. The
    // stored value comes from FileNameEdit whichever edit had focus.
    for (QLineEdit* edit : { FileNameEdit, PasswordEdit, ObjectDestinationEdit, KeyFileEdit })
        connect(edit, &QLineEdit::returnPressed, this,
            [this] { parts_.state.TargetPath = FileNameEdit->text(); });

    const CipherPanelParts cipher = BuildCipherPanel(this);
    CipherInfoPanel = cipher.panel;
    CipherLabel = cipher.cipher;
    HashLabel = cipher.hash;
    // The cipher information panel is shown or hidden by the View menu toggle.
    connect(CipherInformationVisible, &QAction::toggled, CipherInfoPanel, &QWidget::setVisible);

    CryptoProcessPanel = new QGroupBox(QStringLiteral("Process"), this);
    CryptoProcessPanel->setObjectName(QStringLiteral("CryptoProcessPanel"));
    ProcessLabel = new QLabel(QStringLiteral("Start process"), CryptoProcessPanel);
    StartProcessButton = new QPushButton(QStringLiteral("Start"), CryptoProcessPanel);
    StartProcessButton->setToolTip(QStringLiteral("Start process ..."));
    CancelButton = new QPushButton(QStringLiteral("Cancel"), CryptoProcessPanel);
    CancelButton->setToolTip(QStringLiteral("Stop process ..."));
    // These buttons are disabled on their own here and are not tied to the enabled state of the
    // Start and Stop actions. A click forwards to the action.
    StartProcessButton->setEnabled(false);
    CancelButton->setEnabled(false);
    connect(StartProcessButton, &QPushButton::clicked, StartProcessAction, &QAction::trigger);
    connect(CancelButton, &QPushButton::clicked, CancelProcessAction, &QAction::trigger);
    EncryptFilesNo = new QLabel(QStringLiteral("0"), CryptoProcessPanel);
    DecryptFilesNo = new QLabel(QStringLiteral("0"), CryptoProcessPanel);
    ReadyLabel = new QLabel(QStringLiteral("No process activated"), CryptoProcessPanel);
    ReadyIndicator = new IndicatorLamp(QString(), QColor(0x4C, 0xC9, 0x6B), CryptoProcessPanel);
    ProcessStatusLabel = new QLabel(QStringLiteral("Process status"), CryptoProcessPanel);
    ProcessIndicator = new IndicatorLamp(QString(), QColor(0xE0, 0xA0, 0x30), CryptoProcessPanel);
    // The progress bar is vertical and counts 0 to 100. It starts hidden and spans all six rows in
    // the grid's third column, beside the labels.
    CryptoProgressBar = new QProgressBar(CryptoProcessPanel);
    CryptoProgressBar->setObjectName(QStringLiteral("CryptoProgressBar"));
    CryptoProgressBar->setOrientation(Qt::Vertical);
    CryptoProgressBar->setRange(0, 100);
    CryptoProgressBar->hide();
    // Rows 0 to 5 hold the label, buttons, counters and lamps in columns 0 and 1. The last row
    // holds the progress text across all three columns.
    auto* processGrid = new QGridLayout(CryptoProcessPanel);
    processGrid->addWidget(ProcessLabel, 0, 0, 1, 2);
    processGrid->addWidget(StartProcessButton, 1, 0);
    processGrid->addWidget(CancelButton, 1, 1);
    processGrid->addWidget(new QLabel(QStringLiteral("Encrypt files No:"), CryptoProcessPanel), 2, 0);
    processGrid->addWidget(EncryptFilesNo, 2, 1);
    processGrid->addWidget(new QLabel(QStringLiteral("Decrypt files No:"), CryptoProcessPanel), 3, 0);
    processGrid->addWidget(DecryptFilesNo, 3, 1);
    processGrid->addWidget(ReadyIndicator, 4, 0, Qt::AlignRight);
    processGrid->addWidget(ReadyLabel, 4, 1);
    processGrid->addWidget(ProcessIndicator, 5, 0, Qt::AlignRight);
    processGrid->addWidget(ProcessStatusLabel, 5, 1);
    processGrid->addWidget(CryptoProgressBar, 0, 2, 6, 1);
    ProgressTextLabel = new QLabel(CryptoProcessPanel);
    ProgressTextLabel->setObjectName(QStringLiteral("ProgressTextLabel"));
    processGrid->addWidget(ProgressTextLabel, 6, 0, 1, 3);

    // The side column keeps at least 300 pixels, and its stretch at the bottom keeps the panels
    // packed at the top.
    auto* side = new QWidget(this);
    side->setMinimumWidth(300);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->addWidget(PasswordPanel);
    sideLayout->addWidget(KeyFilePanel);
    sideLayout->addWidget(DestinationFilePanel);
    sideLayout->addWidget(CipherInfoPanel);
    sideLayout->addWidget(CryptoProcessPanel);
    sideLayout->addStretch(1);

    // When the window resizes, the left part and the side column share the extra width in a 3 to 1
    // ratio.
    auto* whole = new QSplitter(Qt::Horizontal, this);
    whole->setObjectName(QStringLiteral("WholeSplitter"));
    whole->addWidget(left);
    whole->addWidget(side);
    whole->setStretchFactor(0, 3);
    whole->setStretchFactor(1, 1);
    setCentralWidget(whole);
    statusBar()->showMessage(QStringLiteral("PERSONAL DATA PROTECTION SYSTEM"));
}

// The flag is checked on every call, so switching debug output on or off takes effect with the
// next line. core::DebugLineText joins the current time and the text into one memo line.
void TMainMenuForm::DebugLine(const QString& text)
{
    if (!parts_.state.DebugInfoOn)
        return;
    DebugMemo->appendPlainText(core::DebugLineText(QDateTime::currentDateTime(), text));
}

} // namespace vantry::gui
