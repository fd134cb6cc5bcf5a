// The mail window's controls, commands, menus and key handling.
#include "mail_form.h"

#include "gui/common/theme_icons.h"
#include "gui/info/app_pictures.h"
#include "gui/report/report_form.h"
#include "gui/settings/indicator_lamp.h"

#include "core/mail/mail_list_model.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace vantry::gui {

namespace {

// The caret label text shown before any caret update has run.
const QString kCaretStart = QStringLiteral("Row: 0 of 0    Column: 0");

// Builds a read-only grid that selects one whole row at a time. Clickable headers are required,
// because the header's sectionClicked signal drives the title-click handling set up below.
QTableView* MakeGrid(const QString& name)
{
    auto* grid = new QTableView;
    grid->setObjectName(name);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->horizontalHeader()->setSectionsClickable(true);
    grid->horizontalHeader()->setDefaultSectionSize(190);
    grid->setAlternatingRowColors(true);
    return grid;
}

// Read-only views get selection flags only, so keys move and select but never edit. Editable views
// get full editor interaction.
QPlainTextEdit* MakeTextView(const QString& name, bool readOnly)
{
    auto* view = new QPlainTextEdit;
    view->setObjectName(name);
    view->setReadOnly(readOnly);
    // A read-only view still shows where the caret is, for the caret text.
    view->setTextInteractionFlags(
        readOnly ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard : Qt::TextEditorInteraction);
    return view;
}

} // namespace

TMailForm::TMailForm(MainWindowParts parts, const QString& baseFolder, QWidget* parent)
    : QDialog(parent)
    , parts_(parts)
{
    setObjectName(QStringLiteral("MailForm"));
    setWindowTitle(QStringLiteral("Tolvex"));
    setWindowIcon(ApplicationIcon());
    setModal(true);
    resize(1100, 820);
    // The worker reads the account copied for its operation, never the fields.
    mail_ = std::make_unique<core::TPublicMail>(
        baseFolder, parts_.state.CurrentUserID, [this] { return operationAccount_; });
    // runner_ is built over *mail_, and the grids built below read mail_'s message lists, so mail_
    // must exist before BuildActions and the two halves.
    runner_ = std::make_unique<core::MailRunner>(*mail_);
    // Actions are created first because BuildMenus, the toolbar and the file panels all take the
    // action pointers made here.
    BuildActions();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->setSpacing(4);
    BuildMenus();
    layout->setMenuBar(MainMenu);
    auto* tools = new QToolBar;
    tools->setObjectName(QStringLiteral("ControlPanel"));
    // The toolbar shows each action's short iconText under its icon, set later in BuildActions.
    tools->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tools->addActions({ NewMessageAction, SendMailAction, ReceiveMessageAction, AttachFilesAction,
        DeleteAttachmentsAction });
    tools->addSeparator();
    tools->addActions({ EncryptMessageAction, DecryptMessageAction });
    tools->addSeparator();
    tools->addActions({ LoadSMTPAction, SaveSMTPAction, LoadPOP3Action, SavePOP3Action });
    tools->addSeparator();
    tools->addActions({ PrintMessageAction, PrintAction, SystemSettingsAction, ExitAction });
    layout->addWidget(tools);

    auto* halves = new QSplitter(Qt::Vertical);
    halves->setObjectName(QStringLiteral("MailSplitter"));
    halves->addWidget(BuildSentHalf());
    halves->addWidget(BuildReceivedHalf());
    layout->addWidget(halves, 1);
    layout->addWidget(BuildStatusBar());

    // The window starts with the composer closed and the send/cancel row hidden, and
    // EnableCommands runs last so it sees that starting state.
    ConnectRunner();
    CloseComposer();
    SendingMessagePanel->hide();
    EnableCommands();
}

TMailForm::~TMailForm() = default;

