// The package window's controls, commands and menus.
#include "package_form.h"

#include "gui/common/process_panels.h"
#include "gui/common/shell_browser.h"
#include "gui/common/theme_icons.h"
#include "gui/info/app_pictures.h"
#include "gui/settings/indicator_lamp.h"
#include "gui/standard/standard_encripting_form.h"

#include "core/engine/debug_line.h"
#include "core/records/record_table_model.h"
#include "core/records/vantry_data.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace vantry::gui {

namespace {

// Makes a command whose hint is both its text and its tooltip. An empty shortcut list leaves it
// with no key.
QAction* MakeAction(
    QObject* parent, const QString& name, const QString& hint, const QList<QKeySequence>& shortcuts = {})
{
    auto* action = new QAction(hint, parent);
    action->setObjectName(name);
    action->setShortcuts(shortcuts);
    action->setToolTip(hint);
    // The window's shortcuts work wherever the focus is inside it.
    action->setShortcutContext(Qt::WindowShortcut);
    return action;
}

} // namespace

// parts_ copies the struct of references, so this window works on the same state, data, engine and
// windows as the main window. Actions are built first because the menus, toolbar and buttons in
// BuildLayout copy them. ConnectEngine runs last, on the finished widgets.
TPackageForm::TPackageForm(MainWindowParts parts, QWidget* parent)
    : QDialog(parent)
    , parts_(parts)
{
    setObjectName(QStringLiteral("PackageForm"));
    setWindowTitle(QStringLiteral("Vantry - Package"));
    setWindowIcon(ApplicationIcon());
    setModal(true);
    resize(1180, 760);
    BuildActions();
    BuildLayout();
    ConnectEngine();
    setAcceptDrops(true);
}

TPackageForm::~TPackageForm() = default;

