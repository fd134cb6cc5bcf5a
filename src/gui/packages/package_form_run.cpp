// The package window's work: gathering the package, running it through the
// process engine, saving and loading it, wiping its files and the archive.
#include "package_form.h"

#include "gui/common/prompts.h"
#include "gui/common/shell_browser.h"
#include "gui/info/open_with.h"
#include "gui/main/information_form.h"
#include "gui/packages/file_manager_form.h"
#include "gui/settings/indicator_lamp.h"
#include "gui/settings/system_settings_form.h"
#include "gui/standard/standard_encripting_form.h"

#include "core/engine/folder_targets.h"
#include "core/engine/progress_meter.h"
#include "core/packages/file_manager_item_type.h"
#include "core/packages/package_archive.h"
#include "core/packages/package_list_path.h"
#include "core/records/vantry_data.h"
#include "core/util/file_utils.h"
#include "core/util/special_folders.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QThread>

#include <cmath>

namespace vantry::gui {

namespace {

// Appends a slash only when one is missing, so "/home/u" becomes "/home/u/" and "/home/u/" stays
// as it is; callers can then join a folder and a file name with plain concatenation.
QString WithSeparator(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// Every warning here has only an Ok button, so the answer is never read.
void Warn(const QString& text)
{
    Prompts().Ask(core::PromptKind::Warning, text, core::Ok);
}

// Shared by the load and archive commands when the file dialog returns a folder but no file name.
const QString kNoFileSelected = QStringLiteral("No file selected.");

} // namespace

bool TPackageForm::Execute()
{
    // Override cursors stack, so any wait cursor left over from earlier work is unwound before the
    // modal loop starts.
    RestoreCursor();
    // Exit calls accept(), so only Exit gives true; closing the window in any other way gives
    // false.
    return exec() == QDialog::Accepted;
}

void TPackageForm::showEvent(QShowEvent* event)
{
    core::ProcessState& state = parts_.state;
    // Each time the window is shown, the browser's back and forward history starts over.
    Browser->ClearHistory();
    // The package window always starts on the standard cipher; the settings
    // window's boxes choose again when they change.
    state.ProcessMethod = core::kStandardCipherMethod;
    // The default package folder is kept only if it exists or could be created; otherwise
    // PackageFolder stays empty and the next showing tries again.
    if (state.PackageFolder.isEmpty()) {
        const QString folder = core::BaseFolder() + QStringLiteral("/Vantry/Package/");
        if (core::ForceFolders(folder))
            state.PackageFolder = folder;
    }
    Browser->HistoryProcess = false;
    StartButton->setEnabled(false);
    CancelButton->setEnabled(false);
    ChipherName->setText(parts_.standard.Settings().CipherText());
    HashName->setText(parts_.standard.Settings().HashText());
    // The standard-password box can be ticked only once the standard encrypting window reports its
    // password as confirmed.
    UseStabdardPassword->setEnabled(parts_.standard.StandardPasswordConfirmed());
    ShowPanels();
    // The start folder is chosen only on the first showing; later showings keep whatever folder
    // the user browsed to.
    if (!shown_) {
        shown_ = true;
        // The encrypted-files folder is used only when it is set and is an existing directory;
        // otherwise the home folder is used.
        const QString start = !state.EncryptedFolder.isEmpty() && QFileInfo(state.EncryptedFolder).isDir()
            ? state.EncryptedFolder
            : QDir::homePath();
        ShowFolder(start);
    }
    QDialog::showEvent(event);
}

void TPackageForm::done(int result)
{
    // Leaving the window stops a run after the file in hand and a walk at once:
    // nothing goes on unseen.
    if (Busy())
        CancelProcessActionExecute();
    QDialog::done(result);
}

void TPackageForm::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag is accepted only when it carries at least one usable path, so the drop cursor shows a
    // refusal for anything else.
    if (!DroppedPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TPackageForm::dropEvent(QDropEvent* event)
{
    const QStringList paths = DroppedPaths(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    // Each dropped path goes through AddToPackage, so a dropped folder is walked just like a
    // selected one.
    for (const QString& path : paths)
        AddToPackage(path);
}

void TPackageForm::ConnectEngine()
{
    // The engine is shared with the main window, so every handler drops signals unless ownRun_
    // says the run belongs to this window.
    core::ProcessEngine& engine = parts_.engine;
    connect(&engine, &core::ProcessEngine::DebugLine, this, [this](const QString& text) {
        if (ownRun_)
            DebugLine(text);
    });
    // The bar shows how far the package is; the files' own progress is the main window's.
    connect(&engine, &core::ProcessEngine::RunProgress, this, [this](int percent) {
        if (ownRun_)
            CryptoProgressBar->setValue(percent);
    });
    connect(&engine, &core::ProcessEngine::RunFiles, this, [this](int done, int total) {
        if (ownRun_)
            ProcessStatusLabel->setText(core::ProgressMeter::Files(done, total));
    });
    connect(&engine, &core::ProcessEngine::FolderRunEnded, this, [this](const core::FolderRunReport& report) {
        // The end of a run is also checked for the Package origin, so a folder run started
        // elsewhere while ownRun_ is set does not end this one.
        if (ownRun_ && report.origin == core::RunOrigin::Package)
            OnRunEnded(report);
    });
}

bool TPackageForm::Busy() const
{
    // Busy covers three cases: a single-file job, a folder run, or a folder walk that is filling
    // the package table.
    return parts_.engine.IsRunning() || parts_.engine.IsFolderRunActive() || parts_.data.FolderWalkRunning();
}

void TPackageForm::RefuseBusy()
{
    Warn(core::ProcessEngine::MessageFor(core::ProcessEngine::StartOutcome::Busy, parts_.state));
}

void TPackageForm::RestoreCursor()
{
    // The loop pops every stacked override cursor, so one call is enough however many nested waits
    // set one.
    while (QApplication::overrideCursor() != nullptr)
        QApplication::restoreOverrideCursor();
}

void TPackageForm::SetProgressVisible(bool visible)
{
    // The bar is reset to zero before it is shown or hidden, so a new run never starts from the
    // last run's value.
    CryptoProgressBar->setValue(0);
    CryptoProgressBar->setVisible(visible);
}

void TPackageForm::EmptyPackage()
{
    // The package is the FilesDataSet table, so emptying it clears the list the grid shows and the
    // rows Start reads.
    parts_.data.EmptyTable(core::RecordTable::FilesDataSet);
}

void TPackageForm::ShowPanels()
{
    // When the control string is in use, the password comes from the settings and not from the
    // field, so the password panel is hidden.
    const bool controlString = parts_.settings.Settings().UseControlString();
    switch (parts_.state.ProcessMethod) {
    case core::kStandardCipherMethod:
        CryptoProgressBar->hide();
        PasswordPanel->setVisible(!controlString);
        break;
    case core::kPasswordMethod:
        CryptoProgressBar->show();
        PasswordPanel->setVisible(!controlString);
        break;
    case core::kKeyFileMethod:
        PasswordPanel->hide();
        break;
    // Any other method leaves the panels as they were.
    default:
        break;
    }
}

void TPackageForm::ListSelectItem()
{
    core::ProcessState& state = parts_.state;
    // The selection fields are cleared first, so an empty selection leaves no stale paths behind.
    SelectedFile.clear();
    state.SourcePath.clear();
    state.TargetPath.clear();
    const QString path = Browser->SelectedItemPath();
    if (path.isEmpty())
        return;
    // For example, "/home/u/a.txt" gives SelectedFile "a.txt", SourceFolder "/home/u/" and
    // SourcePath "/home/u/a.txt"; while encrypting, TargetPath is EncryptedFolder plus "a.txt".
    const QFileInfo item(path);
    SelectedFile = item.fileName();
    state.SelectedType = core::ShellTypeName(path);
    state.SourceFolder = WithSeparator(item.absolutePath());
    state.SourcePath = state.SourceFolder + SelectedFile;
    // With no process kind armed, TargetPath stays empty.
    if (core::IsEncryptingKind(state.ProcessKind))
        state.TargetPath = state.EncryptedFolder + SelectedFile;
    else if (core::IsDecryptingKind(state.ProcessKind))
        state.TargetPath = state.DecryptedFolder + SelectedFile;
}

void TPackageForm::AddSelectedToPackage()
{
    for (const QString& path : Browser->SelectedItemPaths())
        AddToPackage(path);
}

void TPackageForm::AddToPackage(const QString& path)
{
    core::ProcessState& state = parts_.state;
    // A second walk would tangle with the one in hand.
    if (parts_.data.FolderWalkRunning())
        return RefuseBusy();
    QString source = path;
    // The loop repeats because one replace pass turns "///" into "//": "/a//b///c" becomes
    // "/a/b//c" and then "/a/b/c".
    while (source.contains(QLatin1String("//")))
        source.replace(QLatin1String("//"), QLatin1String("/"));
    state.SourcePath = source;
    try {
        // Anything the shell does not call a file folder is added as a single row with an empty
        // note.
        if (core::ShellTypeName(source) != QStringLiteral("File folder")) {
            state.FileNote.clear();
            parts_.data.AddFileToDB({ source, state.FileNote, state.CurrentUserID });
            return;
        }
        // Rows found by the walk carry this note, which marks them as files that came from inside
        // a folder when the run later processes them.
        state.FileNote = core::kFileInFolderNote;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const core::FolderWalkResult walk
            = parts_.data.SetAllFilesToDB(source, state.FileNote, state.CurrentUserID);
        RestoreCursor();
        if (walk.cancelled)
            Warn(QStringLiteral("The process was discontinued."));
    } catch (const std::exception& error) {
        // The wait cursor is also undone when the walk throws, so the error prompt does not appear
        // under a busy cursor.
        RestoreCursor();
        Prompts().Ask(core::PromptKind::Error, QString::fromStdString(error.what()), core::Ok);
    }
}

void TPackageForm::ArmDirection(bool encrypt)
{
    StartButton->setEnabled(true);
    CancelButton->setEnabled(true);
    ShowPanels();
    core::ProcessState& state = parts_.state;
    const std::uint16_t method = state.ProcessMethod;
    // Only methods 1 to 3 map to an encrypt or decrypt kind; for any other method ProcessKind
    // keeps its old value, and armedKind_ copies that value anyway.
    if (method >= 1 && method <= 3)
        state.ProcessKind = encrypt ? core::EncryptingKindOf(method) : core::DecryptingKindOf(method);
    armedKind_ = state.ProcessKind;
    // The mode lamp takes a different look for each direction: Lit for encrypt, Ready for decrypt.
    ModeIndicator->SetLook(encrypt ? IndicatorLamp::Look::Lit : IndicatorLamp::Look::Ready);
    ReadyLabel->setText(
        encrypt ? QStringLiteral("Encrypt packet ready") : QStringLiteral("Decrypt packet ready"));
    DebugLine(
        encrypt ? QStringLiteral("Encrypt package ready ... ") : QStringLiteral("Decrypt packet ready ... "));
}

void TPackageForm::EncriptReadyActionExecute()
{
    ArmDirection(true);
}

void TPackageForm::DecryptReadyActionExecute()
{
    ArmDirection(false);
}

void TPackageForm::StartProcessActionExecute()
{
    // Start does nothing until a Ready command has set the mode lamp.
    if (!ModeIndicator->IsLit())
        return;
    if (Busy())
        return RefuseBusy();
    core::ProcessState& state = parts_.state;
    // A stop disarms the shared state; the window's own choice of direction stays.
    state.ProcessKind = armedKind_;
    StopProcess = false;
    CancelButton->setEnabled(true);
    const bool decrypting = core::IsDecryptingKind(state.ProcessKind);
    ProcessStatusLabel->setText(
        decrypting ? QStringLiteral("Decrypt package") : QStringLiteral("Encrypt package"));
    const core::SystemSettings& settings = parts_.settings.Settings();
    // One password for the whole run, whatever the field holds later.
    state.CurrentPassword = settings.UseControlString() ? settings.ControlStringEdit() : PasswordEdit->text();
    // An empty password is allowed only after the user answers Yes.
    if (state.CurrentPassword.isEmpty()
        && Prompts().Ask(core::PromptKind::Warning, QStringLiteral("No password entered.\n\rContinue?"),
               core::Yes | core::Cancel)
            != core::Yes)
        return;
    // Only the file name and the note of each row go to the engine; the note tells rows that came
    // from a folder walk apart from files added one by one.
    QList<core::FileRow> rows;
    for (const QVariantList& row : parts_.data.Rows(
             core::RecordTable::FilesDataSet, { QStringLiteral("FileName"), QStringLiteral("Note") }))
        rows.append({ row.value(0).toString(), row.value(1).toString() });
    if (rows.isEmpty()) {
        DebugLine(QStringLiteral("The package is empty."));
        return;
    }
    // From here the run is this window's: the engine handlers begin showing its lines and
    // progress, and the wait cursor stays on until OnRunEnded.
    state.FolderRun = true;
    ownRun_ = true;
    ProcessIndicator->SetLook(decrypting ? IndicatorLamp::Look::Ready : IndicatorLamp::Look::Lit);
    CryptoProgressBar->setRange(0, 100);
    SetProgressVisible(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Rows of added folders keep their place below the folder shown at the start.
    parts_.engine.StartFolderRun(
        rows, [shown = WithSeparator(DirectoryLabel->text())] { return shown; }, core::RunOrigin::Package);
}

void TPackageForm::OnRunEnded(const core::FolderRunReport& ended)
{
    // The report is copied because folderRows may be cleared below before the result text is
    // built.
    core::FolderRunReport report = ended;
    core::ProcessState& state = parts_.state;
    ownRun_ = false;
    ProcessIndicator->SetLook(IndicatorLamp::Look::Off);
    SetProgressVisible(false);
    // After the run, the browser shows the folder that received the output: the decrypted folder
    // for a decrypting run, otherwise the encrypted folder.
    ShowFolder(core::IsDecryptingKind(report.kind) ? state.DecryptedFolder : state.EncryptedFolder);
    RestoreCursor();
    // Emptying happens before RunResultText, so the result text is built with folderRows already
    // cleared.
    if (DeleteThenProcessComplete->isChecked()) {
        EmptyPackage();
        report.folderRows = false; // no entry is left to name a folder
    }
    if (core::IsDecryptingKind(report.kind))
        ProcessStatusLabel->setText(QStringLiteral("Decryption is complete"));
    else if (core::IsEncryptingKind(report.kind))
        ProcessStatusLabel->setText(QStringLiteral("Encryption is complete"));
    const QString text = core::RunResultText(report);
    parts_.information.ResultLabel->setText(text);
    QString reasons;
    for (const QString& reason : report.failures)
        reasons += QStringLiteral("\n\r") + reason;
    // A stop from this window or from the engine wins over failures: the message names the stop
    // and adds the failed count only when it is non-zero.
    if (StopProcess || report.stopped) {
        const QString failed = report.failed == 0 ? QString()
                                                  : QStringLiteral("\n\r")
                + QStringLiteral("%1 files could not be processed.").arg(report.failed) + reasons;
        Warn(QStringLiteral("The process was discontinued.") + failed);
    } else if (report.failed > 0) {
        // Without a stop, any failure shows the result text with one line per reason; only a fully
        // clean run opens the information window.
        Warn(text + reasons);
    } else {
        parts_.information.Execute();
    }
    // The typed password is cleared after every run, whichever way it ended.
    PasswordEdit->clear();
}

void TPackageForm::CancelProcessActionExecute()
{
    // The walk is cancelled even when no run is active, since a package search or folder add may
    // be filling the table.
    parts_.data.CancelFolderWalk();
    // StopProcess is read in OnRunEnded to choose the "discontinued" message.
    StopProcess = true;
    // The shared engine is cancelled only for this window's own run, so a job started from the
    // main window is left alone.
    if (ownRun_)
        parts_.engine.Cancel();
    // The armed direction stays, so the next Start runs the package again.
    CryptoProgressBar->hide();
    ProcessLabel->setText(QStringLiteral("Start Process"));
    ProcessIndicator->SetLook(IndicatorLamp::Look::Off);
    RestoreCursor();
}

void TPackageForm::ClearInformationActionExecute()
{
    // Clear also stops any work first, then drops both the shared kind and the window's armed
    // kind, so Start stays inactive until Ready is chosen again.
    CancelProcessActionExecute();
    parts_.state.ProcessKind = core::kNoProcess;
    armedKind_ = core::kNoProcess;
    ReadyLabel->setText(QStringLiteral("No process activated"));
    ProcessStatusLabel->setText(QStringLiteral("Process status"));
    ModeIndicator->SetLook(IndicatorLamp::Look::Off);
    EmptyPackage();
    DebugMemo->clear();
}

void TPackageForm::CreatePackageActionExecute()
{
    // Any walk is stopped before the table is emptied, so the new package starts empty.
    parts_.data.CancelFolderWalk();
    EmptyPackage();
    DebugMemo->clear();
}

void TPackageForm::PrepareToSearchActionExecute()
{
    // The parent window is restored from a minimized or maximized state before this window is
    // raised.
    if (QWidget* main = parentWidget()) {
        main->showNormal();
    }
    raise();
    activateWindow();
    // The command toggles the search panel; focus moves to the mask only when the panel opens.
    SearchPanel->setVisible(!SearchPanel->isVisible());
    if (SearchPanel->isVisible())
        SearchFileEdit->setFocus();
}

void TPackageForm::SearchFileActionExecute()
{
    const QString folder = WithSeparator(DirectoryLabel->text());
    const QString mask = SearchFileEdit->text().trimmed();
    // An empty mask or "*.*" shows every name; any other mask filters the browser even when no
    // list is built.
    Browser->SetNameFilters({ mask.isEmpty() || mask == QStringLiteral("*.*") ? QStringLiteral("*") : mask });
    // A package is built from the search only when the list box is ticked and a mask was typed.
    if (!CreateFileList->isChecked() || mask.isEmpty())
        return;
    if (Busy())
        return RefuseBusy();
    // The search replaces the package; nothing of the earlier list is kept.
    EmptyPackage();
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Found files keep their folders below the searched one when they are processed.
        const core::FolderWalkResult walk = parts_.data.CreateFilteredFileList(
            mask, folder, core::kFileInFolderNote, parts_.state.CurrentUserID);
        RestoreCursor();
        if (walk.cancelled)
            Warn(QStringLiteral("The process was discontinued."));
    } catch (const std::exception& error) {
        RestoreCursor();
        Prompts().Ask(core::PromptKind::Error, QString::fromStdString(error.what()), core::Ok);
    }
}

void TPackageForm::LoadPackageActionExecute()
{
    if (Busy())
        return RefuseBusy();
    TLocalFile& dialog = parts_.fileManager;
    dialog.Model().FunctionIndex = 1;
    const core::FileChoice choice = dialog.Model().Choice(dialog.Execute());
    // A cancelled dialog or an empty folder ends quietly; a folder with no file name warns.
    if (!choice.Accepted || choice.Folder.isEmpty())
        return;
    if (choice.FileName.isEmpty())
        return Warn(kNoFileSelected);
    try {
        parts_.data.LoadFileList(
            core::JoinFolderAndName(choice.Folder, choice.FileName), parts_.state.CurrentUserID);
    } catch (const std::exception& error) {
        // The exception text goes only to the debug log; the user sees a general message.
        DebugLine(QString::fromStdString(error.what()));
        Warn(QStringLiteral("A system error occurred."));
    }
    // The grid returns to its first row after every load attempt, even a failed one.
    FileGrid->scrollToTop();
}

void TPackageForm::SavePackageActionExecute()
{
    TLocalFile& dialog = parts_.fileManager;
    dialog.Model().FunctionIndex = 2;
    const std::optional<QString> path = core::PackageListPath(dialog.Model().Choice(dialog.Execute()));
    // No path means the dialog was cancelled or gave nothing usable, so nothing is saved.
    if (!path)
        return;
    try {
        parts_.data.SaveFileList(*path, parts_.state.CurrentUserID);
        DebugLine(QStringLiteral("Save package ") + *path);
    } catch (const std::exception& error) {
        DebugLine(QString::fromStdString(error.what()));
        Warn(QStringLiteral("A system error occurred.\n\r"));
    }
    FileGrid->scrollToTop();
}

void TPackageForm::CreateArchiveActionExecute()
{
    if (Busy())
        return RefuseBusy();
    TLocalFile& dialog = parts_.fileManager;
    dialog.Model().FunctionIndex = 7;
    const core::ArchiveChoice choice = core::ArchivePath(dialog.Model().Choice(dialog.Execute()));
    // Only a cancel ends quietly; a missing name warns, and an existing archive needs a Yes before
    // work starts.
    if (choice.Result == core::ArchiveChoice::Outcome::Cancelled)
        return;
    if (choice.Result == core::ArchiveChoice::Outcome::NoName)
        return Warn(kNoFileSelected);
    // A Yes replaces the earlier archive only once the new one is complete.
    if (QFileInfo::exists(choice.Path)
        && Prompts().Ask(core::PromptKind::Warning,
               QStringLiteral("There is an archive with the name given.\n\rDo you want to delete it?"),
               core::Yes | core::Abort)
            != core::Yes)
        return;
    const QString folder = parts_.state.EncryptedFolder;
    DebugLine(QStringLiteral("Create archive ") + choice.Path);
    // Packing a large folder takes a while: it runs beside the window, which
    // keeps painting but takes no commands meanwhile.
    QString failure;
    QProgressBar* bar = CryptoProgressBar;
    SetProgressVisible(true);
    // Progress comes from the packing thread, so each value is posted as a queued call that runs
    // on the bar's own thread.
    const core::ArchiveProgress progress = [bar](int percent) {
        QMetaObject::invokeMethod(
            bar, [bar, percent] { bar->setValue(percent); }, Qt::QueuedConnection);
    };
    // The thread captures locals by reference; this is sound because the function does not return
    // until packer->wait() has finished.
    QThread* packer = QThread::create([&] {
        try {
            core::CreateArchive(folder, choice.Path, progress);
        } catch (const std::exception& error) {
            failure = QString::fromStdString(error.what());
        }
    });
    QEventLoop wait;
    // The connection is made before start(), so even a very quick thread cannot finish before the
    // nested loop listens for it.
    connect(packer, &QThread::finished, &wait, &QEventLoop::quit);
    // The whole window is disabled while the nested loop runs, so no command can start during
    // packing.
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    packer->start();
    wait.exec();
    // The thread's finished signal can arrive slightly before the thread has fully stopped, so
    // wait() comes before the delete.
    packer->wait();
    delete packer;
    RestoreCursor();
    setEnabled(true);
    SetProgressVisible(false);
    if (!failure.isEmpty()) {
        DebugLine(failure);
        Prompts().Ask(core::PromptKind::Error, failure, core::Ok);
        return;
    }
    // On success the browser moves to the folder that holds the new archive.
    ShowFolder(QFileInfo(choice.Path).absolutePath());
}

void TPackageForm::DeleteSelectedActionExecute()
{
    const QString type = parts_.state.SelectedType;
    // Nothing is deleted while the last selected shell item is a drive or a system folder.
    if (type == QStringLiteral("Local Disk") || type == QStringLiteral("System Folder"))
        return;
    if (Busy())
        return RefuseBusy();
    if (Prompts().Ask(core::PromptKind::Warning,
            QStringLiteral("All files in package will be deleted.\n\rPlease confirm the action."),
            core::Yes | core::Abort)
        != core::Yes)
        return;
    const QList<QVariantList> rows
        = parts_.data.Rows(core::RecordTable::FilesDataSet, { QStringLiteral("FileName") });
    const qsizetype n = rows.size();
    SetProgressVisible(true);
    setEnabled(false);
    QStringList kept;
    for (qsizetype i = 0; i < n; ++i) {
        const QString path = rows.at(i).value(0).toString();
        // Only the package's own files are wiped: a folder or a link listed in it
        // is left as it is.
        const QFileInfo info(path);
        // A path that neither exists nor is a link is counted as already gone and is not reported.
        if (!info.exists() && !info.isSymLink()) {
            // Already gone.
        } else if (!info.isFile() || info.isSymLink()) {
            kept.append(path);
        } else {
            try {
                core::WipeFile(path);
                DebugLine(QStringLiteral("Delete file ") + path);
            } catch (const std::exception& error) {
                DebugLine(QString::fromStdString(error.what()));
                kept.append(path);
            }
        }
        // Progress is i over n - 1: with 5 rows, i = 2 gives 100 * 2 / 4 = 50, and the last row
        // gives 100; the guard skips the first row, so a single row never divides by zero.
        if (i > 0)
            CryptoProgressBar->setValue(static_cast<int>(std::nearbyint(100.0 * double(i) / double(n - 1))));
        // Events are handled between files so the window keeps painting, while user input is held
        // back during the loop.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    setEnabled(true);
    // The package is emptied even when some files were kept; those are named in the warning below.
    EmptyPackage();
    SetProgressVisible(false);
    if (!kept.isEmpty())
        Warn(QStringLiteral("These files could not be deleted:") + QStringLiteral("\n\r")
            + kept.join(QStringLiteral("\n\r")));
}

void TPackageForm::ExitActionExecute()
{
    // Accepting is what makes Execute return true.
    accept();
}

void TPackageForm::SystemSettingsActionExecute()
{
    // Any run is stopped before settings open, and the panels are redrawn afterwards because the
    // control-string choice may have changed.
    CancelProcessActionExecute();
    parts_.settings.Execute();
    ShowPanels();
}

void TPackageForm::EncryptionSettingsActionExecute()
{
    // The cipher and hash labels change only when the settings window is accepted.
    if (parts_.standard.Execute()) {
        ChipherName->setText(parts_.standard.SelectedCipher());
        HashName->setText(parts_.standard.SelectedHash());
    }
}

} // namespace vantry::gui