void TMailForm::BuildActions()
{
    // Creates an action owned by the window. An empty hint leaves the status tip empty while the
    // tooltip falls back to the text, and an empty key sequence means no shortcut.
    auto make = [this](const char* name, const QString& text, const QString& hint, QKeySequence key = {}) {
        auto* action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(hint.isEmpty() ? text : hint);
        action->setStatusTip(hint);
        action->setShortcut(key);
        // WindowShortcut lets a key fire while any control in this window has focus.
        action->setShortcutContext(Qt::WindowShortcut);
        // Adding the action to the dialog is what makes its shortcut work even when the action
        // sits in no visible menu or toolbar, and it also puts the action in actions(), which
        // eventFilter scans.
        addAction(action);
        return action;
    };
    // A key two commands share runs the one that comes first in the menus; the
    // other only shows the key.
    auto showsKey = [](QAction* action, const char* key) {
        // The tab makes a menu draw the key text in its shortcut column without binding any
        // shortcut to the action.
        action->setText(action->text() + QLatin1Char('\t') + QString::fromLatin1(key));
    };
    using K = QKeySequence;
    NewMessageAction = make("NewMessageAction", QStringLiteral("New message ..."),
        QStringLiteral("New message ..."), K(Qt::ALT | Qt::Key_N));
    LoadSMTPAction = make("LoadSMTPAction", QStringLiteral("Load sending message ..."),
        QStringLiteral("Load message ..."), K(Qt::CTRL | Qt::Key_L));
    SaveSMTPAction = make("SaveSMTPAction", QStringLiteral("Save sending message ..."),
        QStringLiteral("Save message ..."), K(Qt::CTRL | Qt::Key_S));
    DeleteSMTPAction = make("DeleteSMTPAction", QStringLiteral("Delete sending ..."), {}, K(Qt::Key_F7));
    LoadPOP3Action = make("LoadPOP3Action", QStringLiteral("Load received message ..."),
        QStringLiteral("Load received message ..."), K(Qt::ALT | Qt::Key_L));
    SavePOP3Action = make("SavePOP3Action", QStringLiteral("Save received message ..."),
        QStringLiteral("Save received message ..."), K(Qt::ALT | Qt::Key_S));
    DeletePOPAction = make("DeletePOPAction", QStringLiteral("Delete received ..."), {}, K(Qt::Key_F8));
    DeleteAllAction = make("DeleteAllAction", QStringLiteral("Delete all messages ..."),
        QStringLiteral("Delete all messages ..."), K(Qt::ALT | Qt::Key_Delete));
    PrintAction = make("PrintAction", QStringLiteral("Print ..."), QStringLiteral("Print message ..."),
        K(Qt::CTRL | Qt::Key_P));
    PrintMessageAction = make("PrintMessageAction", QStringLiteral("Print sending message ..."), {});
    ExitAction
        = make("ExitAction", QStringLiteral("Exit ..."), QStringLiteral("Exit ..."), K(Qt::CTRL | Qt::Key_X));
    AttachFilesAction = make("AttachFilesAction", QStringLiteral("Attach files ..."),
        QStringLiteral("Attach files ..."), K(Qt::CTRL | Qt::Key_A));
    UndoAction
        = make("UndoAction", QStringLiteral("Undo ..."), QStringLiteral("Undo ..."), K(Qt::CTRL | Qt::Key_Z));
    CutAction = make("CutAction", QStringLiteral("Cut ..."), {});
    showsKey(CutAction, "Ctrl+Z");
    CopyAction
        = make("CopyAction", QStringLiteral("Copy ..."), QStringLiteral("Copy ..."), K(Qt::CTRL | Qt::Key_C));
    PasteAction = make(
        "PasteAction", QStringLiteral("Paste ..."), QStringLiteral("Paste ..."), K(Qt::CTRL | Qt::Key_V));
    DeleteAction
        = make("DeleteAction", QStringLiteral("Delete ..."), QStringLiteral("Delete ..."), K(Qt::Key_Delete));
    SelectAllAction
        = make("SelectAllAction", QStringLiteral("Select all ..."), QStringLiteral("Select all ..."));
    // Ctrl+A is bound to AttachFilesAction, which comes earlier in the Edit menu, so Select all
    // only displays it.
    showsKey(SelectAllAction, "Ctrl+A");
    DeleteAttachmentsAction = make("DeleteAttachmentsAction", QStringLiteral("Delete attachments ..."),
        QStringLiteral("Delete attachments ..."), K(Qt::SHIFT | Qt::Key_Delete));
    SendMailAction = make("SendMailAction", QStringLiteral("Send message ..."),
        QStringLiteral("Sending message ..."), K(Qt::Key_F11));
    ReceiveMessageAction = make("ReceiveMessageAction", QStringLiteral("Receive message ..."),
        QStringLiteral("Receive message ..."), K(Qt::Key_F12));
    EncryptMessageAction = make("EncryptMessageAction", QStringLiteral("Encrypt message ..."),
        QStringLiteral("Encrypt message ..."), K(Qt::Key_F9));
    DecryptMessageAction = make("DecryptMessageAction", QStringLiteral("Decrypt message ..."),
        QStringLiteral("Decrypt message ..."), K(Qt::Key_F10));
    SystemSettingsAction = make(
        "SystemSettingsAction", QStringLiteral("System settings ..."), QStringLiteral("System settings ..."));
    // Alt+S is bound to SavePOP3Action, so System settings only displays it.
    showsKey(SystemSettingsAction, "Alt+S");
    CancelSendMessageAction
        = make("CancelSendMessageAction", QStringLiteral("Cancel"), QStringLiteral("Cancel process ..."));
    StopAction = make("StopAction", QStringLiteral("Stop"), QStringLiteral("Stop the mail transfer"));

    // Receives every action created above, which is why it runs after the last make call.
    SetCommandIcons(actions());
    // Short captions under the tool buttons; the menus keep the full texts.
    const std::pair<QAction*, const char*> buttonCaptions[]
        = { { NewMessageAction, "New" }, { SendMailAction, "Send" }, { ReceiveMessageAction, "Receive" },
              { AttachFilesAction, "Attach" }, { DeleteAttachmentsAction, "Detach all" },
              { EncryptMessageAction, "Encrypt" }, { DecryptMessageAction, "Decrypt" },
              { LoadSMTPAction, "Load" }, { SaveSMTPAction, "Save" }, { LoadPOP3Action, "Load received" },
              { SavePOP3Action, "Save received" }, { PrintMessageAction, "Print sent" },
              { PrintAction, "Print" }, { SystemSettingsAction, "Settings" }, { ExitAction, "Exit" } };
    // The tool buttons show iconText, while the menus keep the full text with its appended key.
    for (const auto& [action, caption] : buttonCaptions)
        action->setIconText(QString::fromLatin1(caption));
    // Each command connects to a zero-argument member function. Cancel closes the composer, and
    // Stop reaches StopNetwork, which the Stop button and Esc also use.
    const std::pair<QAction*, void (TMailForm::*)()> commands[] = {
        { NewMessageAction, &TMailForm::NewMessageActionExecute },
        { LoadSMTPAction, &TMailForm::LoadSMTPActionExecute },
        { SaveSMTPAction, &TMailForm::SaveSMTPActionExecute },
        { DeleteSMTPAction, &TMailForm::DeleteSMTPActionExecute },
        { LoadPOP3Action, &TMailForm::LoadPOP3ActionExecute },
        { SavePOP3Action, &TMailForm::SavePOP3ActionExecute },
        { DeletePOPAction, &TMailForm::DeletePOPActionExecute },
        { DeleteAllAction, &TMailForm::DeleteAllActionExecute },
        { PrintAction, &TMailForm::PrintActionExecute },
        { PrintMessageAction, &TMailForm::PrintMessageActionExecute },
        { ExitAction, &TMailForm::ExitActionExecute },
        { AttachFilesAction, &TMailForm::AttachFilesActionExecute },
        { DeleteAttachmentsAction, &TMailForm::DeleteAttachmentsActionExecute },
        { SendMailAction, &TMailForm::SendMailActionExecute },
        { ReceiveMessageAction, &TMailForm::ReceiveMessageActionExecute },
        { EncryptMessageAction, &TMailForm::EncryptMessageActionExecute },
        { DecryptMessageAction, &TMailForm::DecryptMessageActionExecute },
        { SystemSettingsAction, &TMailForm::SystemSettingsActionExecute },
        { CancelSendMessageAction, &TMailForm::CloseComposer },
        { StopAction, &TMailForm::StopNetwork },
    };
    for (const auto& [action, command] : commands)
        connect(action, &QAction::triggered, this, command);
    // The edit commands act on the compose editor wherever the focus is.
    connect(UndoAction, &QAction::triggered, this, [this] { SMTPEdit->undo(); });
    connect(CutAction, &QAction::triggered, this, [this] { SMTPEdit->cut(); });
    connect(CopyAction, &QAction::triggered, this, [this] { SMTPEdit->copy(); });
    connect(PasteAction, &QAction::triggered, this, [this] { SMTPEdit->paste(); });
    // Removing through the returned cursor still edits SMTPEdit's document, and it does nothing
    // when there is no selection.
    connect(DeleteAction, &QAction::triggered, this, [this] { SMTPEdit->textCursor().removeSelectedText(); });
    connect(SelectAllAction, &QAction::triggered, this, [this] { SMTPEdit->selectAll(); });
}