void TPackageForm::BuildActions()
{
    // Two keys for one command: Alt+P and Ctrl+P both create a package.
    CreatePackageAction
        = MakeAction(this, QStringLiteral("CreatePackageAction"), QStringLiteral("Create new package ..."),
            { QKeySequence(Qt::ALT | Qt::Key_P), QKeySequence(Qt::CTRL | Qt::Key_P) });
    CreateArchiveAction = MakeAction(this, QStringLiteral("CreateArchiveAction"),
        QStringLiteral("Create archive ..."), { QKeySequence(Qt::ALT | Qt::Key_A) });
    PrepareToSearchAction = MakeAction(this, QStringLiteral("PrepareToSearchAction"),
        QStringLiteral("Find files ..."), { QKeySequence(Qt::CTRL | Qt::Key_F) });
    SearchFileAction = MakeAction(this, QStringLiteral("SearchFileAction"), QStringLiteral("Search"));
    LoadPackageAction = MakeAction(this, QStringLiteral("LoadPackageAction"),
        QStringLiteral("Load package ..."), { QKeySequence(Qt::CTRL | Qt::Key_L) });
    SavePackageAction = MakeAction(this, QStringLiteral("SavePackageAction"),
        QStringLiteral("Save package ..."), { QKeySequence(Qt::CTRL | Qt::Key_S) });
    DeleteSelectedAction = MakeAction(this, QStringLiteral("DeleteSelectedAction"),
        QStringLiteral("Delete permanently selected files ..."),
        { QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Delete) });
    ExitAction = MakeAction(this, QStringLiteral("ExitAction"), QStringLiteral("Exit ..."),
        { QKeySequence(Qt::CTRL | Qt::Key_X) });
    MailAction = MakeAction(this, QStringLiteral("MailAction"), QStringLiteral("Mail message ..."),
        { QKeySequence(Qt::ALT | Qt::Key_M) });
    // The window that opens the package window enables it when it can open mail.
    MailAction->setEnabled(false);
    EncriptReadyAction = MakeAction(this, QStringLiteral("EncriptReadyAction"),
        QStringLiteral("Ready encrypt packet ... "), { QKeySequence(Qt::Key_F9) });
    DecryptReadyAction = MakeAction(this, QStringLiteral("DecryptReadyAction"),
        QStringLiteral("Ready decrypt packet ..."), { QKeySequence(Qt::Key_F10) });
    StartProcessAction = MakeAction(this, QStringLiteral("StartProcessAction"),
        QStringLiteral("Start process ..."), { QKeySequence(Qt::Key_F12) });
    // Esc is also caught in keyPressEvent, so that it cancels the process rather than closing the
    // dialog.
    CancelProcessAction = MakeAction(this, QStringLiteral("CancelProcessAction"),
        QStringLiteral("Cancel process ..."), { QKeySequence(Qt::Key_Escape) });
    SystemSettingsAction = MakeAction(this, QStringLiteral("SystemSettingsAction"),
        QStringLiteral("System settings ..."), { QKeySequence(Qt::ALT | Qt::Key_S) });
    EncryptionSettingsAction = MakeAction(this, QStringLiteral("EncryptionSettingsAction"),
        QStringLiteral("Encryption settings ..."), { QKeySequence(Qt::ALT | Qt::Key_E) });
    ClearInformationAction = MakeAction(this, QStringLiteral("ClearInformationAction"),
        QStringLiteral("Clear information ..."), { QKeySequence(Qt::ALT | Qt::Key_C) });
    BackAction = MakeAction(this, QStringLiteral("BackAction"), QStringLiteral("Back ..."),
        { QKeySequence(Qt::ALT | Qt::Key_Left) });
    ForwardAction = MakeAction(this, QStringLiteral("ForwardAction"), QStringLiteral("Forward ..."),
        { QKeySequence(Qt::ALT | Qt::Key_Right) });
    DirectoryUpAction = MakeAction(this, QStringLiteral("DirectoryUpAction"),
        QStringLiteral("Directory Up ..."), { QKeySequence(Qt::ALT | Qt::Key_Up) });
    RefreshAction = MakeAction(this, QStringLiteral("RefreshAction"), QStringLiteral("Refresh ..."));
    ControlPanelVisible
        = MakeAction(this, QStringLiteral("ControlPanelVisible"), QStringLiteral("Control panel visible"));
    CipherInformationVisible = MakeAction(
        this, QStringLiteral("CipherInformationVisible"), QStringLiteral("Cipher and hash information"));
    // Both panel switches start checked, and their toggled signals are connected to the panels in
    // BuildLayout.
    for (QAction* view : { ControlPanelVisible, CipherInformationVisible }) {
        view->setCheckable(true);
        view->setChecked(true);
    }
    // Its text reads ON at first; ToggleDebugInformation flips the shared flag and rewrites the
    // text.
    DebugInformationSwitch
        = MakeAction(this, QStringLiteral("DebugInformationSwitch"), QStringLiteral("Debug information ON"));
    // Adding the actions to the window makes their shortcuts active anywhere inside it.
    // SearchFileAction, RefreshAction, the panel switches and the debug switch are left out of
    // this list.
    addActions({ CreatePackageAction, CreateArchiveAction, PrepareToSearchAction, LoadPackageAction,
        SavePackageAction, DeleteSelectedAction, ExitAction, MailAction, EncriptReadyAction,
        DecryptReadyAction, StartProcessAction, CancelProcessAction, SystemSettingsAction,
        EncryptionSettingsAction, ClearInformationAction, BackAction, ForwardAction, DirectoryUpAction });

    // The actions just added, plus RefreshAction, are passed to SetCommandIcons. The menu and
    // toolbar copies made later take these icons.
    SetCommandIcons(actions() << RefreshAction);
    // Each command's handler is connected once here. Menu entries and toolbar copies forward to
    // trigger(), so they reach the same handler.
    const std::pair<QAction*, void (TPackageForm::*)()> commands[] = {
        { CreatePackageAction, &TPackageForm::CreatePackageActionExecute },
        { CreateArchiveAction, &TPackageForm::CreateArchiveActionExecute },
        { PrepareToSearchAction, &TPackageForm::PrepareToSearchActionExecute },
        { SearchFileAction, &TPackageForm::SearchFileActionExecute },
        { LoadPackageAction, &TPackageForm::LoadPackageActionExecute },
        { SavePackageAction, &TPackageForm::SavePackageActionExecute },
        { DeleteSelectedAction, &TPackageForm::DeleteSelectedActionExecute },
        { ExitAction, &TPackageForm::ExitActionExecute },
        { EncriptReadyAction, &TPackageForm::EncriptReadyActionExecute },
        { DecryptReadyAction, &TPackageForm::DecryptReadyActionExecute },
        { StartProcessAction, &TPackageForm::StartProcessActionExecute },
        { CancelProcessAction, &TPackageForm::CancelProcessActionExecute },
        { SystemSettingsAction, &TPackageForm::SystemSettingsActionExecute },
        { EncryptionSettingsAction, &TPackageForm::EncryptionSettingsActionExecute },
        { ClearInformationAction, &TPackageForm::ClearInformationActionExecute },
        { DebugInformationSwitch, &TPackageForm::ToggleDebugInformation },
    };
    for (const auto& [action, command] : commands)
        connect(action, &QAction::triggered, this, command);
}

