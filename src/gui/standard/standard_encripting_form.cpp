/*
 * Holds the dialog for trying the standard file encryption on chosen files and for picking the
 * cipher and hash it uses, over a StandardCipherSettings model made from the settings path. The
 * constructor builds the actions first, then the two halves and the bottom bar, then fills the two
 * lists from the model and wires the user's choices back into it. Encrypt and Decrypt run RunTest,
 * which checks the password, the file names and overwriting, times the routine and writes a report
 * to the result box. Apply saves the model and accepts; Cancel, like any reject, reloads it so
 * unsaved choices are dropped.
 */
#include "standard_encripting_form.h"

#include "core/packages/file_manager_choice.h"
#include "core/standard/standard_file_routines.h"
#include "core/standard/standard_test_report.h"
#include "gui/common/prompts.h"
#include "gui/packages/file_manager_form.h"
#include "gui/settings/secret_field.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace vantry::gui {

namespace {

using core::PromptKind;

// Shared by the prompt about an empty confirmation and the one about an empty password in RunTest.
const QString kNoPasswordEntered = QStringLiteral("No password entered.\n\r");

// Override cursors stack, so one restore call may leave an older wait cursor showing; the loop
// pops them until none remain.
void RestoreDefaultCursor()
{
    while (QApplication::overrideCursor() != nullptr)
        QApplication::restoreOverrideCursor();
}

// Draws a 24 by 24 pixmap to match the fixed size of StatusImage: a green disc with a tick for
// Ready, an amber disc with clock hands for Waiting, and a red disc with a dash for any other
// value.
QPixmap StatusPixmap(TStandardEncriptingForm::StatusPicture picture)
{
    using P = TStandardEncriptingForm::StatusPicture;
    const QColor colour = picture == P::Ready ? QColor(70, 200, 110)
        : picture == P::Waiting               ? QColor(235, 180, 60)
                                              : QColor(210, 70, 70);
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour.darker(160), 1.5));
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(2, 2, 20, 20));
    painter.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (picture == P::Ready)
        painter.drawPolyline(QPolygonF({ QPointF(7, 12.5), QPointF(10.5, 16), QPointF(17, 8.5) }));
    else if (picture == P::Waiting)
        painter.drawPolyline(QPolygonF({ QPointF(12, 7), QPointF(12, 12), QPointF(15.5, 14.5) }));
    else
        painter.drawLine(QPointF(8, 12), QPointF(16, 12));
    return pixmap;
}