// The Help menu is left empty here, to be filled later through AddHelpActions; HelpMenu stays
// valid because the menu bar owns it.
void TMailForm::BuildMenus()
{
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    QMenu* file = MainMenu->addMenu(QStringLiteral("File"));
    file->addActions({ NewMessageAction, LoadSMTPAction, SaveSMTPAction, DeleteSMTPAction });
    file->addSeparator();
    file->addActions({ LoadPOP3Action, SavePOP3Action, DeletePOPAction });
    file->addSeparator();
    file->addActions({ DeleteAllAction, PrintAction });
    file->addSeparator();
    file->addAction(ExitAction);
    QMenu* edit = MainMenu->addMenu(QStringLiteral("Edit"));
    edit->addActions({ AttachFilesAction });
    edit->addSeparator();
    edit->addActions({ UndoAction, CutAction, CopyAction, PasteAction, DeleteAction, SelectAllAction });
    QMenu* tools = MainMenu->addMenu(QStringLiteral("Tools"));
    tools->addActions({ SendMailAction, ReceiveMessageAction });
    tools->addSeparator();
    tools->addActions({ EncryptMessageAction, DecryptMessageAction });
    tools->addSeparator();
    tools->addAction(SystemSettingsAction);
    HelpMenu = MainMenu->addMenu(QStringLiteral("Help"));
}