void TPackageForm::BuildMenus(QLayout* into)
{
    // File and Tools hold copies of the commands under their own captions. View holds the two
    // panel switches themselves, four list-view entries and the debug switch.
    auto* bar = new QMenuBar(this);
    QMenu* file = bar->addMenu(QStringLiteral("File"));
    const std::pair<QAction*, const char*> fileEntries[] = { { CreatePackageAction, "New package ..." },
        { CreateArchiveAction, "Create archive ..." }, { PrepareToSearchAction, "Search file ..." },
        { LoadPackageAction, "Load package ..." }, { SavePackageAction, "Save package ..." },
        { DeleteSelectedAction, "Delete permanently ..." }, { ExitAction, "Exit ..." } };
    QMenu* tools = bar->addMenu(QStringLiteral("Tools"));
    const std::pair<QAction*, const char*> toolEntries[] = { { MailAction, "Mail message ... " },
        { EncriptReadyAction, "Package encryption mode ..." },
        { DecryptReadyAction, "package decryption mode ..." }, { StartProcessAction, "Start process ..." },
        { CancelProcessAction, "Cancel process ..." }, { SystemSettingsAction, "System settings ..." },
        { EncryptionSettingsAction, "Encryption settings ..." } };
    // A menu entry is the command under its own caption: the hint stays the command's.
    const auto addEntries = [](QMenu* menu, const auto& entries) {
        for (const auto& [action, caption] : entries) {
            QAction* entry = menu->addAction(QString::fromUtf8(caption));
            entry->setShortcuts(action->shortcuts());
            entry->setShortcutContext(Qt::WidgetShortcut); // the command itself owns the key
            entry->setIcon(action->icon());
            entry->setEnabled(action->isEnabled());
            // Each copy follows its command's enabled state. For example, the Mail entry stays
            // grey until the opening window enables MailAction.
            connect(action, &QAction::changed, entry,
                [entry, action] { entry->setEnabled(action->isEnabled()); });
            // A menu click runs the command's trigger(), so the handler from BuildActions runs and
            // nothing is connected twice.
            connect(entry, &QAction::triggered, action, &QAction::trigger);
        }
    };
    addEntries(file, fileEntries);
    addEntries(tools, toolEntries);
    QMenu* view = bar->addMenu(QStringLiteral("View"));
    view->addAction(ControlPanelVisible);
    view->addAction(CipherInformationVisible);
    view->addSeparator();
    const char* listViews[]
        = { "File list as icon", "File list as list", "File list as report", "File list as small icon" };
    // Modes 0 to 3 follow listViews: icon, list, report, small icon. Browser is read only when an
    // entry is clicked, so it need not exist yet; BuildLayout creates it after the menus.
    for (int mode = 0; mode < 4; ++mode)
        connect(view->addAction(QString::fromUtf8(listViews[mode])), &QAction::triggered, this,
            [this, mode] { Browser->SetView(mode); });
    view->addSeparator();
    view->addAction(DebugInformationSwitch);
    // The layout puts the bar above all other widgets of the window.
    into->setMenuBar(bar);
    // Kept for AddHelpActions, which needs BuildMenus to have run first.
    menuBar_ = bar;
}