QLabel* Caption(const QString& text)
{
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

// Starts as "N/A" until ShowProperties or the constructor writes the real value; the text can be
// selected and copied.
QLabel* Value(const QString& name)
{
    auto* label = new QLabel(QStringLiteral("N/A"));
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

TStandardEncriptingForm::TStandardEncriptingForm(QWidget* parent, const QString& settingsPath)
    : QDialog(parent)
    , settings_(std::make_unique<core::StandardCipherSettings>(settingsPath))
{
    setWindowTitle(QStringLiteral("Standard Encripting Settings"));
    setObjectName(QStringLiteral("StandardEncriptingForm"));
    // The actions are made before the Build methods run, because BuildTestSettings reads their
    // captions and connects its buttons to them.
    EncriptFileAction = MakeAction(QStringLiteral("EncriptFileAction"), QStringLiteral("Encrypt File"),
        &TStandardEncriptingForm::EncriptFileActionExecute);
    DecriptFileAction = MakeAction(QStringLiteral("DecriptFileAction"), QStringLiteral("Decrypt File"),
        &TStandardEncriptingForm::DecriptFileActionExecute);
    NewTestAction = MakeAction(QStringLiteral("NewTestAction"), QStringLiteral("New test"),
        &TStandardEncriptingForm::NewTestActionExecute);
    SelectSourceFileAction = MakeAction(QStringLiteral("SelectSourceFileAction"),
        QStringLiteral("Select source file ..."), &TStandardEncriptingForm::SelectSourceFileActionExecute);
    SelectTargetFileAction = MakeAction(QStringLiteral("SelectTargetFileAction"),
        QStringLiteral("Select target file ..."), &TStandardEncriptingForm::SelectTargetFileActionExecute);
    LoadEncryptionSettingsAction = MakeAction(QStringLiteral("LoadEncryptionSettingsAction"),
        QStringLiteral("Load encryption settings"),
        &TStandardEncriptingForm::LoadEncryptionSettingsActionExecute);
    // Built by hand rather than through MakeAction because its handler returns a bool, which
    // MakeAction's handler type does not allow.
    SaveEncryptionSettingsAction = new QAction(QStringLiteral("Save encryption settings"), this);
    SaveEncryptionSettingsAction->setObjectName(QStringLiteral("SaveEncryptionSettingsAction"));
    connect(SaveEncryptionSettingsAction, &QAction::triggered, this,
        [this] { SaveEncryptionSettingsActionExecute(); });
    addAction(SaveEncryptionSettingsAction);

    auto* halves = new QHBoxLayout;
    halves->addWidget(BuildTestSettings(), 3);
    halves->addWidget(BuildMechanismSettings(), 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(halves, 1);
    layout->addWidget(BuildBottomBar());

    for (const QString& name : settings_->CipherNames())
        CipherList->addItem(name);
    for (const QString& name : settings_->HashNames())
        HashList->addItem(name);
    // With either list empty no cipher or hash can be chosen, so the commands and both lists are
    // disabled and the selection is not shown; the message names the cipher list when both are
    // empty.
    if (CipherList->count() == 0 || HashList->count() == 0) {
        Prompts().Ask(PromptKind::Error,
            CipherList->count() == 0 ? QStringLiteral("No ciphers were found.")
                                     : QStringLiteral("No hashes were found."),
            core::Ok);
        for (QWidget* control : std::initializer_list<QWidget*> {
                 EncryptFileButton, DecryptFileButton, NewTestButton, CipherList, HashList })
            control->setEnabled(false);
    } else {
        // Selects the model's stored indices, then refreshes the property labels for that cipher.
        ShowSelection();
        CipherListChange();
    }
    CipherModeLabel->setText(core::StandardCipherSettings::CipherModeText());
    SetStatusPicture(StatusPicture::NotReady);

    // activated fires only on a choice by the user, so the index set by ShowSelection does not
    // come back here; the model is updated before the labels are refreshed.
    connect(CipherList, &QComboBox::activated, this, [this](int index) {
        settings_->SetCipherIndex(index);
        CipherListChange();
    });
    connect(HashList, &QComboBox::activated, this, [this](int index) {
        settings_->SetHashIndex(index);
        HashListChange();
    });
    // Any non-empty target name moves the status to Waiting; clearing the field does not change
    // the status.
    connect(TargetFileEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!text.isEmpty())
            SetStatusPicture(StatusPicture::Waiting);
    });
    connect(ApplyButton, &QPushButton::clicked, this, &TStandardEncriptingForm::ApplyButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TStandardEncriptingForm::CancelButtonClick);
}

TStandardEncriptingForm::~TStandardEncriptingForm() = default;

// Each action is added to the dialog so its shortcut works while the window has focus, and the
// member pointer is called on this dialog when the action triggers.
QAction* TStandardEncriptingForm::MakeAction(
    const QString& name, const QString& caption, void (TStandardEncriptingForm::*handler)())
{
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    action->setToolTip(caption);
    addAction(action);
    connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    return action;
}

QWidget* TStandardEncriptingForm::BuildTestSettings()
{
    auto* group = new QGroupBox(QStringLiteral("Test settings"));
    auto* grid = new QGridLayout;
    SourceFileEdit = new QLineEdit;
    SourceFileEdit->setObjectName(QStringLiteral("SourceFileEdit"));
    TargetFileEdit = new QLineEdit;
    TargetFileEdit->setObjectName(QStringLiteral("TargetFileEdit"));
    auto* sourceButton = new QPushButton(QStringLiteral("..."));
    sourceButton->setToolTip(SelectSourceFileAction->text());
    connect(sourceButton, &QPushButton::clicked, SelectSourceFileAction, &QAction::trigger);
    auto* targetButton = new QPushButton(QStringLiteral("..."));
    targetButton->setToolTip(SelectTargetFileAction->text());
    connect(targetButton, &QPushButton::clicked, SelectTargetFileAction, &QAction::trigger);
    grid->addWidget(Caption(QStringLiteral("Soutce File")), 0, 0);
    grid->addWidget(SourceFileEdit, 0, 1);
    grid->addWidget(sourceButton, 0, 2);
    grid->addWidget(Caption(QStringLiteral("Target File")), 1, 0);
    grid->addWidget(TargetFileEdit, 1, 1);
    grid->addWidget(targetButton, 1, 2);

    auto* commands = new QHBoxLayout;
    // Stores the new button through the reference, so the member fields are set; autoDefault is
    // off so that pressing Enter in a text field does not trigger a command.
    auto bind = [commands](QPushButton*& button, QAction* action, const QString& name) {
        button = new QPushButton(action->text());
        button->setObjectName(name);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        commands->addWidget(button);
    };
    bind(EncryptFileButton, EncriptFileAction, QStringLiteral("EncryptFileButton"));
    bind(DecryptFileButton, DecriptFileAction, QStringLiteral("DecryptFileButton"));
    bind(NewTestButton, NewTestAction, QStringLiteral("NewTestButton"));

    ResultMemo = new QPlainTextEdit;
    ResultMemo->setObjectName(QStringLiteral("ResultMemo"));
    ResultMemo->setReadOnly(true);
    // Hashes are long; a report line stays one line.
    ResultMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Sets a tab stop eight spaces wide to line up the report columns; with a space 7 pixels wide
    // the stop is 4 × 7 × 2 = 56 pixels.
    ResultMemo->setTabStopDistance(4 * ResultMemo->fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 2);

    auto* layout = new QVBoxLayout(group);
    layout->addLayout(grid);
    layout->addLayout(commands);
    layout->addWidget(Caption(QStringLiteral("Result")));
    layout->addWidget(ResultMemo, 1);
    return group;
}

QWidget* TStandardEncriptingForm::BuildMechanismSettings()
{
    auto* group = new QGroupBox(QStringLiteral("Encryption mechanism settings"));
    CipherList = new QComboBox;
    CipherList->setObjectName(QStringLiteral("CipherList"));
    HashList = new QComboBox;
    HashList->setObjectName(QStringLiteral("HashList"));
    PasswordEdit = new QLineEdit;
    PasswordEdit->setObjectName(QStringLiteral("PasswordEdit"));
    ConfirmEdit = new QLineEdit;
    ConfirmEdit->setObjectName(QStringLiteral("ConfirmEdit"));
    MaskWithStars(PasswordEdit);
    MaskWithStars(ConfirmEdit);
    auto* form = new QGridLayout;
    form->addWidget(Caption(QStringLiteral("Select Cipher")), 0, 0);
    form->addWidget(CipherList, 0, 1);
    form->addWidget(Caption(QStringLiteral("Select Hash")), 1, 0);
    form->addWidget(HashList, 1, 1);
    form->addWidget(Caption(QStringLiteral("Enter password")), 2, 0);
    form->addWidget(PasswordEdit, 2, 1);
    form->addWidget(Caption(QStringLiteral("Confirm password")), 3, 0);
    form->addWidget(ConfirmEdit, 3, 1);
    form->setColumnStretch(1, 1);

    auto* properties = new QGroupBox(QStringLiteral("Properties"));
    auto* grid = new QGridLayout(properties);
    KeySizeLabel = Value(QStringLiteral("KeySizeLabel"));
    BlockSizeLabel = Value(QStringLiteral("BlockSizeLabel"));
    HashSizeLabel = Value(QStringLiteral("HashSizeLabel"));
    CipherModeLabel = Value(QStringLiteral("CipherModeLabel"));
    // Each pair is a caption and its value label; the loop puts them on successive rows, with the
    // caption in column 0 and the value in column 1.
    const std::pair<const char*, QLabel*> rows[]
        = { { "Effective key size:", KeySizeLabel }, { "Block size:", BlockSizeLabel },
              { "Hash size:", HashSizeLabel }, { "Cipher mode:", CipherModeLabel } };
    int row = 0;
    for (const auto& [caption, value] : rows) {
        grid->addWidget(Caption(QLatin1String(caption)), row, 0);
        grid->addWidget(value, row++, 1);
    }
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(group);
    layout->addLayout(form);
    layout->addWidget(properties);
    layout->addStretch();
    return group;
}

QWidget* TStandardEncriptingForm::BuildBottomBar()
{
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    StatusImage = new QLabel;
    StatusImage->setObjectName(QStringLiteral("StatusImage"));
    StatusImage->setFixedSize(24, 24);
    StatusLabel = new QLabel(QStringLiteral("Status"));
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    ApplyButton = new QPushButton(QStringLiteral("Apply"));
    ApplyButton->setObjectName(QStringLiteral("ApplyButton"));
    CancelButton = new QPushButton(QStringLiteral("Cancel"));
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    for (QPushButton* button : { ApplyButton, CancelButton }) {
        button->setAutoDefault(false);
        button->setMinimumWidth(96);
    }
    row->addWidget(StatusImage);
    row->addWidget(StatusLabel, 1);
    row->addWidget(CancelButton);
    row->addWidget(ApplyButton);
    return bar;
}

// Clears any leftover wait cursor first so the modal window does not open under it; true only when
// the dialog ended as accepted, which ApplyButtonClick does after a successful save.
bool TStandardEncriptingForm::Execute()
{
    RestoreDefaultCursor();
    return exec() == QDialog::Accepted;
}

// The blockers keep the lists from sending their signals while the model's indices are copied into
// them.
void TStandardEncriptingForm::ShowSelection()
{
    const QSignalBlocker cipherBlock(CipherList);
    const QSignalBlocker hashBlock(HashList);
    CipherList->setCurrentIndex(settings_->CipherIndex());
    HashList->setCurrentIndex(settings_->HashIndex());
}

void TStandardEncriptingForm::ShowProperties()
{
    // The model returns the three size texts ready to show; the cipher mode label is set once in
    // the constructor and is not touched here.
    const core::StandardCipherSettings::PropertyTexts texts = settings_->Properties();
    KeySizeLabel->setText(texts.keySize);
    HashSizeLabel->setText(texts.hashSize);
    BlockSizeLabel->setText(texts.blockSize);
}

// The labels are refreshed from the model before the model is told of the change.
void TStandardEncriptingForm::CipherListChange()
{
    ShowProperties();
    settings_->CipherListChange();
}

void TStandardEncriptingForm::HashListChange()
{
    ShowProperties();
    settings_->HashListChange();
}

// Reloads the model and reselects its indices in the lists; the property labels are left as they
// were.
void TStandardEncriptingForm::LoadEncryptionSettingsActionExecute()
{
    settings_->Load();
    ShowSelection();
}

// A failed save shows the exception's text and returns false, which stops Apply from closing the
// window.
bool TStandardEncriptingForm::SaveEncryptionSettingsActionExecute()
{
    try {
        settings_->Save();
        return true;
    } catch (const std::exception& error) {
        Prompts().Ask(PromptKind::Error, QString::fromStdString(error.what()), core::Ok);
        return false;
    }
}

void TStandardEncriptingForm::SetStatusPicture(StatusPicture picture)
{
    statusPicture_ = picture;
    StatusImage->setPixmap(StatusPixmap(picture));
}

// Returns true when both fields match. On a mismatch the user is asked whether to enter a new
// password: Yes clears both fields, puts focus on the first one and returns false, while any other
// answer returns true and lets the caller go on with the fields as they stand.
bool TStandardEncriptingForm::PasswordConfirmed()
{
    if (PasswordEdit->text() == ConfirmEdit->text())
        return true;
    const core::PromptButton answer = Prompts().Ask(PromptKind::Warning,
        QStringLiteral("The password has not been confirmed.\n\r") + QStringLiteral("Enter a new password?"),
        core::Yes | core::No);
    if (answer != core::Yes)
        return true;
    PasswordEdit->clear();
    ConfirmEdit->clear();
    PasswordEdit->setFocus();
    return false;
}

void TStandardEncriptingForm::ApplyButtonClick()
{
    if (!PasswordConfirmed())
        return;
    // The flag and the signal come before the save, so they are already set and sent even when the
    // save fails and the window stays open.
    passwordApplied_ = true;
    emit StandardPasswordEnabled();
    if (!SaveEncryptionSettingsActionExecute())
        return;
    done(QDialog::Accepted);
}

void TStandardEncriptingForm::CancelButtonClick()
{
    reject();
}

// Overrides QDialog::reject, so Cancel, Escape and closing the window all reload the stored
// settings before the dialog closes.
void TStandardEncriptingForm::reject()
{
    LoadEncryptionSettingsActionExecute();
    QDialog::reject();
}

// Builds a file manager owned by this dialog on first use and reuses it after that.
TLocalFile& TStandardEncriptingForm::FileManager()
{
    if (fileManager_ == nullptr) {
        ownFileManager_ = std::make_unique<TLocalFile>(this);
        fileManager_ = ownFileManager_.get();
    }
    return *fileManager_;
}

QString TStandardEncriptingForm::ChooseFile(std::uint16_t purpose)
{
    TLocalFile& dialog = FileManager();
    // The purpose is written into the dialog's model before it opens, so the same dialog can serve
    // both the source choice and the target choice.
    dialog.Model().FunctionIndex = purpose;
    const bool accepted = dialog.Execute();
    const core::FileChoice choice = dialog.Model().Choice(accepted);
    // Unlike most callers, an empty name is no error here: the field takes the
    // folder as it is, and the test bench's own checks follow.
    if (!choice.Accepted || choice.Folder.isEmpty())
        return {};
    return core::JoinFolderAndName(choice.Folder, choice.FileName);
}

// A cancelled choice returns an empty path and leaves both the field and SourceFile unchanged.
void TStandardEncriptingForm::SelectSourceFileActionExecute()
{
    const QString path = ChooseFile(kSelectSourcePurpose);
    if (path.isEmpty())
        return;
    SourceFileEdit->setText(path);
    SourceFile = path;
}

void TStandardEncriptingForm::SelectTargetFileActionExecute()
{
    const QString path = ChooseFile(kSelectTargetPurpose);
    if (path.isEmpty())
        return;
    TargetFileEdit->setText(path);
    TargetFile = path;
}

// Resets the status and clears the file fields and the report; the password fields and the cipher
// and hash choices are kept.
void TStandardEncriptingForm::NewTestActionExecute()
{
    SetStatusPicture(StatusPicture::NotReady);
    SourceFileEdit->clear();
    TargetFileEdit->clear();
    ResultMemo->clear();
}

// Without a cipher or a hash the routine is not run and lastError_ says which one is missing, the
// cipher being checked first. Otherwise the routine's error text is copied on every run, so after
// a success it holds whatever that run returned.
bool TStandardEncriptingForm::RunRoutine(bool encrypt)
{
    crypto::TDCP_cipher* cipher = settings_->Cipher();
    crypto::TDCP_hash* hash = settings_->Hash();
    if (cipher == nullptr || hash == nullptr) {
        lastError_ = cipher == nullptr ? QStringLiteral("No cipher is selected")
                                       : QStringLiteral("No hash is selected");
        return false;
    }
    const core::WorkerResult result = encrypt
        ? core::EncryptStandardFile(SourceFile, TargetFile, *cipher, *hash, Password)
        : core::DecryptStandardFile(SourceFile, TargetFile, *cipher, *hash, Password);
    lastError_ = result.error;
    return result.ok;
}

bool TStandardEncriptingForm::EncriptProcess()
{
    return RunRoutine(true);
}

bool TStandardEncriptingForm::DecriptProcess()
{
    return RunRoutine(false);
}

void TStandardEncriptingForm::EncriptFileActionExecute()
{
    RunTest(true);
}

void TStandardEncriptingForm::DecriptFileActionExecute()
{
    RunTest(false);
}

// Stops at the first check the user declines, in this order: password confirmation, an empty
// confirmation, an empty source, an empty target, an empty password, and an existing target. The
// fields are copied into the members only after the first two checks.
void TStandardEncriptingForm::RunTest(bool encrypt)
{
    if (!PasswordConfirmed())
        return;
    // Only an explicit No stops here; with both password fields empty the user is asked this and
    // then asked again at the empty password check below.
    if (ConfirmEdit->text().isEmpty()
        && Prompts().Ask(
               PromptKind::Warning, kNoPasswordEntered + QStringLiteral("Continue?"), core::Yes | core::No)
            == core::No)
        return;
    SourceFile = SourceFileEdit->text();
    TargetFile = TargetFileEdit->text();
    Password = PasswordEdit->text();
    // The prompt offers only Yes, so an empty source name ends the run once the message is
    // acknowledged.
    if (SourceFile.isEmpty()
        && Prompts().Ask(PromptKind::Confirmation, QStringLiteral("No source file entered."), core::Yes)
            == core::Yes)
        return;
    if (TargetFile.isEmpty()
        && Prompts().Ask(PromptKind::Confirmation, QStringLiteral("No target file entered."), core::Yes)
            == core::Yes)
        return;
    if (Password.isEmpty()
        && Prompts().Ask(PromptKind::Warning, kNoPasswordEntered + QStringLiteral("Continue the process?"),
               core::Yes | core::No)
            != core::Yes)
        return;
    // The check reads the target path as typed, so an existing file is caught whether it was typed
    // or picked.
    if (QFileInfo::exists(TargetFile)
        && Prompts().Ask(PromptKind::Confirmation, QStringLiteral("Output file already exists. Overwrite?"),
               core::Yes | core::No)
            != core::Yes)
        return;

    // The timer covers only the encryption or decryption itself, not the prompts or the report
    // that follows, and the wait cursor is restored before the report is written.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QElapsedTimer timer;
    timer.start();
    const bool ok = encrypt ? EncriptProcess() : DecriptProcess();
    const qint64 elapsed = timer.elapsed();
    QApplication::restoreOverrideCursor();
    // The report gets the elapsed milliseconds, both paths and a callback that hashes a file, and
    // each line it returns is appended to the result box.
    for (const QString& line : core::StandardTestReport(
             elapsed, SourceFile, TargetFile, [this](const QString& path) { return GetFileHash(path); }))
        ResultMemo->appendPlainText(line);
    // The reason goes below the report, so a failed run says why.
    if (!ok)
        ResultMemo->appendPlainText(QStringLiteral("Error:\t\t\t") + lastError_);
    // The view follows the cursor: keep it at the start of the last line.
    ResultMemo->moveCursor(QTextCursor::End);
    ResultMemo->moveCursor(QTextCursor::StartOfLine);

    // Only a successful run sets the status to Ready; a failure sets it back to NotReady, even if
    // it was Waiting before the run.
    if (ok) {
        StatusLabel->setText(QStringLiteral("OK"));
        SetStatusPicture(StatusPicture::Ready);
        Prompts().Ask(PromptKind::Information,
            encrypt ? QStringLiteral("The file is successfully encrypted.")
                    : QStringLiteral("The file is successfully decrypted."),
            core::Ok);
    } else {
        StatusLabel->setText(QStringLiteral("Error"));
        SetStatusPicture(StatusPicture::NotReady);
        Prompts().Ask(
            PromptKind::Error, QStringLiteral("An error occurred while processing the file."), core::Ok);
    }
}

} // namespace vantry::gui