// Appends to the Help menu that BuildMenus created, so it must be called after construction.
void TMailForm::AddHelpActions(const QList<QAction*>& actions)
{
    HelpMenu->addActions(actions);
}

// Returns the panel and sets the caller's list and model pointers through the reference
// parameters, which is how the sent and received halves each get their own pair. The model is
// parented to the panel and is read-only, so the view cannot rename or delete files. The filter
// lists hidden and system entries but leaves out "." and "..".
QWidget* TMailForm::BuildFilePanel(QListView*& list, QFileSystemModel*& model)
{
    auto* panel = new QWidget;
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(QStringLiteral("Attachments")));
    model = new QFileSystemModel(panel);
    model->setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    model->setReadOnly(true);
    list = new QListView;
    list->setModel(model);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    list->setMinimumWidth(160);
    // The lambda keeps this pointer value, so each panel's context menu names its own list.
    QListView* view = list;
    connect(list, &QListView::activated, this, &TMailForm::OpenAttachment);
    connect(list, &QListView::customContextMenuRequested, this,
        [this, view](const QPoint& at) { AttachmentMenu(view, at); });
    column->addWidget(list, 1);
    return panel;
}

QWidget* TMailForm::BuildSentHalf()
{
    auto* half = new QWidget;
    auto* column = new QVBoxLayout(half);
    column->setContentsMargins(0, 0, 0, 0);

    auto* heading = new QHBoxLayout;
    SentInfoLabel = new QLabel;
    SentInfoLabel->setObjectName(QStringLiteral("SentInfoLabel"));
    heading->addWidget(SentInfoLabel, 1);
    ReadyToSend = new IndicatorLamp(QStringLiteral("Ready to send"), QColor(0x3c, 0xc8, 0x5a));
    ReadyToSend->setObjectName(QStringLiteral("ReadyToSend"));
    heading->addWidget(ReadyToSend);
    column->addLayout(heading);

    // The upper stack switches between the message grid and the seven-column attachment table in
    // the same space.
    SentGridStack = new QStackedWidget;
    SendingMessagesGrid = MakeGrid(QStringLiteral("SendingMessagesGrid"));
    SentModel = new core::MailListModel(mail_->SendMessages, this);
    SendingMessagesGrid->setModel(SentModel);
    SentGridStack->addWidget(SendingMessagesGrid);
    AttachmentGrid = new QTableWidget(0, 7);
    AttachmentGrid->setObjectName(QStringLiteral("AttachmentGrid"));
    AttachmentGrid->setHorizontalHeaderLabels({ QStringLiteral("No"), QStringLiteral("File Name"),
        QStringLiteral("Path"), QStringLiteral("File Type"), QStringLiteral("Size"), QStringLiteral("Date"),
        QStringLiteral("Time") });
    AttachmentGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AttachmentGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    AttachmentGrid->verticalHeader()->hide();
    AttachmentGrid->horizontalHeader()->setStretchLastSection(true);
    SentGridStack->addWidget(AttachmentGrid);
    column->addWidget(SentGridStack, 2);

    auto* fields = new QFormLayout;
    RecipientEdit = new QLineEdit;
    RecipientEdit->setObjectName(QStringLiteral("RecipientEdit"));
    SubjectEdit = new QLineEdit;
    SubjectEdit->setObjectName(QStringLiteral("SubjectEdit"));
    fields->addRow(QStringLiteral("Recipient"), RecipientEdit);
    fields->addRow(QStringLiteral("Subject"), SubjectEdit);
    column->addLayout(fields);

    auto* body = new QSplitter(Qt::Horizontal);
    // The body stack has the read-only SMTPMemo at index 0 and the editable SMTPEdit at index 1.
    SentBodyStack = new QStackedWidget;
    SMTPMemo = MakeTextView(QStringLiteral("SMTPMemo"), true);
    SMTPEdit = MakeTextView(QStringLiteral("SMTPEdit"), false);
    SMTPEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    SentBodyStack->addWidget(SMTPMemo);
    SentBodyStack->addWidget(SMTPEdit);
    body->addWidget(SentBodyStack);
    SentAttachmentsPanel = BuildFilePanel(SentFileList, sentFiles_);
    SentAttachmentsPanel->setObjectName(QStringLiteral("SentAttachmentsPanel"));
    body->addWidget(SentAttachmentsPanel);
    body->setStretchFactor(0, 3);
    body->setStretchFactor(1, 1);
    column->addWidget(body, 3);

    auto* options = new QHBoxLayout;
    EncryptMessages = new QCheckBox(QStringLiteral("Encrypt messages"));
    EncryptMessages->setObjectName(QStringLiteral("EncryptMessages"));
    AddSentMessageToDB = new QCheckBox(QStringLiteral("Add message to list"));
    AddSentMessageToDB->setObjectName(QStringLiteral("AddSentMessageToDB"));
    // Sent messages are added to the list by default.
    AddSentMessageToDB->setChecked(true);
    options->addWidget(EncryptMessages);
    options->addWidget(AddSentMessageToDB);
    options->addStretch(1);
    auto* deleteSent = new QPushButton(QStringLiteral("Delete all sending messages"));
    connect(deleteSent, &QPushButton::clicked, DeleteSMTPAction, &QAction::trigger);
    options->addWidget(deleteSent);
    column->addLayout(options);

    SendingMessagePanel = new QWidget;
    SendingMessagePanel->setObjectName(QStringLiteral("SendingMessagePanel"));
    auto* sending = new QHBoxLayout(SendingMessagePanel);
    sending->setContentsMargins(0, 0, 0, 0);
    auto* send = new QPushButton(QStringLiteral("Send a message"));
    send->setObjectName(QStringLiteral("SendButton"));
    connect(send, &QPushButton::clicked, SendMailAction, &QAction::trigger);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("CancelButton"));
    cancel->setToolTip(CancelSendMessageAction->toolTip());
    connect(cancel, &QPushButton::clicked, CancelSendMessageAction, &QAction::trigger);
    sending->addWidget(send);
    sending->addWidget(cancel);
    sending->addStretch(1);
    column->addWidget(SendingMessagePanel);
    SMTPEditLabel = new QLabel(kCaretStart);
    SMTPEditLabel->setObjectName(QStringLiteral("SMTPEditLabel"));
    column->addWidget(SMTPEditLabel);

    // A row change becomes the list's current record only when showingRecord_ and processRunning_
    // are both clear. The grid row is translated through SentModel->RecordAt before being stored
    // as the list's current index.
    connect(SendingMessagesGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& current) {
            if (showingRecord_ || !current.isValid() || processRunning_)
                return;
            mail_->SendMessages.SetCurrentIndex(SentModel->RecordAt(current.row()));
            SentRecordChanged();
        });
    // After TitleClicked reorders the grid, SelectCurrent selects the row that holds the list's
    // current record again, so the selection follows that record and not the old row number. Title
    // clicks are ignored while a process runs.
    connect(SendingMessagesGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (processRunning_)
            return;
        SentModel->TitleClicked(column);
        SelectCurrent(SendingMessagesGrid, SentModel, mail_->SendMessages.CurrentIndex());
        SentRecordChanged();
    });
    // These six controls feed the caret labels and the shortcut-override rule in eventFilter.
    for (QWidget* watched : { static_cast<QWidget*>(SMTPMemo), static_cast<QWidget*>(SMTPEdit),
             static_cast<QWidget*>(RecipientEdit), static_cast<QWidget*>(SubjectEdit),
             static_cast<QWidget*>(SendingMessagesGrid), static_cast<QWidget*>(AttachmentGrid) })
        watched->installEventFilter(this);
    return half;
}