void TPackageForm::AddHelpActions(const QList<QAction*>& actions)
{
    // Adds a Help menu after the others, holding the actions the caller passes in.
    menuBar_->addMenu(QStringLiteral("Help"))->addActions(actions);
}

void TPackageForm::BuildLayout()
{
    auto* whole = new QVBoxLayout(this);
    // Menus first, because the bar is installed on this layout, and later widgets are added below
    // it.
    BuildMenus(whole);

    ControlPanel = new QToolBar(this);
    ControlPanel->setObjectName(QStringLiteral("ControlPanel"));
    ControlPanel->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const std::pair<QAction*, const char*> buttons[] = { { CreatePackageAction, "New" },
        { LoadPackageAction, "Load" }, { SavePackageAction, "Save" }, { PrepareToSearchAction, "Find" },
        { CreateArchiveAction, "Archive" }, { DeleteSelectedAction, "Delete" },
        { EncriptReadyAction, "Encrypt" }, { DecryptReadyAction, "Decrypt" },
        { SystemSettingsAction, "Settings" }, { EncryptionSettingsAction, "Cipher" },
        { ClearInformationAction, "Clear" }, { MailAction, "Mail" } };
    // Toolbar buttons are copies with short captions. They follow their command's enabled state
    // and forward clicks to its trigger().
    for (const auto& [action, caption] : buttons) {
        auto* button = new QAction(action->icon(), QString::fromUtf8(caption), ControlPanel);
        button->setToolTip(action->toolTip());
        button->setEnabled(action->isEnabled());
        connect(
            action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
        connect(button, &QAction::triggered, action, &QAction::trigger);
        ControlPanel->addAction(button);
    }
    // Unchecking the View switch hides the toolbar; checking it shows it again.
    connect(ControlPanelVisible, &QAction::toggled, ControlPanel, &QWidget::setVisible);
    whole->addWidget(ControlPanel);

    // The shell browser with its navigation bar and the folder shown.
    Browser = new ShellBrowser(parts_.data, this);
    // The browser's own label, placed into directoryPanel below.
    DirectoryLabel = Browser->DirectoryLabel;
    QToolBar* navigation = ShellBrowser::NavigationBar(this,
        { { DirectoryUpAction, "Directory Up" }, { BackAction, "Back ..." }, { ForwardAction, "Forward ..." },
            { RefreshAction, "Refresh" } });
    // The navigation commands only drive the browser; it keeps the folder history itself.
    connect(BackAction, &QAction::triggered, Browser, &ShellBrowser::Back);
    connect(ForwardAction, &QAction::triggered, Browser, &ShellBrowser::Forward);
    connect(DirectoryUpAction, &QAction::triggered, Browser, &ShellBrowser::Up);
    connect(RefreshAction, &QAction::triggered, Browser, &ShellBrowser::Refresh);
    // A change of selection in the browser goes to ListSelectItem.
    connect(Browser, &ShellBrowser::SelectionChanged, this, &TPackageForm::ListSelectItem);
    // Key presses on both views and mouse presses on their viewports go to eventFilter, which
    // handles "+" and Alt+click.
    for (QWidget* view : { static_cast<QWidget*>(Browser->List), static_cast<QWidget*>(Browser->Report) }) {
        view->installEventFilter(this);
        static_cast<QAbstractScrollArea*>(view)->viewport()->installEventFilter(this);
    }
    Browser->List->setToolTip(QStringLiteral("\"+\" or Alt+click adds to the package"));
    Browser->Report->setToolTip(Browser->List->toolTip());

    auto* directoryPanel = new QWidget(this);
    auto* directoryLayout = new QHBoxLayout(directoryPanel);
    directoryLayout->setContentsMargins(0, 0, 0, 0);
    directoryLayout->addWidget(new QLabel(QStringLiteral(">"), directoryPanel));
    directoryLayout->addWidget(DirectoryLabel, 1);
    DeleteThenProcessComplete
        = new QCheckBox(QStringLiteral("Delete the package when the process is complete"), directoryPanel);
    DeleteThenProcessComplete->setObjectName(QStringLiteral("DeleteThenProcessComplete"));
    directoryLayout->addWidget(DeleteThenProcessComplete);

    auto* treeBox = new QGroupBox(QStringLiteral("Select folder"), this);
    (new QVBoxLayout(treeBox))->addWidget(Browser->Tree);
    auto* listBox = new QGroupBox(QStringLiteral("Select file"), this);
    auto* listLayout = new QVBoxLayout(listBox);
    SearchPanel = new QWidget(this);
    auto* searchLayout = new QHBoxLayout(SearchPanel);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    SearchFileEdit = new QLineEdit(SearchPanel);
    SearchFileEdit->setObjectName(QStringLiteral("SearchFileEdit"));
    auto* searchButton = new QPushButton(QStringLiteral("Search"), SearchPanel);
    CreateFileList = new QCheckBox(QStringLiteral("Create file list"), SearchPanel);
    searchLayout->addWidget(new QLabel(QStringLiteral("File name"), SearchPanel));
    searchLayout->addWidget(SearchFileEdit, 1);
    searchLayout->addWidget(searchButton);
    searchLayout->addWidget(CreateFileList);
    SearchPanel->hide();
    // The Search button and Enter in the field both go through SearchFileAction, so its handler is
    // the only place a search runs.
    connect(searchButton, &QPushButton::clicked, SearchFileAction, &QAction::trigger);
    connect(SearchFileEdit, &QLineEdit::returnPressed, SearchFileAction, &QAction::trigger);
    // Checking the box runs the search at once. Unchecking it empties the package, but only while
    // no process is running.
    connect(CreateFileList, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            SearchFileActionExecute();
        else if (!Busy())
            EmptyPackage();
    });
    listLayout->addWidget(SearchPanel);
    listLayout->addWidget(Browser->ListStack);

    auto* browser = new QSplitter(Qt::Horizontal, this);
    browser->addWidget(treeBox);
    browser->addWidget(listBox);
    browser->setStretchFactor(0, 1);
    browser->setStretchFactor(1, 2);

    // The package and the log.
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    FileGrid = new QTableView(this);
    FileGrid->setObjectName(QStringLiteral("FileGrid"));
    // The grid shows the data's file table directly. Columns are chosen by field name, so the
    // shown set and the widths hold whatever order the fields have.
    core::RecordTableModel* files = parts_.data.FilesDataSource();
    FileGrid->setModel(files);
    FileGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FileGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FileGrid->setWordWrap(false);
    FileGrid->setTextElideMode(Qt::ElideMiddle);
    FileGrid->verticalHeader()->hide();
    FileGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FileGrid->verticalHeader()->setDefaultSectionSize(FileGrid->fontMetrics().height() + 6);
    const QStringList shown = { QStringLiteral("No"), QStringLiteral("FileName"), QStringLiteral("FileType"),
        QStringLiteral("FileSize"), QStringLiteral("FileDate"), QStringLiteral("Date"),
        QStringLiteral("Time") };
    for (int c = 0; c < files->columnCount(); ++c) {
        const QString field = files->FieldOf(c);
        FileGrid->setColumnHidden(c, !shown.contains(field));
        // FileName gets 380 pixels, No 50, FileDate 190 and every other column 110, hidden ones
        // included.
        const int width = field == QLatin1String("FileName") ? 380
            : field == QLatin1String("No")                   ? 50
            : field == QLatin1String("FileDate")             ? 190
                                                             : 110;
        FileGrid->setColumnWidth(c, width);
    }
    auto* filePage = new QGroupBox(QStringLiteral("File List "), this);
    (new QVBoxLayout(filePage))->addWidget(FileGrid);
    // DebugMemo is filled in by this call; DebugLine later appends to it.
    QGroupBox* debugPage = BuildDebugPage(this, "Debug Informatiion", DebugMemo);
    PageControl->addTab(filePage, QStringLiteral("Package Information"));
    PageControl->addTab(debugPage, QStringLiteral("Debug Information"));

    auto* left = new QSplitter(Qt::Vertical, this);
    auto* top = new QWidget(this);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(navigation);
    topLayout->addWidget(directoryPanel);
    topLayout->addWidget(browser, 1);
    left->addWidget(top);
    left->addWidget(PageControl);
    left->setStretchFactor(0, 3);
    left->setStretchFactor(1, 2);

    // The process side: password, cipher, start and cancel, indicators, progress.
    const PasswordPanelParts password = BuildPasswordPanel(this, parts_.standard);
    PasswordPanel = password.panel;
    PasswordEdit = password.edit;
    PreviewPassword = password.preview;
    UseStabdardPassword = password.useStandard;
    // Lets eventFilter see Ctrl+X on the masked password.
    PasswordEdit->installEventFilter(this);

    const CipherPanelParts cipher = BuildCipherPanel(this);
    CipherInfoPanel = cipher.panel;
    ChipherName = cipher.cipher;
    HashName = cipher.hash;
    // The View switch shows and hides the cipher and hash panel.
    connect(CipherInformationVisible, &QAction::toggled, CipherInfoPanel, &QWidget::setVisible);

    auto* startPanel = new QGroupBox(QStringLiteral("Process"), this);
    ProcessLabel = new QLabel(QStringLiteral("Start process"), startPanel);
    StartButton = new QPushButton(QStringLiteral("Start"), startPanel);
    StartButton->setToolTip(StartProcessAction->toolTip());
    CancelButton = new QPushButton(QStringLiteral("Cancel"), startPanel);
    CancelButton->setToolTip(QStringLiteral("Cancel process"));
    // The Start button runs the same command as F12 and the Start menu entry.
    connect(StartButton, &QPushButton::clicked, StartProcessAction, &QAction::trigger);
    // A stop is asked with Esc; the button is there to be seen with it.
    connect(CancelButton, &QPushButton::clicked, CancelProcessAction, &QAction::trigger);
    ReadyLabel = new QLabel(QStringLiteral("No process activated"), startPanel);
    ModeIndicator = new IndicatorLamp(QString(), QColor(0x4C, 0xC9, 0x6B), startPanel);
    ProcessStatusLabel = new QLabel(QStringLiteral("Process status"), startPanel);
    ProcessIndicator = new IndicatorLamp(QString(), QColor(0xE0, 0xA0, 0x30), startPanel);
    // The bar runs from 0 to 100, stands vertical at the right of the start panel across its four
    // rows, and starts hidden.
    CryptoProgressBar = new QProgressBar(startPanel);
    CryptoProgressBar->setObjectName(QStringLiteral("CryptoProgressBar"));
    CryptoProgressBar->setOrientation(Qt::Vertical);
    CryptoProgressBar->setRange(0, 100);
    CryptoProgressBar->hide();
    auto* startGrid = new QGridLayout(startPanel);
    startGrid->addWidget(ProcessLabel, 0, 0, 1, 2);
    startGrid->addWidget(StartButton, 1, 0);
    startGrid->addWidget(CancelButton, 1, 1);
    startGrid->addWidget(ModeIndicator, 2, 0, Qt::AlignRight);
    startGrid->addWidget(ReadyLabel, 2, 1);
    startGrid->addWidget(ProcessIndicator, 3, 0, Qt::AlignRight);
    startGrid->addWidget(ProcessStatusLabel, 3, 1);
    startGrid->addWidget(CryptoProgressBar, 0, 2, 4, 1);

    auto* side = new QWidget(this);
    // The process side never gets narrower than 300 pixels.
    side->setMinimumWidth(300);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->addWidget(PasswordPanel);
    sideLayout->addWidget(CipherInfoPanel);
    sideLayout->addWidget(startPanel);
    sideLayout->addStretch(1);

    auto* body = new QSplitter(Qt::Horizontal, this);
    body->addWidget(left);
    body->addWidget(side);
    // The browser and package side gets three parts of extra width, the process side one.
    body->setStretchFactor(0, 3);
    body->setStretchFactor(1, 1);
    whole->addWidget(body, 1);
}

