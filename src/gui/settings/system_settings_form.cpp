/*
 * Presents the system settings dialog over a core::SystemSettings model made in the constructor.
 * Each widget sends user edits to the model and then calls SyncFromModel, which copies the whole
 * model back into the check boxes, folder fields, mail fields, lamps and the digital object page;
 * the top bar's actions work the same way. The mail test runs through a MailRunner, and its result
 * is handed to the model as an account check before the model's own test step runs. Saving to or
 * loading from a chosen file goes through a file manager dialog, created on first use when none
 * was passed in.
 */
#include "system_settings_form.h"

#include "core/mail/mail_runner.h"
#include "core/mail/mail_server_settings.h"
#include "digital_object_page.h"
#include "gui/packages/file_manager_form.h"
#include "indicator_lamp.h"
#include "object_images.h"
#include "secret_field.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace vantry::gui {

namespace {

const QString kOutlookWebAddress = QStringLiteral("https://outlook.live.com/");
// Shown in the server group until ShowMailServers replaces them with values from the settings
// file.
const QString kOutlookPopServer = QStringLiteral("outlook.office365.com");
const QString kOutlookSmtpServer = QStringLiteral("smtp-mail.outlook.com");

const QColor kStandardLampColour(80, 150, 235);
const QColor kReadyLampColour(70, 200, 110);
// Colour of the mail test lamp while a test runs.
const QColor kTestingLampColour(235, 180, 60);

// Folder picker used by default: folders only, hidden ones and drives included, in Qt's own dialog
// rather than the platform's. Gives an empty string when cancelled or when nothing is selected,
// else the first selected path.
QString DefaultChooseFolder(QWidget* parent, const QString& title, const QString& start)
{
    QFileDialog dialog(parent, title, start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFilter(QDir::AllDirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::Drives);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

void RestoreDefaultCursor()
{
    // Override cursors stack; popping until none is left clears every busy cursor pushed earlier,
    // however many.
    while (QApplication::overrideCursor() != nullptr)
        QApplication::restoreOverrideCursor();
}

} // namespace

TSystemSettingsForm::TSystemSettingsForm(
    QWidget* parent, TLocalFile* fileManager, core::ProcessState& state, const QString& baseFolder)
    : QDialog(parent)
    , settings_(std::make_unique<core::SystemSettings>(state, prompter_, ObjectImages(), baseFolder))
    , fileManager_(fileManager)
    , state_(state)
    , baseFolder_(baseFolder)
{
    setWindowTitle(QStringLiteral("System Settings"));
    setObjectName(QStringLiteral("SystemSettingsForm"));
    // Kept in a member so PickFolder asks through it; the default opens the dialog above with the
    // form as parent.
    folderChooser_ = [this](const QString& title, const QString& start) {
        return DefaultChooseFolder(this, title, start);
    };

    PageControl = new QTabWidget;
    PageControl->addTab(BuildProcessPage(), QStringLiteral("Process properties"));
    // The page works on the tab owned by settings_, which lives as long as the form.
    DigitalObject = new DigitalObjectPage(settings_->DigitalObject());
    PageControl->addTab(DigitalObject, QStringLiteral("Digital object"));
    PageControl->addTab(BuildMailPage(), QStringLiteral("Mail settings"));

    ApplyButton = new QPushButton(QStringLiteral("Apply"));
    ApplyButton->setObjectName(QStringLiteral("ApplyButton"));
    CancelButton = new QPushButton(QStringLiteral("Cancel"));
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    for (QPushButton* button : { ApplyButton, CancelButton }) {
        // Not auto-default, so Enter in a field does not press Apply or Cancel.
        button->setAutoDefault(false);
        button->setMinimumWidth(96);
    }
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(ApplyButton);
    bottom->addWidget(CancelButton);

    auto* layout = new QVBoxLayout(this);
    // The top bar's lamps are created here; SyncFromModel touches them and every tab, so it must
    // come after all of them.
    layout->addWidget(BuildTopBar());
    layout->addWidget(PageControl, 1);
    layout->addLayout(bottom);

    connect(ApplyButton, &QPushButton::clicked, this, &TSystemSettingsForm::ApplyButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TSystemSettingsForm::CancelButtonClick);
    SyncFromModel();
}

TSystemSettingsForm::~TSystemSettingsForm() = default;

bool TSystemSettingsForm::MailTestRunning() const
{
    // False before the first test, while no runner exists.
    return testRunner_ != nullptr && testRunner_->IsRunning();
}

void TSystemSettingsForm::TestMailActionExecute()
{
    // A second start during a running test is ignored.
    if (MailTestRunning())
        return;
    // The mail object and runner are made on the first test and reused, so the finished handler
    // below is connected only once.
    if (testMail_ == nullptr) {
        testMail_ = std::make_unique<core::TPublicMail>(
            baseFolder_, state_.CurrentUserID, [this] { return testAccount_; });
        testRunner_ = std::make_unique<core::MailRunner>(*testMail_);
        connect(testRunner_.get(), &core::MailRunner::ActivateFinished, this,
            [this](bool sent, const QString& error) {
                // A refused log-in or message fails the test like an unreachable server.
                const bool passed = sent && error.isEmpty();
                // The copied address and password are dropped once the test ends.
                testAccount_ = {};
                // The model's account check now returns this result whatever address and password
                // it gets, so its TestMailAction step below reports the real outcome.
                settings_->SetMailAccountCheck([passed](const QString&, const QString&) { return passed; });
                RestoreDefaultCursor();
                // The lamp shows the result before the message does.
                MailTestIndicator->SetLook(passed ? IndicatorLamp::Look::Ready : IndicatorLamp::Look::Off);
                // The model's own step, using the check just installed; SyncFromModel then shows
                // what it set.
                settings_->TestMailAction();
                SyncFromModel();
                // A new test is allowed only now.
                TestMailAction->setEnabled(true);
                Q_EMIT MailTestFinished(passed);
            });
    }
    // The worker reads this copy: the fields stay free to change meanwhile.
    testAccount_ = { settings_->MailAddressEdit(), settings_->MailPasswordEdit() };
    // Server names and ports are read from the settings file again for each test.
    testMail_->Settings = core::LoadMailServerSettings(settings_->SettingsFilePath());
    MailTestIndicator->SetLook(IndicatorLamp::Look::Lit);
    // repaint paints the lit lamp at once, before the busy cursor and the runner start.
    MailTestIndicator->repaint();
    QApplication::setOverrideCursor(Qt::BusyCursor);
    TestMailAction->setEnabled(false);
    testRunner_->StartActivate();
}

QWidget* TSystemSettingsForm::BuildTopBar()
{
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("TopBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);

    // Makes one action with icon, tips and shortcut, adds it to the form so the shortcut works
    // anywhere in the window, and shows it as a flat tool button at the end of the row.
    auto makeAction
        = [this, row](const QString& name, const QString& caption, const QString& hint,
              QStyle::StandardPixmap icon, const QKeySequence& shortcut, std::function<void()> handler) {
              auto* action = new QAction(style()->standardIcon(icon), caption, this);
              action->setObjectName(name);
              action->setToolTip(hint);
              action->setStatusTip(hint);
              action->setShortcut(shortcut);
              action->setShortcutContext(Qt::WindowShortcut);
              addAction(action);
              connect(action, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
              auto* button = new QToolButton;
              button->setDefaultAction(action);
              button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
              button->setAutoRaise(true);
              row->addWidget(button);
              return action;
          };
    // F5 calls the model's Refresh, then shows the result.
    RefreshSettingsAction = makeAction(QStringLiteral("RefreshSettingsAction"), QStringLiteral("Refresh"),
        QStringLiteral("Refresh system settings ..."), QStyle::SP_BrowserReload, QKeySequence(Qt::Key_F5),
        [this] {
            settings_->Refresh();
            SyncFromModel();
        });
    ClearSettingsAction = makeAction(QStringLiteral("ClearSettingsAction"), QStringLiteral("Clear"),
        QStringLiteral("Clear system settings ..."), QStyle::SP_DialogResetButton,
        QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] {
            settings_->ClearSettingsAction();
            SyncFromModel();
        });
    SaveSettingsAsAction = makeAction(QStringLiteral("SaveSettingsAsAction"), QStringLiteral("Save as"),
        QStringLiteral("Save system settings ..."), QStyle::SP_DialogSaveButton,
        QKeySequence(Qt::CTRL | Qt::Key_S), [this] { SaveSettingsAsActionExecute(); });
    LoadSettingsFromAction = makeAction(QStringLiteral("LoadSettingsFromAction"), QStringLiteral("Load from"),
        QStringLiteral("Load system settings ..."), QStyle::SP_DialogOpenButton,
        QKeySequence(Qt::CTRL | Qt::Key_L), [this] { LoadSettingsFromActionExecute(); });
    SaveSettingsAction = makeAction(QStringLiteral("SaveSettingsAction"), QStringLiteral("Save"),
        QStringLiteral("Save settings ..."), QStyle::SP_DriveFDIcon, QKeySequence(), [this] {
            settings_->SaveSettingsAction();
            SyncFromModel();
        });
    LoadSettingsAction = makeAction(QStringLiteral("LoadSettingsAction"), QStringLiteral("Load"),
        QStringLiteral("Load settings ..."), QStyle::SP_FileDialogContentsView, QKeySequence(),
        [this] { LoadSettingsActionExecute(); });
    // Opens the web mail page in the default browser; the model is not involved.
    MailSettinsAction = makeAction(QStringLiteral("MailSettinsAction"), QStringLiteral("Outlook"),
        QStringLiteral("Microsoft Outlook ..."), QStyle::SP_DriveNetIcon, QKeySequence(),
        [] { QDesktopServices::openUrl(QUrl(kOutlookWebAddress)); });
    // The stretch pushes the two lamps to the right end of the bar.
    row->addStretch();

    StandardEncryptionIndicator
        = new IndicatorLamp(QStringLiteral("Standard encription mode"), kStandardLampColour);
    StandardEncryptionIndicator->setObjectName(QStringLiteral("StandardEncryptionIndicator"));
    ReadyIndicator = new IndicatorLamp(QStringLiteral("Use control string"), kReadyLampColour);
    ReadyIndicator->setObjectName(QStringLiteral("ReadyIndicator"));
    row->addWidget(StandardEncryptionIndicator);
    row->addSpacing(12);
    row->addWidget(ReadyIndicator);
    return bar;
}

// A caption, an editable folder field and a browse button in one grid row; the button comes back
// through the reference parameter, the field as the return value.
QLineEdit* TSystemSettingsForm::AddFolderRow(
    QGridLayout* grid, int row, const QString& caption, core::SettingsFolder folder, QToolButton*& button)
{
    auto* label = new QLabel(caption);
    auto* edit = new QLineEdit;
    label->setBuddy(edit);
    button = new QToolButton;
    button->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    button->setToolTip(caption);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(button, row, 2);
    // textEdited fires only for the user's typing, so SyncFromModel's setText does not echo back
    // into the model.
    connect(edit, &QLineEdit::textEdited, this,
        [this, folder](const QString& text) { settings_->SetFolderEdit(folder, text); });
    // The caption doubles as the folder dialog's title.
    connect(button, &QToolButton::clicked, this, [this, folder, caption] { PickFolder(folder, caption); });
    return edit;
}

// Ties a box to one of the model's bool setters through a member function pointer.
void TSystemSettingsForm::BindBox(QCheckBox* box, void (core::SystemSettings::*setter)(bool))
{
    // Only the user's clicks reach the model; its reactions come back through
    // SyncFromModel, which sets the boxes without emitting clicks.
    connect(box, &QCheckBox::clicked, this, [this, setter](bool ticked) {
        (settings_.get()->*setter)(ticked);
        // Resyncs after the setter, so every widget shows the model as the setter left it.
        SyncFromModel();
    });
}

QWidget* TSystemSettingsForm::BuildProcessPage()
{
    auto* page = new QWidget;
    auto* boxesGroup = new QGroupBox(QStringLiteral("Process settings"));
    UseStandardEncription = new QCheckBox(QStringLiteral("Use standard encription"));
    UseControlString = new QCheckBox(QStringLiteral("Use control string"));
    UseObjectEncription = new QCheckBox(QStringLiteral("Use object encryption"));
    HideProtectedFiles = new QCheckBox(QStringLiteral(" Hide encrypted files"));
    HideUnlockFiles = new QCheckBox(QStringLiteral(" Hide decrypted files"));
    AutoDeleteSourceFile = new QCheckBox(QStringLiteral(" Auto delete source file"));
    // Three rows by two columns: the three modes on the left, the three file options on the right.
    auto* boxes = new QGridLayout(boxesGroup);
    boxes->addWidget(UseStandardEncription, 0, 0);
    boxes->addWidget(UseControlString, 1, 0);
    boxes->addWidget(UseObjectEncription, 2, 0);
    boxes->addWidget(HideProtectedFiles, 0, 1);
    boxes->addWidget(HideUnlockFiles, 1, 1);
    boxes->addWidget(AutoDeleteSourceFile, 2, 1);
    UseStandardEncription->setObjectName(QStringLiteral("UseStandardEncription"));
    UseControlString->setObjectName(QStringLiteral("UseControlString"));
    UseObjectEncription->setObjectName(QStringLiteral("UseObjectEncription"));
    HideProtectedFiles->setObjectName(QStringLiteral("HideProtectedFiles"));
    HideUnlockFiles->setObjectName(QStringLiteral("HideUnlockFiles"));
    AutoDeleteSourceFile->setObjectName(QStringLiteral("AutoDeleteSourceFile"));
    BindBox(UseStandardEncription, &core::SystemSettings::SetUseStandardEncription);
    BindBox(UseControlString, &core::SystemSettings::SetUseControlString);
    BindBox(UseObjectEncription, &core::SystemSettings::SetUseObjectEncription);
    BindBox(HideProtectedFiles, &core::SystemSettings::SetHideProtectedFiles);
    BindBox(HideUnlockFiles, &core::SystemSettings::SetHideUnlockFiles);
    BindBox(AutoDeleteSourceFile, &core::SystemSettings::SetAutoDeleteSourceFile);

    using core::SettingsFolder;
    auto* resultGroup = new QGroupBox(QStringLiteral("Encript and decrypt folders"));
    auto* resultGrid = new QGridLayout(resultGroup);
    EncryptFolderEdit = AddFolderRow(resultGrid, 0, QStringLiteral(u"\u0415ncrypted files folder"),
        SettingsFolder::Encrypted, EncryptFolderButton);
    DecriptFolderEdit = AddFolderRow(resultGrid, 1, QStringLiteral("Decrypted files folder"),
        SettingsFolder::Decrypted, DecryptFolderButton);
    PackageEdit = AddFolderRow(
        resultGrid, 2, QStringLiteral("Package folder"), SettingsFolder::Package, PackageFolderButton);

    auto* systemGroup = new QGroupBox(QStringLiteral("System folders"));
    auto* systemGrid = new QGridLayout(systemGroup);
    BackupFolderEdit = AddFolderRow(
        systemGrid, 0, QStringLiteral("Backup files folder"), SettingsFolder::Backup, BackupFolderButton);
    KeyFolderEdit = AddFolderRow(
        systemGrid, 1, QStringLiteral("Object files folder"), SettingsFolder::Object, KeyFolderButton);
    // The same caption column width in both groups.
    for (QGridLayout* grid : { resultGrid, systemGrid })
        grid->setColumnMinimumWidth(
            0, fontMetrics().horizontalAdvance(QStringLiteral("Decrypted files folder")) + 8);

    // Named only after AddFolderRow has created the fields and buttons.
    EncryptFolderEdit->setObjectName(QStringLiteral("EncryptFolderEdit"));
    DecriptFolderEdit->setObjectName(QStringLiteral("DecriptFolderEdit"));
    PackageEdit->setObjectName(QStringLiteral("PackageEdit"));
    BackupFolderEdit->setObjectName(QStringLiteral("BackupFolderEdit"));
    KeyFolderEdit->setObjectName(QStringLiteral("KeyFolderEdit"));
    EncryptFolderButton->setObjectName(QStringLiteral("EncryptFolderButton"));
    DecryptFolderButton->setObjectName(QStringLiteral("DecryptFolderButton"));
    PackageFolderButton->setObjectName(QStringLiteral("PackageFolderButton"));
    BackupFolderButton->setObjectName(QStringLiteral("BackupFolderButton"));
    KeyFolderButton->setObjectName(QStringLiteral("KeyFolderButton"));

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(boxesGroup);
    layout->addWidget(resultGroup);
    layout->addWidget(systemGroup);
    layout->addStretch();
    return page;
}

QWidget* TSystemSettingsForm::BuildMailPage()
{
    auto* page = new QWidget;
    auto* accountGroup = new QGroupBox(QStringLiteral("E-mail settings"));
    MailAddressEdit = new QLineEdit;
    MailAddressEdit->setObjectName(QStringLiteral("MailAddressEdit"));
    MailPasswordEdit = new QLineEdit;
    MailPasswordEdit->setObjectName(QStringLiteral("MailPasswordEdit"));
    MaskWithStars(MailPasswordEdit);
    auto* account = new QGridLayout(accountGroup);
    account->addWidget(new QLabel(QStringLiteral("E-mail address")), 0, 0);
    account->addWidget(MailAddressEdit, 0, 1);
    account->addWidget(new QLabel(QStringLiteral("Password")), 1, 0);
    account->addWidget(MailPasswordEdit, 1, 1);
    // Typing goes straight into the model; as with the folder fields, SyncFromModel's setText does
    // not come back here.
    connect(MailAddressEdit, &QLineEdit::textEdited, this,
        [this](const QString& text) { settings_->SetMailAddressEdit(text); });
    connect(MailPasswordEdit, &QLineEdit::textEdited, this,
        [this](const QString& text) { settings_->SetMailPasswordEdit(text); });

    auto* testGroup = new QGroupBox(QStringLiteral("Test settings"));
    // Owned by the form; the tool button only shows it.
    TestMailAction
        = new QAction(style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("Test"), this);
    TestMailAction->setObjectName(QStringLiteral("TestMailAction"));
    auto* testButton = new QToolButton;
    testButton->setObjectName(QStringLiteral("TestMailButton"));
    testButton->setDefaultAction(TestMailAction);
    testButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    MailTestIndicator = new IndicatorLamp(QStringLiteral("E-mail test status"), kTestingLampColour);
    MailTestIndicator->setObjectName(QStringLiteral("MailTestIndicator"));
    auto* test = new QHBoxLayout(testGroup);
    test->addWidget(testButton);
    test->addSpacing(12);
    test->addWidget(MailTestIndicator);
    test->addStretch();
    // Every trigger of the action goes through TestMailActionExecute and its running check.
    connect(TestMailAction, &QAction::triggered, this, &TSystemSettingsForm::TestMailActionExecute);

    auto* serverGroup = new QGroupBox(QStringLiteral("Outlook mail server settings"));
    auto* servers = new QGridLayout(serverGroup);
    // Two columns, POP and SMTP, each with heading, server, port and encryption rows.
    const QString columns[2][4] = {
        { QStringLiteral("POP settings"), kOutlookPopServer, QStringLiteral("Port: 995"),
            QStringLiteral("Encryption method: TLS") },
        { QStringLiteral("SMTP settings"), kOutlookSmtpServer, QStringLiteral("Port: 587"),
            QStringLiteral("Encryption method: STARTTLS") },
    };
    QLabel* shown[2][4] = {};
    for (int c = 0; c < 2; ++c) {
        for (int r = 0; r < 4; ++r) {
            auto* label = new QLabel(columns[c][r]);
            // Row 0 of each column is its bold heading.
            if (r == 0) {
                QFont bold = label->font();
                bold.setBold(true);
                label->setFont(bold);
            }
            servers->addWidget(label, r, c);
            shown[c][r] = label;
        }
    }
    // Only the server and port labels are kept; headings and encryption lines never change.
    PopServerLabel = shown[0][1];
    PopPortLabel = shown[0][2];
    SmtpServerLabel = shown[1][1];
    SmtpPortLabel = shown[1][2];
    // Display-only options: ticks fixed here, boxes disabled, and SyncFromModel never touches
    // them.
    const std::pair<const char16_t*, bool> options[] = {
        { u"Create password", false },
        { u"Use time controls", false },
        { u"Using stadard settings", true },
        { u"Object encryption", false },
        { u"Object synchronization", false },
        { u"Using an external object", false },
    };
    int index = 0;
    for (const auto& [caption, ticked] : options) {
        auto* box = new QCheckBox(QString::fromUtf16(caption));
        box->setChecked(ticked);
        box->setEnabled(false);
        // Two per row from grid row 4, below the server rows: options 0 and 1 on row 4, 2 and 3 on
        // row 5, 4 and 5 on row 6.
        servers->addWidget(box, 4 + index / 2, index % 2);
        ++index;
    }

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(accountGroup);
    layout->addWidget(testGroup);
    layout->addWidget(serverGroup);
    layout->addStretch();
    return page;
}

void TSystemSettingsForm::SyncFromModel()
{
    const core::SystemSettings& s = *settings_;
    const std::pair<QCheckBox*, bool> boxes[] = {
        { UseStandardEncription, s.UseStandardEncription() },
        { UseControlString, s.UseControlString() },
        { UseObjectEncription, s.UseObjectEncription() },
        { HideProtectedFiles, s.HideProtectedFiles() },
        { HideUnlockFiles, s.HideUnlockFiles() },
        { AutoDeleteSourceFile, s.AutoDeleteSourceFile() },
    };
    // setChecked emits toggled, not clicked, so BindBox's handlers do not run again.
    for (const auto& [box, ticked] : boxes)
        box->setChecked(ticked);
    using core::SettingsFolder;
    const std::pair<QLineEdit*, SettingsFolder> folders[] = {
        { EncryptFolderEdit, SettingsFolder::Encrypted },
        { DecriptFolderEdit, SettingsFolder::Decrypted },
        { PackageEdit, SettingsFolder::Package },
        { BackupFolderEdit, SettingsFolder::Backup },
        { KeyFolderEdit, SettingsFolder::Object },
    };
    // Text is set only when it differs, so a field being typed in keeps its cursor, which setText
    // would move to the end.
    for (const auto& [edit, folder] : folders)
        if (edit->text() != s.FolderEdit(folder))
            edit->setText(s.FolderEdit(folder));
    if (MailAddressEdit->text() != s.MailAddressEdit())
        MailAddressEdit->setText(s.MailAddressEdit());
    if (MailPasswordEdit->text() != s.MailPasswordEdit())
        MailPasswordEdit->setText(s.MailPasswordEdit());
    // The top bar lamps only go on or off; their Ready look is not used.
    StandardEncryptionIndicator->SetLit(s.StandardEncryptionIndicator());
    ReadyIndicator->SetLit(s.ReadyIndicator());
    // The model's three mail test states map onto the lamp's three looks, Testing to lit.
    switch (s.MailTestIndicator()) {
    case core::MailTestLook::Off:
        MailTestIndicator->SetLook(IndicatorLamp::Look::Off);
        break;
    case core::MailTestLook::Testing:
        MailTestIndicator->SetLook(IndicatorLamp::Look::Lit);
        break;
    case core::MailTestLook::Ready:
        MailTestIndicator->SetLook(IndicatorLamp::Look::Ready);
        break;
    }
    DigitalObject->SyncFromModel();
}

void TSystemSettingsForm::ShowMailServers()
{
    // Read from the settings file each time, so changes to it since the last showing appear.
    const core::MailServerSettings servers = core::LoadMailServerSettings(settings_->SettingsFilePath());
    PopServerLabel->setText(servers.POPServer);
    PopPortLabel->setText(QStringLiteral("Port: %1").arg(servers.POPPort));
    SmtpServerLabel->setText(servers.SMTPServer);
    SmtpPortLabel->setText(QStringLiteral("Port: %1").arg(servers.SMTPPort));
}

bool TSystemSettingsForm::Execute()
{
    // Clears any busy cursor left from earlier work before the modal dialog shows.
    RestoreDefaultCursor();
    // Prepared before the sync, so the digital object page shows prepared values.
    settings_->DigitalObject().Prepare();
    SyncFromModel();
    ShowMailServers();
    // True only when Apply succeeded and closed the dialog; Cancel or closing the window gives
    // false.
    return exec() == QDialog::Accepted;
}

void TSystemSettingsForm::DefaultFolders()
{
    settings_->DefaultFolders();
    SyncFromModel();
}

void TSystemSettingsForm::LoadSettingsActionExecute()
{
    settings_->LoadSettingsAction();
    SyncFromModel();
}

void TSystemSettingsForm::PickFolder(core::SettingsFolder folder, const QString& caption)
{
    // The picker starts at the folder the model holds; its answer, empty on cancel, goes to the
    // model as is, and FolderPicked decides what it means.
    const QString chosen = folderChooser_(caption, settings_->FolderEdit(folder));
    settings_->FolderPicked(folder, chosen);
    SyncFromModel();
}

void TSystemSettingsForm::ApplyButtonClick()
{
    // When Apply returns false the dialog stays open, showing the model as Apply left it.
    const bool saved = settings_->Apply();
    SyncFromModel();
    if (saved)
        accept();
}

void TSystemSettingsForm::CancelButtonClick()
{
    // The model is refreshed before closing, so a later Execute starts from what Refresh gives
    // rather than from the cancelled edits.
    settings_->Refresh();
    SyncFromModel();
    reject();
}

TLocalFile& TSystemSettingsForm::FileManager()
{
    // Made on first use, with the form as parent, only when none was passed in.
    if (fileManager_ == nullptr) {
        ownFileManager_ = std::make_unique<TLocalFile>(this);
        fileManager_ = ownFileManager_.get();
    }
    return *fileManager_;
}

void TSystemSettingsForm::SaveSettingsAsActionExecute()
{
    TLocalFile& dialog = FileManager();
    // The purpose is set before Execute so the dialog opens for saving; Choice turns its result
    // and whether it was accepted into what SaveSettingsAs takes.
    dialog.Model().FunctionIndex = core::SystemSettings::kSaveAsPurpose;
    const bool accepted = dialog.Execute();
    settings_->SaveSettingsAs(dialog.Model().Choice(accepted));
    SyncFromModel();
}

void TSystemSettingsForm::LoadSettingsFromActionExecute()
{
    TLocalFile& dialog = FileManager();
    // The same path as saving, with the load purpose.
    dialog.Model().FunctionIndex = core::SystemSettings::kLoadFromPurpose;
    const bool accepted = dialog.Execute();
    settings_->LoadSettingsFrom(dialog.Model().Choice(accepted));
    SyncFromModel();
}

} // namespace vantry::gui