QWidget* TMailForm::BuildReceivedHalf()
{
    auto* half = new QWidget;
    auto* column = new QVBoxLayout(half);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(QStringLiteral("Received messages")));
    ReceiveMessagesGrid = MakeGrid(QStringLiteral("ReceiveMessagesGrid"));
    ReceivedModel = new core::MailListModel(mail_->ReceiveMessages, this);
    ReceiveMessagesGrid->setModel(ReceivedModel);
    column->addWidget(ReceiveMessagesGrid, 2);

    auto* header = new QFormLayout;
    SenderLine = new QLabel;
    SenderLine->setObjectName(QStringLiteral("SenderLine"));
    SubjectLine = new QLabel;
    SubjectLine->setObjectName(QStringLiteral("SubjectLine"));
    for (QLabel* line : { SenderLine, SubjectLine })
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    header->addRow(QStringLiteral("Sender"), SenderLine);
    header->addRow(QStringLiteral("Subject"), SubjectLine);
    column->addLayout(header);

    auto* body = new QSplitter(Qt::Horizontal);
    POPMemo = MakeTextView(QStringLiteral("POPMemo"), true);
    body->addWidget(POPMemo);
    ReceiveAttachmentsPanel = BuildFilePanel(ReceiveFileList, receivedFiles_);
    ReceiveAttachmentsPanel->setObjectName(QStringLiteral("ReceiveAttachmentsPanel"));
    body->addWidget(ReceiveAttachmentsPanel);
    body->setStretchFactor(0, 3);
    body->setStretchFactor(1, 1);
    column->addWidget(body, 3);
    // The hidden received text viewer, without word wrapping.
    POPEdit = MakeTextView(QStringLiteral("POPEdit"), true);
    POPEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    POPEdit->hide();
    column->addWidget(POPEdit);

    auto* options = new QHBoxLayout;
    POPEditLabel = new QLabel(kCaretStart);
    POPEditLabel->setObjectName(QStringLiteral("POPEditLabel"));
    options->addWidget(POPEditLabel);
    options->addStretch(1);
    DecryptMessage = new QCheckBox(QStringLiteral("Decrypt messages"));
    DecryptMessage->setObjectName(QStringLiteral("DecryptMessage"));
    DeleteFromServer = new QCheckBox(QStringLiteral("Delete from server"));
    DeleteFromServer->setObjectName(QStringLiteral("DeleteFromServer"));
    options->addWidget(DecryptMessage);
    options->addWidget(DeleteFromServer);
    auto* deleteReceived = new QPushButton(QStringLiteral("Delete all received messages"));
    connect(deleteReceived, &QPushButton::clicked, DeletePOPAction, &QAction::trigger);
    options->addWidget(deleteReceived);
    column->addLayout(options);

    // Same guard and row-to-record mapping as in the sent grid, applied to the received list.
    connect(ReceiveMessagesGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& current) {
            if (showingRecord_ || !current.isValid() || processRunning_)
                return;
            mail_->ReceiveMessages.SetCurrentIndex(ReceivedModel->RecordAt(current.row()));
            ReceivedRecordChanged();
        });
    connect(ReceiveMessagesGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (processRunning_)
            return;
        ReceivedModel->TitleClicked(column);
        SelectCurrent(ReceiveMessagesGrid, ReceivedModel, mail_->ReceiveMessages.CurrentIndex());
        ReceivedRecordChanged();
    });
    // Only these two controls are filtered on this half, so both the caret updates and the
    // command-first key rule apply to them.
    for (QWidget* watched : { static_cast<QWidget*>(POPMemo), static_cast<QWidget*>(ReceiveMessagesGrid) })
        watched->installEventFilter(this);
    return half;
}

