// The process commands of the main window: arming, selecting, starting,
// cancelling, and showing the end of a file or a run.
#include "main_menu_form.h"

#include "gui/common/prompts.h"
#include "gui/common/shell_browser.h"
#include "gui/editors/text_editor_form.h"
#include "gui/main/information_form.h"
#include "gui/packages/file_manager_form.h"
#include "gui/packages/package_form.h"
#include "gui/settings/indicator_lamp.h"
#include "gui/settings/system_settings_form.h"
#include "gui/standard/standard_encripting_form.h"

#include "core/engine/user_identity.h"
#include "core/packages/file_manager_item_type.h"
#include "core/records/vantry_data.h"
#include "core/settings/window_layout.h"
#include "core/util/file_utils.h"
#include "core/util/six_bit_codec.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>

namespace vantry::gui {

namespace {
// Matches the two shell type names exactly and case-sensitively. StartProcessActionExecute uses it
// to refuse an item that is a drive or a system folder, while a "File folder" item passes on to
// the folder run.
bool IsDriveOrSystem(const QString& type)
{
    return type == QStringLiteral("Local Disk") || type == QStringLiteral("System Folder");
}
} // namespace

// The hooks are lambdas that read the settings objects each time the engine calls them, so a
// cipher or setting changed later in its window applies to the next process without reconnecting.
// They capture references to objects owned by parts_, so those objects must outlive any call the
// engine makes. The signal connections then route progress, counters, errors and the two kinds of
// ending back to this window.
void TMainMenuForm::ConnectEngine()
{
    core::ProcessEngine& engine = parts_.engine;
    core::ProcessEngine::Hooks hooks;
    core::SystemSettings& settings = parts_.settings.Settings();
    core::StandardCipherSettings& standard = parts_.standard.Settings();
    hooks.autoDeleteSource = [&settings] { return settings.AutoDeleteSourceFile(); };
    hooks.hideResults = [&settings] { return settings.HideProtectedFiles(); };
    hooks.cipherName = [&standard] { return standard.CipherText(); };
    hooks.hashName = [&standard] { return standard.HashText(); };
    hooks.standardEncrypt = [&standard] { return standard.ProtectJob(); };
    hooks.standardDecrypt = [&standard] { return standard.UnprotectJob(); };
    // The text editor's cipher step, while the editor exists.
    hooks.editorCipherStep
        = [this] { return editor_ != nullptr ? editor_->Functions().CipherStepJob() : core::WorkerJob(); };
    // The engine passes a state snapshot. Only its kind, paths, start and end times and user ID go
    // into the record.
    hooks.addProcessRecord = [this](const core::ProcessState& s) {
        // The texts of the record come from the cipher settings of the moment.
        class Sources final : public core::ProcessRecordSources {
        public:
            // The adapter lives only for this one call to AddProcessInfoToDB, so its reference to
            // the cipher settings cannot outlive the settings.
            explicit Sources(const core::StandardCipherSettings& standard)
                : standard_(standard)
            {
            }
            QString CipherText() const override { return standard_.CipherText(); }
            QString HashText() const override { return standard_.HashText(); }
            QString FileHash(const QString& path) const override { return standard_.GetFileHash(path); }

        private:
            const core::StandardCipherSettings& standard_;
        } sources(parts_.standard.Settings());
        core::ProcessRecordInput input;
        input.kind = s.ProcessKind;
        input.sourcePath = s.SourcePath;
        input.targetPath = s.TargetPath;
        input.processStart = s.ProcessStart;
        input.processEnd = s.ProcessEnd;
        input.userId = s.CurrentUserID;
        parts_.data.AddProcessInfoToDB(input, sources);
    };
    // Empties the files table that StartFolderProcess fills with the rows of a folder run.
    hooks.clearFileRows = [this] { parts_.data.EmptyTable(core::RecordTable::FilesDataSet); };
    engine.SetHooks(std::move(hooks));

    connect(&engine, &core::ProcessEngine::DebugLine, this, &TMainMenuForm::DebugLine);
    // Blank debug lines are written only while debug output is switched on, the same switch
    // DebugLine is expected to follow.
    connect(&engine, &core::ProcessEngine::DebugBlankLine, this, [this] {
        if (parts_.state.DebugInfoOn)
            DebugMemo->appendPlainText(QString());
    });
    // Two signals drive the same bar: Progress gives the percent of the current file, and
    // RunProgress gives the percent of a whole folder run.
    connect(&engine, &core::ProcessEngine::Progress, CryptoProgressBar, &QProgressBar::setValue);
    connect(&engine, &core::ProcessEngine::RunProgress, CryptoProgressBar, &QProgressBar::setValue);
    // Amount, speed and time left for a file; files done and left for a run.
    connect(&engine, &core::ProcessEngine::ProcessStarted, this, [this, &engine] {
        // The meter is started only for a single file, with that file's size in bytes and the
        // current time in milliseconds. In a folder run the label shows file counts from RunFiles
        // instead.
        if (!engine.IsFolderRunActive())
            progressMeter_.Start(
                QFileInfo(parts_.state.SourcePath).size(), QDateTime::currentMSecsSinceEpoch());
    });
    // This is a second slot on Progress besides the bar. It is skipped during a folder run so that
    // the amount and speed text does not overwrite the "files done of total" text.
    connect(&engine, &core::ProcessEngine::Progress, this, [this, &engine](int percent) {
        if (!engine.IsFolderRunActive())
            ProgressTextLabel->setText(progressMeter_.Text(percent, QDateTime::currentMSecsSinceEpoch()));
    });
    // In a folder run the label is replaced on each file, for example with the text built from
    // done 3 and total 10.
    connect(&engine, &core::ProcessEngine::RunFiles, this,
        [this](int done, int total) { ProgressTextLabel->setText(core::ProgressMeter::Files(done, total)); });
    connect(&engine, &core::ProcessEngine::CountersChanged, this, &TMainMenuForm::SetCounters);
    // Failures of the process itself are shown as errors, and failures to wipe a source only as
    // warnings. Each waits for Ok.
    connect(&engine, &core::ProcessEngine::ProcessFailed, this,
        [](const QString& message) { Prompts().Ask(core::PromptKind::Error, message, core::Ok); });
    connect(&engine, &core::ProcessEngine::WipeFailed, this,
        [](const QString& message) { Prompts().Ask(core::PromptKind::Warning, message, core::Ok); });
    connect(&engine, &core::ProcessEngine::SingleProcessEnded, this, &TMainMenuForm::OnSingleProcessEnded);
    connect(&engine, &core::ProcessEngine::FolderRunEnded, this, &TMainMenuForm::OnFolderRunEnded);
}

// The steps run in a fixed order. The codec table is rebuilt from its four pieces in index order,
// between the other steps. The main settings are loaded if their file exists; otherwise the
// standard cipher method and the default folders are set. InitProcess then needs the method to be
// known. The standard cipher settings load next, so the labels show the loaded pair. RestoreLayout
// comes last.
void TMainMenuForm::FirstShow()
{
    core::ProcessState& state = parts_.state;
    core::CodecTable::Clear();
    core::CodecTable::Append(core::kCodecPieces[0]);
    core::CodecTable::Append(core::kCodecPieces[1]);
    core::SystemSettings& settings = parts_.settings.Settings();
    if (QFileInfo::exists(settings.MainSettingsPath())) {
        state.SettingsPath = settings.MainSettingsPath();
        parts_.settings.LoadSettingsActionExecute();
    } else {
        state.ProcessMethod = core::kStandardCipherMethod;
        parts_.settings.DefaultFolders();
    }
    InitProcess();
    if (QFileInfo::exists(parts_.standard.Settings().SettingsPath()))
        parts_.standard.LoadEncryptionSettingsActionExecute();
    // The panel names the pair every process will use, which is the loaded one.
    CipherLabel->setText(parts_.standard.Settings().CipherText());
    HashLabel->setText(parts_.standard.Settings().HashText());
    core::CodecTable::Append(core::kCodecPieces[2]);
    state.CurrentUserID = core::ComputeCurrentUserID();
    core::CodecTable::Append(core::kCodecPieces[3]);
    SortKey = true;
    // With no encrypted folder configured, the list opens on the home folder.
    ShowFolder(state.EncryptedFolder.isEmpty() ? QDir::homePath() : state.EncryptedFolder);
    RestoreLayout();
}

namespace {

// The layout file path is derived from the main settings path, so the window layout follows the
// settings file in use.
QString LayoutPath(TSystemSettingsForm& settings)
{
    return core::SessionFilePath(settings.Settings().MainSettingsPath());
}

} // namespace

// The flag is set first, so SaveLayout writes a layout later even when the stored geometry is
// missing or rejected.
void TMainMenuForm::RestoreLayout()
{
    layoutRestored_ = true;
    const core::WindowLayoutStore store(LayoutPath(parts_.settings));
    const QByteArray geometry = store.Read(QStringLiteral("MainGeometry"));
    if (geometry.isEmpty() || !restoreGeometry(geometry)) {
        // A first start: most of the screen, centred.
        if (const QScreen* screen = this->screen()) {
            const QRect area = screen->availableGeometry();
            // For example, an available area of 1920x1080 gives 1536x864. An area of 1024x768
            // gives max(900, 819) by max(600, 614), so 900x614. The result is then bounded to the
            // area and centred on it.
            const QSize size(std::max(900, area.width() * 4 / 5), std::max(600, area.height() * 4 / 5));
            resize(size.boundedTo(area.size()));
            move(area.center() - rect().center());
        }
    }
    // Splitters are keyed by object name. An unnamed splitter has no usable key and keeps its
    // default sizes.
    for (QSplitter* splitter : findChildren<QSplitter*>()) {
        const QByteArray split = store.Read(splitter->objectName());
        if (!splitter->objectName().isEmpty() && !split.isEmpty())
            splitter->restoreState(split);
    }
}

// Writes the geometry and the state of each named splitter under the same keys RestoreLayout
// reads, then saves the store once.
void TMainMenuForm::SaveLayout()
{
    // Before the first show the folders are not known yet.
    if (!layoutRestored_)
        return;
    core::WindowLayoutStore store(LayoutPath(parts_.settings));
    store.Put(QStringLiteral("MainGeometry"), saveGeometry());
    for (const QSplitter* splitter : findChildren<QSplitter*>())
        if (!splitter->objectName().isEmpty())
            store.Put(splitter->objectName(), splitter->saveState());
    store.Save();
}

// Each method shows its own panels, and an unknown method leaves the panels as they are. With a
// control string, the password edit is filled with it and locked. Otherwise the edit is unlocked
// but its text is kept. The key file edit is always refreshed from the state.
void TMainMenuForm::InitProcess()
{
    DestinationFilePanel->show();
    switch (parts_.state.ProcessMethod) {
    case core::kStandardCipherMethod:
        CryptoProgressBar->hide();
        PasswordPanel->show();
        KeyFilePanel->hide();
        break;
    case core::kPasswordMethod:
        CryptoProgressBar->show();
        PasswordPanel->show();
        KeyFilePanel->hide();
        break;
    case core::kKeyFileMethod:
        CryptoProgressBar->hide();
        PasswordPanel->hide();
        KeyFilePanel->show();
        break;
    default:
        break;
    }
    core::SystemSettings& settings = parts_.settings.Settings();
    if (settings.UseControlString()) {
        PasswordEdit->setReadOnly(true);
        PasswordEdit->setText(settings.ControlStringEdit());
    } else {
        PasswordEdit->setReadOnly(false);
    }
    KeyFileEdit->setText(parts_.state.KeyFilePath);
}

// Decrypting kinds place results in the decrypted folder. Every other kind, including non-process
// values, uses the encrypted folder.
QString TMainMenuForm::ResultFolder(std::uint16_t kind) const
{
    return core::IsDecryptingKind(kind) ? parts_.state.DecryptedFolder : parts_.state.EncryptedFolder;
}

void TMainMenuForm::RestoreAndRaise()
{
    showNormal();
    raise();
    activateWindow();
}

// Arms one direction. It enables both the buttons and the actions for start and cancel, and it
// lights the ready lamp that StartProcessActionExecute checks. The file edit shows the direction's
// folder followed by the selected name, or only the folder when nothing is selected.
void TMainMenuForm::ArmDirection(bool encrypt)
{
    RestoreAndRaise();
    StartProcessButton->setEnabled(true);
    CancelButton->setEnabled(true);
    StartProcessAction->setEnabled(true);
    CancelProcessAction->setEnabled(true);
    InitProcess();
    core::ProcessState& state = parts_.state;
    const std::uint16_t method = state.ProcessMethod;
    // Only methods 1 to 3 map to a kind. For any other method, ProcessKind keeps its earlier
    // value.
    if (method >= 1 && method <= 3)
        state.ProcessKind = encrypt ? core::EncryptingKindOf(method) : core::DecryptingKindOf(method);
    const QString folder = encrypt ? state.EncryptedFolder : state.DecryptedFolder;
    FileNameEdit->setText(folder + SelectedFile);
    ObjectDestinationEdit->setText(folder);
    CryptoProcessPanel->show();
    ReadyIndicator->SetLook(encrypt ? IndicatorLamp::Look::Lit : IndicatorLamp::Look::Ready);
    ProcessLabel->setText(encrypt ? QStringLiteral("Encrypt file") : QStringLiteral("Decrypt file"));
    ReadyLabel->setText(encrypt ? QStringLiteral("Encrypt ready") : QStringLiteral("Decrypt ready"));
    DebugLine(encrypt ? QStringLiteral("Encrypt selected file ready ... ")
                      : QStringLiteral("Decrypt selected file ready ... "));
}

void TMainMenuForm::EncriptReadyActionExecute()
{
    ArmDirection(true);
}
void TMainMenuForm::DecriptReadyActionExecute()
{
    ArmDirection(false);
}

// The selection state is cleared first, so a lost selection leaves the paths and the file edit
// empty instead of stale.
void TMainMenuForm::LocalFileListSelectItem()
{
    core::ProcessState& state = parts_.state;
    SelectedFile.clear();
    state.SourcePath.clear();
    state.TargetPath.clear();
    // Only an item the user sees selected counts: the list may keep a current
    // row without a selection (after a click on empty space, or when it takes
    // the focus back), and no process may start on an item not shown as chosen.
    const QItemSelectionModel* selection = LocalFileList->selectionModel();
    const QModelIndex current = selection->currentIndex();
    if (current.isValid() && selection->isSelected(current)) {
        const QString path = browser_->FilePath(current);
        const QFileInfo item(path);
        SelectedFile = item.fileName();
        state.SelectedType = core::ShellTypeName(path);
        // The item's own folder: the shown one, as the list shows one folder.
        state.SourceFolder = item.absolutePath();
        // The trailing slash lets the folder be joined to the name directly. For example,
        // "/home/u" becomes "/home/u/", and the source path becomes "/home/u/a.txt".
        if (!state.SourceFolder.endsWith(QLatin1Char('/')))
            state.SourceFolder += QLatin1Char('/');
        state.SourcePath = state.SourceFolder + SelectedFile;
        // A target is named only for kinds 1 to 6. Before a direction is armed, the file edit
        // therefore stays empty.
        if (state.ProcessKind >= 1 && state.ProcessKind <= 6)
            state.TargetPath = ResultFolder(state.ProcessKind) + SelectedFile;
    }
    FileNameEdit->setText(state.TargetPath);
}

// True only when the user answers Yes; Cancel or closing the prompt counts as a refusal.
bool TMainMenuForm::AskYesCancel(const QString& text)
{
    return Prompts().Ask(core::PromptKind::Warning, text, core::Yes | core::Cancel) == core::Yes;
}

// A single file process, a folder run or a folder walk in progress each count as busy.
bool TMainMenuForm::IsBusy() const
{
    return parts_.engine.IsRunning() || parts_.engine.IsFolderRunActive() || parts_.data.FolderWalkRunning();
}

// Turns the process lamp off before warning, so a refused start never leaves the lamp lit.
void TMainMenuForm::RefuseStart(const QString& reason)
{
    ProcessIndicator->SetLook(IndicatorLamp::Look::Off);
    Prompts().Ask(core::PromptKind::Warning, reason, core::Ok);
}

// The checks run in a fixed order: shutdown, busy, armed direction, selection, then item type.
// Each refusal returns before any state is changed.
void TMainMenuForm::StartProcessActionExecute()
{
    core::ProcessState& state = parts_.state;
    if (shuttingDown_)
        return;
    // A walk collecting a folder's files counts as work in hand: it yields to the
    // window, and a second start from there would tangle both.
    // The work in hand keeps its lamp: only the second start is refused.
    if (IsBusy()) {
        Prompts().Ask(core::PromptKind::Warning,
            core::ProcessEngine::MessageFor(core::ProcessEngine::StartOutcome::Busy, state), core::Ok);
        return;
    }
    if (!ReadyIndicator->IsLit())
        return RefuseStart(QStringLiteral("No process activated.\n\r")
            + QStringLiteral("Choose the encryption mode (F9) or the decryption mode (F10) first."));
    if (SelectedFile.isEmpty())
        return RefuseStart(QStringLiteral("No file or folder is selected.\n\r")
            + QStringLiteral("Select the file or the folder to process in the file list."));
    if (IsDriveOrSystem(state.SelectedType))
        return RefuseStart(QStringLiteral("A drive or a system folder cannot be processed.\n\r")
            + QStringLiteral("Select a file or a folder in it."));
    const std::uint16_t kind = state.ProcessKind;
    const bool decrypting = core::IsDecryptingKind(kind);
    ProcessStatusLabel->setText(decrypting ? QStringLiteral("Decrypt file") : QStringLiteral("Encrypt file"));
    ProcessIndicator->SetLook(decrypting ? IndicatorLamp::Look::Ready : IndicatorLamp::Look::Lit);
    // The paths are rebuilt here because a direction can be armed after the selection. Selecting a
    // file and then pressing F10 moves the target from the encrypted folder to the decrypted one.
    state.SourcePath = state.SourceFolder + SelectedFile;
    if (kind >= 1 && kind <= 6)
        state.TargetPath = ResultFolder(kind) + SelectedFile;
    core::SystemSettings& settings = parts_.settings.Settings();
    // A control string in use overrides whatever is typed in the password edit.
    state.CurrentPassword = settings.UseControlString() ? settings.ControlStringEdit() : PasswordEdit->text();
    // The empty-password question is asked only for kinds below 5. Answering Cancel resets the
    // lamp and nothing starts.
    if (state.CurrentPassword.isEmpty() && kind < 5) {
        if (!AskYesCancel(QStringLiteral("No password entered.\n\r") + QStringLiteral("Continue?"))) {
            ProcessIndicator->SetLook(IndicatorLamp::Look::Off);
            return;
        }
    }
    // Folders go to the folder run before the result-name check below, which applies to single
    // files only.
    if (state.SelectedType == QStringLiteral("File folder")) {
        StartFolderProcess();
        return;
    }
    state.FileNote.clear();
    if (FileNameEdit->text().isEmpty() || DirectoryLabel->text().isEmpty())
        return RefuseStart(QStringLiteral("No result file is named.\n\r")
            + QStringLiteral("Select the file to process in the file list again."));
    if (kind == core::kKeyFileEncrypt || kind == core::kKeyFileDecrypt)
        CryptoProgressBar->setValue(0);
    ProgressTextLabel->clear();
    // The engine starts the kind already armed in the shared state. Any outcome other than Started
    // is turned into a message and refused.
    const core::ProcessEngine::StartOutcome outcome = parts_.engine.StartArmedKind();
    if (outcome == core::ProcessEngine::StartOutcome::Started) {
        // The wait cursor stays until the process ends; OnSingleProcessEnded restores it.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Every kind shows how far it is, key files and the standard cipher too.
        CryptoProgressBar->setValue(0);
        CryptoProgressBar->show();
        return;
    }
    RefuseStart(core::ProcessEngine::MessageFor(outcome, state));
}

// Qt stacks override cursors, and more than one may be pushed, so the loop pops until none is
// left. A single restore could leave the wait cursor showing.
void TMainMenuForm::RestoreCursor()
{
    while (QApplication::overrideCursor() != nullptr)
        QApplication::restoreOverrideCursor();
}

// Starts a folder run. Rows already in the files table come first, then the files found by the
// walk, each marked with the same note. The wait cursor stays through the run until
// OnFolderRunEnded.
void TMainMenuForm::StartFolderProcess()
{
    core::ProcessState& state = parts_.state;
    state.FileNote = QStringLiteral("File in folder");
    // Rows already in the list (a package's) are processed first; the folder's
    // own rows are taken from the walk whole, as the list's column is narrower
    // than a long path.
    QList<core::FileRow> rows;
    for (const QVariantList& row : parts_.data.Rows(
             core::RecordTable::FilesDataSet, { QStringLiteral("FileName"), QStringLiteral("Note") }))
        rows.append({ row.value(0).toString(), row.value(1).toString() });
    QApplication::setOverrideCursor(Qt::WaitCursor);
    core::FolderWalkResult walk;
    QString walkError;
    try {
        // An exception from the walk is caught and turned into a message shown to the user, so it
        // does not leave this handler.
        walk = parts_.data.SetAllFilesToDB(state.SourcePath, state.FileNote, state.CurrentUserID);
    } catch (const std::exception& error) {
        walkError = QString::fromStdString(error.what());
    }
    // The walk yields to the window, which may have been closed meanwhile. In that case no widget
    // or state is touched.
    if (shuttingDown_)
        return;
    // After an error or a cancel, the partly filled files table is emptied, so the next run does
    // not pick up stale rows.
    if (!walkError.isEmpty() || walk.cancelled) {
        parts_.data.EmptyTable(core::RecordTable::FilesDataSet);
        state.FolderRun = false;
        RestoreCursor();
        ProcessIndicator->SetLook(IndicatorLamp::Look::Off);
        if (!walkError.isEmpty())
            DebugLine(walkError);
        Prompts().Ask(core::PromptKind::Warning,
            walk.cancelled ? QStringLiteral("The process was discontinued.") : walkError, core::Ok);
        return;
    }
    for (const QString& path : walk.paths)
        rows.append({ path, state.FileNote });
    // A walk that finds nothing, with no rows in the table, starts no run and resets the cursor
    // and the lamp.
    if (rows.isEmpty()) {
        state.FolderRun = false;
        RestoreCursor();
        ProcessIndicator->SetLook(IndicatorLamp::Look::Off);
        Prompts().Ask(core::PromptKind::Information,
            QStringLiteral("The selected folder holds no file to process (empty files are left out)."),
            core::Ok);
        return;
    }
    state.FolderRun = true;
    ProcessIndicator->SetLook(IndicatorLamp::Look::Lit);
    CryptoProgressBar->setRange(0, 100);
    CryptoProgressBar->show();
    ProgressTextLabel->clear();
    // Targets are placed relative to the folder shown when the run starts, so
    // browsing elsewhere during a long run cannot scatter the remaining ones.
    parts_.engine.StartFolderRun(rows, [shown = DirectoryLabel->text()] { return shown; });
}

// The walk is cancelled before the engine, so a walk still collecting cannot hand new rows to the
// engine. Turning the ready lamp off means the next start needs a direction to be armed again.
void TMainMenuForm::CancelProcessActionExecute()
{
    parts_.data.CancelFolderWalk();
    parts_.engine.Cancel();
    CryptoProgressBar->hide();
    ProcessLabel->setText(QStringLiteral("Start Process"));
    ReadyLabel->setText(QStringLiteral("No process activated"));
    ReadyIndicator->SetLook(IndicatorLamp::Look::Off);
    ProcessIndicator->SetLook(IndicatorLamp::Look::Off);
    RestoreCursor();
}

// Both Exit and closing the window call this, and the flag makes the second call do nothing. The
// layout is saved while the widgets still hold their sizes.
void TMainMenuForm::ShutDownWork()
{
    if (shuttingDown_)
        return;
    shuttingDown_ = true;
    SaveLayout();
    if (volumeTimer_ != nullptr)
        volumeTimer_->stop();
    // Nothing may run on once the windows are gone: the walk stops, the run
    // stops between files and the file in hand is abandoned with its partial
    // result; finished results stay.
    parts_.data.CancelFolderWalk();
    parts_.engine.Shutdown();
    RestoreCursor();
}

void TMainMenuForm::ExitActionExecute()
{
    ShutDownWork();
    QApplication::quit();
}

void TMainMenuForm::closeEvent(QCloseEvent* event)
{
    ShutDownWork();
    QMainWindow::closeEvent(event);
}

// The engine reports the two counts, and they are shown as they come.
void TMainMenuForm::SetCounters(int lockNo, int unlockNo)
{
    EncryptFilesNo->setText(QString::number(lockNo));
    DecryptFilesNo->setText(QString::number(unlockNo));
}

// Ends a single process. The cursor is restored first, whatever the outcome. The list moves to the
// folder of the result, and the typed password is cleared unless a control string supplies it.
void TMainMenuForm::OnSingleProcessEnded(std::uint16_t kind, bool ok)
{
    RestoreCursor();
    const core::ProcessState& state = parts_.state;
    if (core::IsDecryptingKind(kind))
        ShowFolder(state.DecryptedFolder);
    else if (core::IsEncryptingKind(kind))
        ShowFolder(state.EncryptedFolder);
    FileNameEdit->clear();
    if (!parts_.settings.Settings().UseControlString())
        PasswordEdit->clear();
    ProcessIndicator->SetLook(IndicatorLamp::Look::Off);
    CryptoProgressBar->hide();
    ProgressTextLabel->clear();
    if (!ok) {
        ProcessStatusLabel->setText(QStringLiteral("Process status"));
        // A stopped process reports kNoProcess. Only then does the label say that no result was
        // written.
        if (kind == core::kNoProcess)
            ProgressTextLabel->setText(QStringLiteral("Process stopped: no result was written."));
        return;
    }
    if (core::IsDecryptingKind(kind))
        ProcessStatusLabel->setText(QStringLiteral("Decryption is complete"));
    else if (core::IsEncryptingKind(kind))
        ProcessStatusLabel->setText(QStringLiteral("Encryption is complete"));
    if (core::IsEncryptingKind(kind))
        parts_.information.ResultLabel->setText(QStringLiteral("The selected file was encripted."));
    else if (core::IsDecryptingKind(kind))
        parts_.information.ResultLabel->setText(QStringLiteral("The selected file is ready for use."));
    // The information window opens after each successful kind except the editor's cipher step.
    if (kind != core::kEditorCipherStep)
        parts_.information.Execute();
}

// The status and the information window are updated in the same way as for a single process. The
// one prompt at the end lists each failure reason on its own line after the summary.
void TMainMenuForm::OnFolderRunEnded(const core::FolderRunReport& report)
{
    // A package run is the package window's to show.
    if (report.origin != core::RunOrigin::Folder)
        return;
    ProcessIndicator->SetLook(IndicatorLamp::Look::Off);
    CryptoProgressBar->setValue(0);
    if (core::IsDecryptingKind(report.kind))
        ShowFolder(parts_.state.DecryptedFolder);
    else if (core::IsEncryptingKind(report.kind))
        ShowFolder(parts_.state.EncryptedFolder);
    RestoreCursor();
    CryptoProgressBar->hide();
    if (core::IsDecryptingKind(report.kind))
        ProcessStatusLabel->setText(QStringLiteral("Decryption is complete"));
    else if (core::IsEncryptingKind(report.kind))
        ProcessStatusLabel->setText(QStringLiteral("Encryption is complete"));
    if (!report.resultText.isEmpty())
        parts_.information.ResultLabel->setText(report.resultText);
    // Failed files were only noted while the run went on; they are told once,
    // here, with their first reasons.
    QString reasons;
    for (const QString& reason : report.failures)
        reasons += QStringLiteral("\n\r") + reason;
    // For example, with 2 failures A and B, the text is "The process was discontinued.", then "2
    // files could not be processed.", then A and B, each on a new line.
    if (report.stopped) {
        const QString failed = report.failed == 0 ? QString()
                                                  : QStringLiteral("\n\r")
                + QStringLiteral("%1 files could not be processed.").arg(report.failed) + reasons;
        Prompts().Ask(
            core::PromptKind::Warning, QStringLiteral("The process was discontinued.") + failed, core::Ok);
    } else if (report.failed > 0) {
        Prompts().Ask(core::PromptKind::Warning, report.resultText + reasons, core::Ok);
    } else {
        parts_.information.Execute();
    }
    if (!parts_.settings.Settings().UseControlString())
        PasswordEdit->clear();
}

// Refuses while busy, the same as a start. The package window is created once, parented to this
// window, and its help and mail actions are connected only at creation, so repeated opens do not
// add duplicate connections.
void TMainMenuForm::CreatePackageActionExecute()
{
    if (shuttingDown_)
        return;
    if (IsBusy()) {
        Prompts().Ask(core::PromptKind::Warning,
            core::ProcessEngine::MessageFor(core::ProcessEngine::StartOutcome::Busy, parts_.state), core::Ok);
        return;
    }
    RestoreAndRaise();
    if (package_ == nullptr) {
        package_ = new TPackageForm(parts_, this);
        package_->AddHelpActions({ HelpInformation, CheckForUpdates, ContactUs, AboutVantry });
        package_->MailAction->setEnabled(true);
        connect(package_->MailAction, &QAction::triggered, this, &TMainMenuForm::OpenMailWindow);
    }
    package_->Execute();
    // The package window chose the standard cipher: the panels follow it.
    InitProcess();
}

void TMainMenuForm::SystemSettingsActionExecute()
{
    RestoreAndRaise();
    // Any running process is cancelled before the settings window opens, and the panels are
    // rebuilt from whatever was saved.
    CancelProcessActionExecute();
    parts_.settings.Execute();
    InitProcess();
}

void TMainMenuForm::StandardEncryptionSettingsActionExecute()
{
    RestoreAndRaise();
    // The labels change only when the dialog returns true; otherwise they keep the earlier pair.
    if (parts_.standard.Execute()) {
        CipherLabel->setText(parts_.standard.SelectedCipher());
        HashLabel->setText(parts_.standard.SelectedHash());
    }
}

// Nothing changes unless the dialog was accepted and a folder was chosen. With no file name,
// "Result" is used; for example, folder "/k" gives "/k/Result" under the library's join. The path
// goes into the state too, so InitProcess shows it again later.
void TMainMenuForm::SelectDigitalObjectActionExecute()
{
    TLocalFile& dialog = parts_.fileManager;
    dialog.Model().FunctionIndex = 15;
    const bool accepted = dialog.Execute();
    const core::FileChoice choice = dialog.Model().Choice(accepted);
    if (!choice.Accepted || choice.Folder.isEmpty())
        return;
    const QString path = core::JoinFolderAndName(
        choice.Folder, choice.FileName.isEmpty() ? QStringLiteral("Result") : choice.FileName);
    KeyFileEdit->setText(path);
    parts_.state.KeyFilePath = path;
}

} // namespace vantry::gui
