#include "process_engine.h"

#include "folder_targets.h"
#include "hidden_files.h"
#include "xor_transform.h"

#include "core/util/file_utils.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QThread>

#include <cmath>

namespace vantry::core {

struct ProcessEngine::Run {
    QList<FileRow> rows;
    std::function<QString()> shownFolder;
    qsizetype index = 0;
    std::uint16_t kind = 0;
    int processed = 0;
    int failed = 0;
};

namespace {

QString ResultFolderOf(const ProcessState& state, std::uint16_t kind)
{
    return IsDecryptingKind(kind) ? state.DecryptedFolder : state.EncryptedFolder;
}

bool SamePath(const QString& a, const QString& b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return QDir::cleanPath(first.absoluteFilePath()) == QDir::cleanPath(second.absoluteFilePath());
}

} // namespace

ProcessEngine::ProcessEngine(ProcessState& state, QObject* parent)
    : QObject(parent)
    , state_(state)
    , workerThread_(std::make_unique<QThread>())
    , workerContext_(std::make_unique<QObject>())
{
    qRegisterMetaType<vantry::core::FolderRunReport>();
    workerThread_->setObjectName(QStringLiteral("Process worker"));
    workerContext_->moveToThread(workerThread_.get());
    workerThread_->start();
}

ProcessEngine::~ProcessEngine()
{
    WaitForIdle();
    workerThread_->quit();
    workerThread_->wait();
}

void ProcessEngine::ResetCounters()
{
    lockNo_ = 0;
    unlockNo_ = 0;
    emit CountersChanged(lockNo_, unlockNo_);
}

WorkerJob ProcessEngine::JobFor(std::uint16_t kind) const
{
    switch (kind) {
    case kStandardEncrypt: return hooks_.standardEncrypt ? hooks_.standardEncrypt() : WorkerJob();
    case kStandardDecrypt: return hooks_.standardDecrypt ? hooks_.standardDecrypt() : WorkerJob();
    case kPasswordEncrypt:
    case kPasswordDecrypt:
        return [](const WorkerInputs& in, const ProgressSink& progress) {
            return PasswordTransform(in.sourcePath, in.targetPath, in.password,
                                     in.kind == kPasswordEncrypt ? PasswordDirection::Encrypt
                                                                 : PasswordDirection::Decrypt,
                                     progress);
        };
    case kKeyFileEncrypt:
    case kKeyFileDecrypt:
        return [](const WorkerInputs& in, const ProgressSink&) {
            return KeyFileTransform(in.sourcePath, in.targetPath, in.keyFilePath);
        };
    default: return {};
    }
}

ProcessEngine::StartOutcome ProcessEngine::StartArmedKind()
{
    const std::uint16_t kind = state_.ProcessKind;
    if (kind < kStandardEncrypt || kind > kKeyFileDecrypt)
        return StartOutcome::NothingToStart;
    if (IsRunning())
        return StartOutcome::Busy;
    if (!QFileInfo(state_.SourcePath).isFile())
        return StartOutcome::SourceMissing;
    if (SamePath(state_.SourcePath, state_.TargetPath))
        return StartOutcome::TargetIsSource;
    if ((kind == kPasswordEncrypt || kind == kPasswordDecrypt) && state_.CurrentPassword.isEmpty())
        return StartOutcome::EmptyPassword;
    const WorkerJob job = JobFor(kind);
    if (!job)
        return StartOutcome::NoCipher;

    const QString& source = state_.SourcePath;
    switch (kind) {
    case kStandardEncrypt:
        emit DebugLine(QStringLiteral("Encript file ") + source + QStringLiteral(" using ") + hooks_.cipherName() +
                       QStringLiteral(" cipher and ") + hooks_.hashName() + QStringLiteral(" hash algorithm."));
        break;
    case kStandardDecrypt:
        emit DebugLine(QStringLiteral("Decript file ") + source + QStringLiteral(" using ") + hooks_.cipherName() +
                       QStringLiteral(" cipher and ") + hooks_.hashName() + QStringLiteral(" hash algorithm."));
        break;
    case kPasswordEncrypt: emit DebugLine(QStringLiteral("Encript file ") + source + QStringLiteral(" using password.")); break;
    case kPasswordDecrypt: emit DebugLine(QStringLiteral("Decrypt file ") + source + QStringLiteral(" using password.")); break;
    case kKeyFileEncrypt: emit DebugLine(QStringLiteral("Encrypt file ") + source + QStringLiteral(" using key file.")); break;
    case kKeyFileDecrypt: emit DebugLine(QStringLiteral("Decrypt file ") + source + QStringLiteral(" using key file.")); break;
    default: break;
    }

    WorkerInputs inputs;
    inputs.kind = kind;
    inputs.sourcePath = state_.SourcePath;
    inputs.targetPath = state_.TargetPath;
    inputs.password = state_.CurrentPassword;
    inputs.keyFilePath = state_.KeyFilePath;
    state_.ProcessStart = QDateTime::currentDateTime();
    processEnded_ = false;

    // The engine outlives the job: its destructor waits until the end has arrived.
    ProcessEngine* engine = this;
    const ProgressSink progress = [engine](int percent) {
        QMetaObject::invokeMethod(
            engine, [engine, percent] { emit engine->Progress(percent); }, Qt::QueuedConnection);
    };
    running_ = true;
    QMetaObject::invokeMethod(
        workerContext_.get(),
        [engine, job, inputs, progress] {
            WorkerResult result = job(inputs, progress);
            QMetaObject::invokeMethod(
                engine, [engine, inputs, result] { engine->OnWorkerEnded(inputs, result); },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    emit ProcessStarted(kind);
    return StartOutcome::Started;
}

void ProcessEngine::OnWorkerEnded(WorkerInputs inputs, WorkerResult result)
{
    // The kind is read now: a cancel during the run ends it as kind 0.
    const std::uint16_t kind = state_.ProcessKind;
    state_.ProcessEnd = QDateTime::currentDateTime();
    if (result.ok) {
        emit DebugLine(EndText(kind, inputs.sourcePath));
        emit DebugLine(QStringLiteral("Result file save as ") + inputs.targetPath);
        if (state_.DebugInfoOn)
            emit DebugBlankLine();
        if (IsDecryptingKind(kind))
            ++unlockNo_;
        else if (IsEncryptingKind(kind))
            ++lockNo_;
        emit CountersChanged(lockNo_, unlockNo_);

        if (hooks_.autoDeleteSource && hooks_.autoDeleteSource()) {
            // Only a complete result lets the source go.
            if (FileSize64(inputs.targetPath) == result.bytesWritten
                && !SamePath(inputs.sourcePath, inputs.targetPath)) {
                WipeSourceThenFinish(inputs, result, kind);
                return;
            }
            emit DebugLine(QStringLiteral("Source kept, the result is incomplete: ") + inputs.sourcePath);
        }
    }
    FinishEndHandling(inputs, result, kind, {});
}

// Wiping writes over the whole source three times: work for the worker thread,
// not for the window's. The end handling goes on when it is done.
void ProcessEngine::WipeSourceThenFinish(
    const WorkerInputs& inputs, const WorkerResult& result, std::uint16_t kind)
{
    ProcessEngine* engine = this;
    QMetaObject::invokeMethod(
        workerContext_.get(),
        [engine, inputs, result, kind] {
            QString failure;
            try {
                WipeFile(inputs.sourcePath);
            } catch (const std::exception& error) {
                failure = QString::fromStdString(error.what());
            }
            QMetaObject::invokeMethod(
                engine,
                [engine, inputs, result, kind, failure] {
                    engine->FinishEndHandling(inputs, result, kind, failure);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void ProcessEngine::FinishEndHandling(
    const WorkerInputs& inputs, const WorkerResult& result, std::uint16_t kind, const QString& wipeFailure)
{
    running_ = false;
    if (!wipeFailure.isEmpty()) {
        emit DebugLine(QStringLiteral("Automatic deletion failed: ") + wipeFailure);
        emit WipeFailed(wipeFailure);
    }
    EndHandling(inputs, result, kind);
    if (run_) {
        if (!result.ok)
            ++run_->failed;
        ++run_->processed;
        const qsizetype n = run_->rows.size();
        if (run_->index > 0 && n > 1)
            emit Progress(static_cast<int>(std::nearbyint(100.0 * static_cast<double>(run_->index) / double(n - 1))));
        ++run_->index;
        if (stopProcess_)
            FinishRun();
        else
            NextRow();
    }
}

QString ProcessEngine::EndText(std::uint16_t kind, const QString& source) const
{
    switch (kind) {
    case kStandardEncrypt:
        return QStringLiteral("End encript file ") + source + QStringLiteral(" using ") + hooks_.cipherName() +
               QStringLiteral(" cipher.");
    case kStandardDecrypt:
        return QStringLiteral("End decript file ") + source + QStringLiteral(" using ") + hooks_.cipherName() +
               QStringLiteral(" cipher.");
    case kPasswordEncrypt: return QStringLiteral("End encrypt file ") + source + QStringLiteral(" using password.");
    case kPasswordDecrypt: return QStringLiteral("End decrypt file ") + source + QStringLiteral(" using password.");
    case kKeyFileEncrypt: return QStringLiteral("End encrypt file ") + source + QStringLiteral(" using key file.");
    case kKeyFileDecrypt: return QStringLiteral("End decrypt file ") + source + QStringLiteral(" using key file.");
    default: return {};
    }
}

void ProcessEngine::EndHandling(const WorkerInputs& inputs, const WorkerResult& result, std::uint16_t kind)
{
    if (!result.ok) {
        // A failed worker counts nothing, wipes nothing and leaves no record.
        emit DebugLine(QStringLiteral("Process failed: ") + result.error);
        if (state_.DebugInfoOn)
            emit DebugBlankLine();
        processEnded_ = true;
        emit ProcessFailed(result.error);
        if (!state_.FolderRun)
            emit SingleProcessEnded(kind, false);
        return;
    }

    processEnded_ = true;

    if (hooks_.addProcessRecord) {
        ProcessState snapshot = state_;
        snapshot.SourcePath = inputs.sourcePath;
        snapshot.TargetPath = inputs.targetPath;
        snapshot.CurrentPassword = inputs.password;
        snapshot.ProcessKind = kind;
        hooks_.addProcessRecord(snapshot);
    }

    if (state_.FolderRun)
        return;
    if (hooks_.hideResults && hooks_.hideResults()) {
        try {
            HideFile(inputs.targetPath);
        } catch (const std::exception& error) {
            emit DebugLine(QString::fromStdString(error.what()));
        }
    }
    emit SingleProcessEnded(kind, true);
}

void ProcessEngine::StartFolderRun(const QList<FileRow>& rows, std::function<QString()> shownFolder)
{
    if (rows.isEmpty()) {
        state_.FolderRun = false;
        return;
    }
    if (IsRunning() || run_)
        return;
    run_ = std::make_unique<Run>();
    run_->rows = rows;
    run_->shownFolder = std::move(shownFolder);
    run_->kind = state_.ProcessKind;
    stopProcess_ = false;
    NextRow();
}

void ProcessEngine::NextRow()
{
    while (run_ && run_->index < run_->rows.size()) {
        const FileRow& row = run_->rows[run_->index];
        const QString result = ResultFolderOf(state_, state_.ProcessKind);
        const QString shown = run_->shownFolder ? run_->shownFolder() : QString();
        state_.SourcePath = row.fileName;
        state_.TargetPath = RowTargetPath(row.fileName, row.note, result, shown);
        if (row.note == kFileInFolderNote) {
            const QString folder = FolderRowTargetFolder(row.fileName, result, shown);
            if (!QFileInfo(folder).isDir()) {
                ForceFolders(folder);
                emit DebugLine(QStringLiteral("Create new folder ") + folder);
            }
        }
        const StartOutcome outcome = StartArmedKind();
        if (outcome == StartOutcome::Started)
            return;
        // A row that starts no worker is skipped instead of waited for.
        emit DebugLine(QStringLiteral("Skipped ") + row.fileName + QStringLiteral(": ") + MessageFor(outcome, state_));
        ++run_->failed;
        ++run_->index;
        if (stopProcess_)
            break;
    }
    FinishRun();
}

void ProcessEngine::FinishRun()
{
    if (!run_)
        return;
    std::unique_ptr<Run> run = std::move(run_);
    const std::uint16_t kind = state_.ProcessKind;
    FolderRunReport report;
    report.kind = kind;
    report.stopped = stopProcess_;
    report.processed = run->processed;
    report.failed = run->failed;
    // The row in hand: the last after a complete run, the next unprocessed after a stop.
    const qsizetype current = std::min(run->index, run->rows.size() - 1);
    report.folderRows = run->rows[current].note == kFileInFolderNote;
    if (report.folderRows) {
        state_.FolderRun = false;
        if (hooks_.clearFileRows)
            hooks_.clearFileRows();
    }
    if (IsDecryptingKind(kind))
        report.resultText = report.folderRows ? QStringLiteral("Selected folder are ready for use.")
                                              : QStringLiteral("Selected files are ready for use.");
    else if (IsEncryptingKind(kind))
        report.resultText = report.folderRows ? QStringLiteral("The selected folder were encrypted.")
                                              : QStringLiteral("The selected files were encrypted.");
    if (report.failed > 0 && !report.resultText.isEmpty())
        report.resultText += QStringLiteral("\n\r") + QStringLiteral("%1 of %2 files could not be processed.")
                                                           .arg(report.failed)
                                                           .arg(run->rows.size());
    emit Progress(0);
    emit FolderRunEnded(report);
}

void ProcessEngine::Cancel()
{
    stopProcess_ = true;
    state_.ProcessKind = kNoProcess;
}

void ProcessEngine::WaitForIdle()
{
    while (running_ || run_ != nullptr) {
        QCoreApplication::sendPostedEvents();
        if (running_ || run_ != nullptr)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

QString ProcessEngine::MessageFor(StartOutcome outcome, const ProcessState& state)
{
    switch (outcome) {
    case StartOutcome::Started: return {};
    case StartOutcome::NothingToStart: return QStringLiteral("No process is armed.");
    case StartOutcome::SourceMissing:
        return QStringLiteral("The file \"%1\" does not exist any more.").arg(state.SourcePath);
    case StartOutcome::TargetIsSource:
        return QStringLiteral("The result of \"%1\" would overwrite the file itself. Choose another result folder.")
            .arg(state.SourcePath);
    case StartOutcome::Busy: return QStringLiteral("Another process is running. Wait until it ends.");
    case StartOutcome::EmptyPassword:
        return QStringLiteral("A file cannot be protected with an empty password. Enter a password.");
    case StartOutcome::NoCipher: return QStringLiteral("No cipher and hash are selected in the cipher settings.");
    }
    return {};
}

} // namespace vantry::core