QWidget* TMailForm::BuildStatusBar()
{
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("StatusPanel"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    ProcessIndicator = new IndicatorLamp(QString(), QColor(0xf0, 0xb4, 0x28));
    ProcessIndicator->setObjectName(QStringLiteral("ProcessIndicator"));
    row->addWidget(ProcessIndicator);
    ProcessLabel = new QLabel(QStringLiteral("Process"));
    ProcessLabel->setObjectName(QStringLiteral("ProcessLabel"));
    row->addWidget(ProcessLabel);
    ProgressLabel = new QLabel;
    ProgressLabel->setObjectName(QStringLiteral("ProgressLabel"));
    row->addWidget(ProgressLabel, 1);
    // The button copies the action's text and tooltip once here; later changes to the action are
    // not reflected.
    StopButton = new QPushButton(StopAction->text());
    StopButton->setObjectName(QStringLiteral("StopButton"));
    StopButton->setToolTip(StopAction->toolTip());
    connect(StopButton, &QPushButton::clicked, StopAction, &QAction::trigger);
    // Stays hidden until something shows it, for instance while a transfer runs.
    StopButton->hide();
    row->addWidget(StopButton);
    return bar;
}

bool TMailForm::eventFilter(QObject* watched, QEvent* event)
{
    // ShortcutOverride lets the focused control claim a key before the shortcut system sees it.
    // Returning true consumes the event, so the control does not claim the key and the window's
    // enabled action with that key runs. For example, Ctrl+S in SubjectEdit runs SaveSMTPAction,
    // while Ctrl+C there matches CopyAction, an edit key, so the line edit copies its own text.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        // The address and subject fields keep their own editing keys; everywhere
        // else the window's commands come before what the focused control does.
        const bool field = watched == RecipientEdit || watched == SubjectEdit;
        for (const QAction* action : actions()) {
            // Disabled actions and actions with other keys are skipped, so a key no enabled
            // command uses stays with the control. The first matching action in actions() decides
            // the outcome.
            if (!action->isEnabled() || action->shortcut() != pressed)
                continue;
            const bool editKey = action == UndoAction || action == CopyAction || action == PasteAction
                || action == DeleteAction;
            if (field && editKey)
                return QDialog::eventFilter(watched, event);
            return true;
        }
    }
    // The caret label is refreshed when a view gains focus and after each key is released, by
    // which time the caret has already moved.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::KeyRelease) {
        if (watched == SMTPMemo || watched == SMTPEdit || watched == POPMemo)
            UpdateCaret(static_cast<QPlainTextEdit*>(watched));
    }
    return QDialog::eventFilter(watched, event);
}

void TMailForm::keyPressEvent(QKeyEvent* event)
{
    // Esc stops a running transfer first; without one it closes the window.
    if (event->key() == Qt::Key_Escape && NetworkRunning()) {
        StopNetwork();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Rows and columns count from 1. For example, a caret at the start of the second block gives "Row:
// 2" and "Column: 1".
QString TMailForm::CaretText(const QPlainTextEdit& area)
{
    const QTextCursor caret = area.textCursor();
    return QStringLiteral("Row: %1 of %2    Column: %3")
        .arg(caret.blockNumber() + 1)
        .arg(area.document()->blockCount() - 1)
        .arg(caret.positionInBlock() + 1);
}

// POPMemo writes to POPEditLabel, while SMTPMemo and SMTPEdit share SMTPEditLabel.
void TMailForm::UpdateCaret(QPlainTextEdit* area)
{
    (area == POPMemo ? POPEditLabel : SMTPEditLabel)->setText(CaretText(*area));
}

} // namespace vantry::gui