void TPackageForm::DebugLine(const QString& text)
{
    // While debug information is off, nothing is written.
    if (!parts_.state.DebugInfoOn)
        return;
    // DebugLineText stamps the line with the current date and time.
    DebugMemo->appendPlainText(core::DebugLineText(QDateTime::currentDateTime(), text));
}

void TPackageForm::ToggleDebugInformation()
{
    // The flag lives in the shared process state, so the switch also affects anything else reading
    // DebugInfoOn.
    parts_.state.DebugInfoOn = !parts_.state.DebugInfoOn;
    DebugInformationSwitch->setText(parts_.state.DebugInfoOn ? QStringLiteral("Debug information ON")
                                                             : QStringLiteral("Debug information OFF"));
}

QString TPackageForm::ShownFolder() const
{
    // Pass-through to the shell browser, like ShowFolder and SelectItem below.
    return Browser->ShownFolder();
}

void TPackageForm::ShowFolder(const QString& folder)
{
    Browser->ShowFolder(folder);
}

void TPackageForm::SelectItem(const QString& name)
{
    Browser->SelectItem(name);
}

bool TPackageForm::eventFilter(QObject* watched, QEvent* event)
{
    // A masked password cannot be cut, so Ctrl+X there is the window's Exit.
    if (watched == PasswordEdit && event->type() == QEvent::ShortcutOverride
        && PasswordEdit->echoMode() != QLineEdit::Normal
        && static_cast<QKeyEvent*>(event)->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_X))
        return true;
    // "+" in either view adds the selected items to the package. It is consumed so the view does
    // not start a keyboard search with it.
    const bool inList = watched == Browser->List || watched == Browser->Report;
    if (inList && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Plus) {
            AddSelectedToPackage();
            return true;
        }
    }
    const bool inViewport = watched == Browser->List->viewport() || watched == Browser->Report->viewport();
    if (inViewport && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Alt+left click selects just the row under the pointer and adds that item. The press is
        // consumed even over empty space, so Alt+click never starts a normal selection.
        if (mouse->button() == Qt::LeftButton && (mouse->modifiers() & Qt::AltModifier)) {
            // The viewport's parent is the view itself, so the index is looked up in the right
            // view.
            auto* view = static_cast<QAbstractItemView*>(watched->parent());
            const QModelIndex index = view->indexAt(mouse->position().toPoint());
            if (index.isValid()) {
                view->selectionModel()->setCurrentIndex(
                    index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                // Only a valid index is added; a press outside any row adds nothing.
                AddToPackage(Browser->FilePath(index));
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TPackageForm::keyPressEvent(QKeyEvent* event)
{
    // Esc stops the process; it does not close the window (Exit does).
    if (event->key() == Qt::Key_Escape) {
        // The event is accepted and stops here, so QDialog's own Esc handling, which would reject
        // and close, never runs.
        CancelProcessActionExecute();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace vantry::gui
