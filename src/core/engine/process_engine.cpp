#include "process_engine.h"

#include "folder_targets.h"
#include "hidden_files.h"
#include "xor_transform.h"

#include "core/util/atomic_file_writer.h"
#include "core/util/file_utils.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cmath>
#include <sys/stat.h>

namespace vantry::core {

namespace {

// A run tells this many reasons; the count tells the rest.
constexpr qsizetype kReportedFailures = 5;

QString ResultFolderOf(const ProcessState& state, std::uint16_t kind)
{
    return IsDecryptingKind(kind) ? state.DecryptedFolder : state.EncryptedFolder;
}

// What stat says of a path, looked at once.
struct FileIdentity {
    bool exists = false;
    bool regular = false;
    dev_t device = 0;
    ino_t inode = 0;
};

FileIdentity Identify(const QString& path)
{
    struct stat st { };
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return { true, S_ISREG(st.st_mode), st.st_dev, st.st_ino };
}

// One file under two names: the same file (hard links too) when both exist,
// else the same path once cleaned.
bool SameFile(const QString& a, const FileIdentity& first, const QString& b, const FileIdentity& second)
{
    if (first.exists && second.exists)
        return first.device == second.device && first.inode == second.inode;
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath())
        == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

bool SamePath(const QString& a, const QString& b)
{
    return SameFile(a, Identify(a), b, Identify(b));
}

bool IsPasswordKind(std::uint16_t kind)
{
    return kind == kPasswordEncrypt || kind == kPasswordDecrypt;
}

bool IsKeyFileKind(std::uint16_t kind)
{
    return kind == kKeyFileEncrypt || kind == kKeyFileDecrypt;
}

// The checks of a start that need no window; any thread may make them.
ProcessEngine::StartOutcome CheckStart(std::uint16_t kind, const QString& source, const QString& target,
    const QString& keyFile, const QString& password)
{
    using Outcome = ProcessEngine::StartOutcome;
    if (kind < kStandardEncrypt || kind > kKeyFileDecrypt)
        return Outcome::NothingToStart;
    const FileIdentity sourceId = Identify(source);
    if (!sourceId.regular)
        return Outcome::SourceMissing;
    const FileIdentity targetId = Identify(target);
    if (SameFile(source, sourceId, target, targetId))
        return Outcome::TargetIsSource;
    if (IsKeyFileKind(kind)) {
        // The key-file transform would read the key while it writes over it, or
        // wipe it as an earlier result.
        const FileIdentity keyId = Identify(keyFile);
        if (SameFile(keyFile, keyId, source, sourceId) || SameFile(keyFile, keyId, target, targetId))
            return Outcome::KeyFileInUse;
    }
    if (IsPasswordKind(kind) && password.isEmpty())
        return Outcome::EmptyPassword;
    return Outcome::Started;
}

// Automatic deletion behind a result: only a complete result lets the source go,
// and only once it is on disk. Empty when the source was wiped or kept.
QString WipeBehindResult(const WorkerInputs& inputs, const WorkerResult& result, bool& kept)
{
    kept = FileSize64(inputs.targetPath) != result.bytesWritten
        || SamePath(inputs.sourcePath, inputs.targetPath);
    if (kept)
        return {};
    try {
        if (inputs.control.deferFlush)
            FlushFileToDisk(inputs.targetPath);
    } catch (const std::exception& error) {
        return QString::fromStdString(error.what()) + QStringLiteral("; the source was kept.");
    }
    try {
        WipeFile(inputs.sourcePath);
    } catch (const std::exception& error) {
        return QString::fromStdString(error.what());
    }
    return {};
}

} // namespace

struct ProcessEngine::Run {
    // Taken when the run starts; the worker reads them while it goes through the
    // rows, the window thread only reads them.
    QList<FileRow> rows;
    QString shownFolder;
    std::uint16_t kind = 0;
    QString resultFolder;
    QString password;
    QString keyFilePath;
    WorkerJob job;
    QString cipherName;
    QString hashName;
    bool autoDelete = false;
    // Without automatic deletion no result is relied on before the run ends, so
    // they all reach the disk together then.
    bool deferFlush = false;
    // The worker's while it goes through the rows, then the final flush's.
    DeferredFlush unflushed;

    // The window thread's.
    qsizetype reached = 0; // rows the worker went through
    int processed = 0;
    int failed = 0;
    QStringList failures;
};

// How one row of a run went, handed from the worker to the window thread.
struct ProcessEngine::RowEnd {
    qsizetype index = 0;
    QString target;
    QString createdFolder; // made for this row
    StartOutcome outcome = StartOutcome::NothingToStart;
    WorkerInputs inputs;
    WorkerResult result;
    // Moments as milliseconds since the epoch: turning them into local times costs
    // a look at the time zone, left to the window thread.
    qint64 started = 0;
    qint64 ended = 0;
    bool cancelledDuring = false; // Cancel came while the file was in hand
    bool sourceKept = false; // automatic deletion found the result incomplete
    QString wipeFailure;
};

ProcessEngine::ProcessEngine(ProcessState& state, QObject* parent)
    : QObject(parent)
    , state_(state)
    , workerThread_(std::make_unique<QThread>())
    , workerContext_(std::make_unique<QObject>())
    , stopWorker_(std::make_shared<std::atomic<bool>>(false))
{
    qRegisterMetaType<vantry::core::FolderRunReport>();
    workerThread_->setObjectName(QStringLiteral("Process worker"));
    workerContext_->moveToThread(workerThread_.get());
    workerThread_->start();
}

ProcessEngine::~ProcessEngine()
{
    Shutdown();
}

void ProcessEngine::Shutdown()
{
    if (shutDown_)
        return;
    shutDown_ = true;
    stopProcess_ = true;
    stopRun_.store(true);
    stopWorker_->store(true);
    // A job not yet begun never runs; the one in hand sees the stop at its next
    // stretch or row, a wipe or a flush in hand is finished.
    workerThread_->quit();
    workerThread_->wait();
    if (run_) {
        // The results finished before the stop stay, and reach the disk.
        for (const FlushFailure& failure : run_->unflushed.Flush())
            qWarning("%s: %s", qPrintable(failure.path), qPrintable(failure.reason));
        run_.reset();
    }
    running_ = false;
}

void ProcessEngine::ResetCounters()
{
    lockNo_ = 0;
    unlockNo_ = 0;
    if (!shutDown_)
        emit CountersChanged(lockNo_, unlockNo_);
}

WorkerJob ProcessEngine::JobFor(std::uint16_t kind) const
{
    switch (kind) {
    case kStandardEncrypt:
        return hooks_.standardEncrypt ? hooks_.standardEncrypt() : WorkerJob();
    case kStandardDecrypt:
        return hooks_.standardDecrypt ? hooks_.standardDecrypt() : WorkerJob();
    case kPasswordEncrypt:
    case kPasswordDecrypt:
        return [](const WorkerInputs& in, const ProgressSink& progress) {
            return PasswordTransform(in.sourcePath, in.targetPath, in.password,
                in.kind == kPasswordEncrypt ? PasswordDirection::Encrypt : PasswordDirection::Decrypt,
                progress, in.control);
        };
    case kKeyFileEncrypt:
    case kKeyFileDecrypt:
        return [](const WorkerInputs& in, const ProgressSink&) {
            return KeyFileTransform(in.sourcePath, in.targetPath, in.keyFilePath, in.control);
        };
    default:
        return {};
    }
}

QString ProcessEngine::CipherName() const
{
    if (run_)
        return run_->cipherName;
    return hooks_.cipherName ? hooks_.cipherName() : QString();
}

QString ProcessEngine::HashName() const
{
    if (run_)
        return run_->hashName;
    return hooks_.hashName ? hooks_.hashName() : QString();
}

// The engine outlives every job: Shutdown waits for the worker thread, and what a
// job posts back is dropped with the engine. A percentage the window has not yet
// taken is replaced by the next one instead of queued behind it; with a spacing,
// percentages closer together than that are not passed on at all, so that a run
// of small files does not wake the window thread for each.
ProgressSink ProcessEngine::ProgressToWindow(int spacingMs)
{
    ProcessEngine* engine = this;
    auto latest = std::make_shared<std::atomic<int>>(-1);
    auto sinceLast = std::make_shared<QElapsedTimer>();
    return [engine, latest, sinceLast, spacingMs](int percent) {
        if (spacingMs > 0) {
            // Only the worker thread calls the sink.
            if (sinceLast->isValid() && sinceLast->elapsed() < spacingMs)
                return;
            sinceLast->start();
        }
        if (latest->exchange(percent) != -1)
            return;
        QMetaObject::invokeMethod(
            engine,
            [engine, latest] {
                const int shown = latest->exchange(-1);
                if (!engine->shutDown_)
                    emit engine->Progress(shown);
            },
            Qt::QueuedConnection);
    };
}

ProcessEngine::StartOutcome ProcessEngine::StartArmedKind()
{
    const std::uint16_t kind = state_.ProcessKind;
    if (shutDown_ || kind < kStandardEncrypt || kind > kKeyFileDecrypt)
        return StartOutcome::NothingToStart;
    if (running_ || run_)
        return StartOutcome::Busy;
    const StartOutcome checked
        = CheckStart(kind, state_.SourcePath, state_.TargetPath, state_.KeyFilePath, state_.CurrentPassword);
    if (checked != StartOutcome::Started)
        return checked;
    const WorkerJob job = JobFor(kind);
    if (!job)
        return StartOutcome::NoCipher;

    endAsNone_ = false;
    emit DebugLine(StartText(kind, state_.SourcePath));
    if (shutDown_)
        return StartOutcome::NothingToStart;

    WorkerInputs inputs;
    inputs.kind = kind;
    inputs.sourcePath = state_.SourcePath;
    inputs.targetPath = state_.TargetPath;
    inputs.password = state_.CurrentPassword;
    inputs.keyFilePath = state_.KeyFilePath;
    inputs.control.cancelled = [stop = stopWorker_] { return stop->load(std::memory_order_relaxed); };
    state_.ProcessStart = QDateTime::currentDateTime();
    processEnded_ = false;

    ProcessEngine* engine = this;
    running_ = true;
    QMetaObject::invokeMethod(
        workerContext_.get(),
        [engine, job, inputs, progress = ProgressToWindow(0)] {
            WorkerResult result = job(inputs, progress);
            QMetaObject::invokeMethod(
                engine, [engine, inputs, result] { engine->OnWorkerEnded(inputs, result); },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    emit ProcessStarted(kind);
    return StartOutcome::Started;
}

QString ProcessEngine::StartText(std::uint16_t kind, const QString& source) const
{
    switch (kind) {
    case kStandardEncrypt:
        return QStringLiteral("Encript file ") + source + QStringLiteral(" using ") + CipherName()
            + QStringLiteral(" cipher and ") + HashName() + QStringLiteral(" hash algorithm.");
    case kStandardDecrypt:
        return QStringLiteral("Decript file ") + source + QStringLiteral(" using ") + CipherName()
            + QStringLiteral(" cipher and ") + HashName() + QStringLiteral(" hash algorithm.");
    case kPasswordEncrypt:
        return QStringLiteral("Encript file ") + source + QStringLiteral(" using password.");
    case kPasswordDecrypt:
        return QStringLiteral("Decrypt file ") + source + QStringLiteral(" using password.");
    case kKeyFileEncrypt:
        return QStringLiteral("Encrypt file ") + source + QStringLiteral(" using key file.");
    case kKeyFileDecrypt:
        return QStringLiteral("Decrypt file ") + source + QStringLiteral(" using key file.");
    default:
        return {};
    }
}

void ProcessEngine::AnnounceEnd(std::uint16_t kind, const WorkerInputs& inputs)
{
    emit DebugLine(EndText(kind, inputs.sourcePath));
    emit DebugLine(QStringLiteral("Result file save as ") + inputs.targetPath);
    if (state_.DebugInfoOn)
        emit DebugBlankLine();
    if (IsDecryptingKind(kind))
        ++unlockNo_;
    else if (IsEncryptingKind(kind))
        ++lockNo_;
    emit CountersChanged(lockNo_, unlockNo_);
}

void ProcessEngine::OnWorkerEnded(WorkerInputs inputs, WorkerResult result)
{
    if (shutDown_)
        return;
    // The kind the process started with, not the one armed now; a cancel during
    // the process ends it as kind 0.
    const std::uint16_t kind = endAsNone_ ? std::uint16_t(kNoProcess) : inputs.kind;
    state_.ProcessEnd = QDateTime::currentDateTime();
    if (result.ok) {
        AnnounceEnd(kind, inputs);
        if (shutDown_)
            return;
        if (hooks_.autoDeleteSource && hooks_.autoDeleteSource()) {
            WipeSourceThenFinish(inputs, result, kind);
            return;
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
            bool kept = false;
            const QString failure = WipeBehindResult(inputs, result, kept);
            QMetaObject::invokeMethod(
                engine,
                [engine, inputs, result, kind, failure, kept] {
                    if (kept && !engine->shutDown_)
                        emit engine->DebugLine(
                            QStringLiteral("Source kept, the result is incomplete: ") + inputs.sourcePath);
                    engine->FinishEndHandling(inputs, result, kind, failure);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void ProcessEngine::FinishEndHandling(
    const WorkerInputs& inputs, const WorkerResult& result, std::uint16_t kind, const QString& wipeFailure)
{
    if (shutDown_)
        return;
    running_ = false;
    if (!wipeFailure.isEmpty()) {
        emit DebugLine(QStringLiteral("Automatic deletion failed: ") + wipeFailure);
        if (shutDown_)
            return;
        emit WipeFailed(wipeFailure);
        if (shutDown_)
            return;
    }
    EndHandling(inputs, result, kind);
}

QString ProcessEngine::EndText(std::uint16_t kind, const QString& source) const
{
    switch (kind) {
    case kStandardEncrypt:
        return QStringLiteral("End encript file ") + source + QStringLiteral(" using ") + CipherName()
            + QStringLiteral(" cipher.");
    case kStandardDecrypt:
        return QStringLiteral("End decript file ") + source + QStringLiteral(" using ") + CipherName()
            + QStringLiteral(" cipher.");
    case kPasswordEncrypt:
        return QStringLiteral("End encrypt file ") + source + QStringLiteral(" using password.");
    case kPasswordDecrypt:
        return QStringLiteral("End decrypt file ") + source + QStringLiteral(" using password.");
    case kKeyFileEncrypt:
        return QStringLiteral("End encrypt file ") + source + QStringLiteral(" using key file.");
    case kKeyFileDecrypt:
        return QStringLiteral("End decrypt file ") + source + QStringLiteral(" using key file.");
    default:
        return {};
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
        if (shutDown_)
            return;
        // A run tells its failures once, in its report, not one message each.
        if (!run_)
            emit ProcessFailed(result.error);
        if (!shutDown_ && !run_ && !state_.FolderRun)
            emit SingleProcessEnded(kind, false);
        return;
    }

    processEnded_ = true;

    if (hooks_.addProcessRecord) {
        ProcessState snapshot = state_;
        snapshot.SourcePath = inputs.sourcePath;
        snapshot.TargetPath = inputs.targetPath;
        snapshot.CurrentPassword = inputs.password;
        snapshot.KeyFilePath = inputs.keyFilePath;
        snapshot.ProcessKind = kind;
        hooks_.addProcessRecord(snapshot);
    }

    if (shutDown_ || run_ || state_.FolderRun)
        return;
    if (hooks_.hideResults && hooks_.hideResults()) {
        try {
            HideFile(inputs.targetPath);
        } catch (const std::exception& error) {
            emit DebugLine(QString::fromStdString(error.what()));
        }
    }
    if (!shutDown_)
        emit SingleProcessEnded(kind, true);
}

void ProcessEngine::NoteFailure(const QString& path, const QString& reason)
{
    ++run_->failed;
    if (run_->failures.size() < kReportedFailures)
        run_->failures.append(path + QStringLiteral(": ") + reason);
}

void ProcessEngine::StartFolderRun(const QList<FileRow>& rows, std::function<QString()> shownFolder)
{
    if (shutDown_)
        return;
    if (rows.isEmpty()) {
        state_.FolderRun = false;
        return;
    }
    if (running_ || run_)
        return;
    auto run = std::make_unique<Run>();
    run->rows = rows;
    run->shownFolder = shownFolder ? shownFolder() : QString();
    run->kind = state_.ProcessKind;
    run->resultFolder = ResultFolderOf(state_, run->kind);
    run->password = state_.CurrentPassword;
    run->keyFilePath = state_.KeyFilePath;
    if (run->kind >= kStandardEncrypt && run->kind <= kKeyFileDecrypt)
        run->job = JobFor(run->kind);
    if (run->kind == kStandardEncrypt || run->kind == kStandardDecrypt) {
        run->cipherName = hooks_.cipherName ? hooks_.cipherName() : QString();
        run->hashName = hooks_.hashName ? hooks_.hashName() : QString();
    }
    run->autoDelete = hooks_.autoDeleteSource && hooks_.autoDeleteSource();
    run->deferFlush = !run->autoDelete;
    if (run->deferFlush)
        run->unflushed.Watch(run->resultFolder);
    if (shutDown_)
        return;
    run_ = std::move(run);
    stopProcess_ = false;
    endAsNone_ = false;
    stopRun_.store(false);
    running_ = true;
    processEnded_ = false;
    ProcessEngine* engine = this;
    Run* started = run_.get();
    QMetaObject::invokeMethod(
        workerContext_.get(), [engine, started] { engine->RunRows(*started); }, Qt::QueuedConnection);
}

// On the worker thread: one row after the other until the rows end or a stop
// comes. The rows' ends go to the window thread in batches, without waiting for
// it: a batch leaves when it is a few milliseconds old, so the window is not woken
// for every small file. Only the run's taken inputs, its list of unflushed results
// and the stop flags are touched here.
void ProcessEngine::RunRows(Run& run)
{
    constexpr qint64 kBatchMs = 10;
    ProcessEngine* engine = this;
    const ProgressSink progress = ProgressToWindow(2 * int(kBatchMs));
    const CancelCheck cancelled = [stop = stopWorker_] { return stop->load(std::memory_order_relaxed); };
    QList<RowEnd> batch;
    QElapsedTimer batchAge;
    const auto send = [&] {
        if (batch.isEmpty())
            return;
        QMetaObject::invokeMethod(
            engine, [engine, ends = std::move(batch)] { engine->OnRowsEnded(ends); }, Qt::QueuedConnection);
        batch = {};
    };
    const QList<FileRow>& rows = run.rows;
    QString knownFolder; // the last folder found or made
    qsizetype index = 0;
    for (; index < rows.size(); ++index) {
        if (stopRun_.load() || stopWorker_->load())
            break;
        const FileRow& row = rows.at(index);
        RowEnd end;
        end.index = index;
        end.target = RowTargetPath(row.fileName, row.note, run.resultFolder, run.shownFolder);
        if (row.note == kFileInFolderNote) {
            const QString folder = FolderRowTargetFolder(row.fileName, run.resultFolder, run.shownFolder);
            if (folder != knownFolder) {
                if (!QFileInfo(folder).isDir()) {
                    ForceFolders(folder);
                    end.createdFolder = folder;
                }
                knownFolder = folder;
            }
        }
        end.outcome = CheckStart(run.kind, row.fileName, end.target, run.keyFilePath, run.password);
        if (end.outcome == StartOutcome::Started && !run.job)
            end.outcome = StartOutcome::NoCipher;
        if (end.outcome == StartOutcome::Started) {
            end.inputs.kind = run.kind;
            end.inputs.sourcePath = row.fileName;
            end.inputs.targetPath = end.target;
            end.inputs.password = run.password;
            end.inputs.keyFilePath = run.keyFilePath;
            end.inputs.control.cancelled = cancelled;
            end.inputs.control.deferFlush = run.deferFlush;
            end.started = QDateTime::currentMSecsSinceEpoch();
            end.result = run.job(end.inputs, progress);
            end.ended = QDateTime::currentMSecsSinceEpoch();
            end.cancelledDuring = stopRun_.load();
            if (end.result.ok && run.deferFlush)
                run.unflushed.Add(end.target);
            if (end.result.ok && run.autoDelete)
                end.wipeFailure = WipeBehindResult(end.inputs, end.result, end.sourceKept);
        }
        if (batch.isEmpty())
            batchAge.start();
        batch.append(std::move(end));
        if (batchAge.elapsed() >= kBatchMs)
            send();
    }
    send();
    QMetaObject::invokeMethod(
        engine, [engine, index] { engine->OnRowsDone(index); }, Qt::QueuedConnection);
}

void ProcessEngine::OnRowsEnded(const QList<RowEnd>& ends)
{
    for (const RowEnd& end : ends) {
        if (shutDown_ || !run_)
            return;
        OnRowEnded(end);
    }
}

// The end handling of one row, in row order, on the window thread.
void ProcessEngine::OnRowEnded(const RowEnd& end)
{
    if (shutDown_ || !run_)
        return;
    const Run& run = *run_;
    const QString source = run.rows.at(end.index).fileName;
    state_.SourcePath = source;
    state_.TargetPath = end.target;
    if (!end.createdFolder.isEmpty()) {
        emit DebugLine(QStringLiteral("Create new folder ") + end.createdFolder);
        if (shutDown_)
            return;
    }
    if (end.outcome != StartOutcome::Started) {
        // A row that starts no worker is skipped instead of waited for.
        const QString reason = Describe(end.outcome, source, run.keyFilePath);
        emit DebugLine(QStringLiteral("Skipped ") + source + QStringLiteral(": ") + reason);
        if (!shutDown_)
            NoteFailure(source, reason);
        return;
    }
    emit DebugLine(StartText(run.kind, source));
    if (shutDown_)
        return;
    emit ProcessStarted(run.kind);
    if (shutDown_ || !run_)
        return;
    // A cancel while this file was in hand ends it as kind 0.
    const std::uint16_t kind = end.cancelledDuring ? std::uint16_t(kNoProcess) : run.kind;
    state_.ProcessStart = QDateTime::fromMSecsSinceEpoch(end.started);
    state_.ProcessEnd = QDateTime::fromMSecsSinceEpoch(end.ended);
    if (end.result.ok) {
        AnnounceEnd(kind, end.inputs);
        if (shutDown_)
            return;
        if (end.sourceKept)
            emit DebugLine(QStringLiteral("Source kept, the result is incomplete: ") + source);
        if (!end.wipeFailure.isEmpty())
            emit DebugLine(QStringLiteral("Automatic deletion failed: ") + end.wipeFailure);
        if (shutDown_)
            return;
    }
    EndHandling(end.inputs, end.result, kind);
    if (shutDown_ || !run_)
        return;
    if (!end.result.ok)
        NoteFailure(source, end.result.error);
    else if (!end.wipeFailure.isEmpty())
        NoteFailure(source, end.wipeFailure);
    else
        ++run_->processed;
    const qsizetype n = run_->rows.size();
    if (end.index > 0 && n > 1)
        emit Progress(
            static_cast<int>(std::nearbyint(100.0 * static_cast<double>(end.index) / double(n - 1))));
}

void ProcessEngine::OnRowsDone(qsizetype reached)
{
    if (shutDown_ || !run_)
        return;
    run_->reached = reached;
    EndRun();
}

// The results left for one flush reach the disk before the run is told to be
// over; the flush waits for the disk, so it runs on the worker thread.
void ProcessEngine::EndRun()
{
    if (run_->unflushed.IsEmpty()) {
        FinishRun({});
        return;
    }
    ProcessEngine* engine = this;
    DeferredFlush* unflushed = &run_->unflushed;
    QMetaObject::invokeMethod(
        workerContext_.get(),
        [engine, unflushed] {
            const QList<FlushFailure> failures = unflushed->Flush();
            QMetaObject::invokeMethod(
                engine, [engine, failures] { engine->FinishRun(failures); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void ProcessEngine::FinishRun(const QList<FlushFailure>& flushFailures)
{
    if (shutDown_ || !run_)
        return;
    for (const FlushFailure& failure : flushFailures) {
        emit DebugLine(QStringLiteral("Result not flushed to disk: ") + failure.path + QStringLiteral(": ")
            + failure.reason);
        if (shutDown_)
            return;
        // A file counted as done is not done while it may not be on disk.
        if (run_->processed > 0 && !QFileInfo(failure.path).isDir())
            --run_->processed;
        NoteFailure(failure.path, failure.reason);
    }
    running_ = false;
    std::unique_ptr<Run> run = std::move(run_);
    // A cancel ends the run as kind 0: no folder shown, no result text.
    const std::uint16_t kind = endAsNone_ ? std::uint16_t(kNoProcess) : run->kind;
    FolderRunReport report;
    report.kind = kind;
    report.stopped = stopProcess_;
    report.processed = run->processed;
    report.failed = run->failed;
    report.failures = run->failures;
    // The row in hand: the last after a complete run, the next unprocessed after a stop.
    const qsizetype current = std::min(run->reached, run->rows.size() - 1);
    report.folderRows = run->rows[current].note == kFileInFolderNote;
    if (report.folderRows) {
        state_.FolderRun = false;
        if (hooks_.clearFileRows)
            hooks_.clearFileRows();
        if (shutDown_)
            return;
    }
    const QString total = QString::number(run->rows.size());
    if (!IsEncryptingKind(kind) && !IsDecryptingKind(kind)) {
        // Nothing to tell beyond the stop.
    } else if (report.processed == 0 && report.failed > 0) {
        // Nothing was encrypted or is ready: say what happened instead.
        report.resultText = QStringLiteral("No file could be processed.") + QStringLiteral("\n\r")
            + QStringLiteral("%1 of %2 files failed.").arg(report.failed).arg(total);
    } else {
        if (IsDecryptingKind(kind))
            report.resultText = report.folderRows ? QStringLiteral("Selected folder are ready for use.")
                                                  : QStringLiteral("Selected files are ready for use.");
        else
            report.resultText = report.folderRows ? QStringLiteral("The selected folder were encrypted.")
                                                  : QStringLiteral("The selected files were encrypted.");
        if (report.failed > 0)
            report.resultText += QStringLiteral("\n\r")
                + QStringLiteral("%1 of %2 files could not be processed.").arg(report.failed).arg(total);
    }
    processEnded_ = true;
    emit Progress(0);
    if (!shutDown_)
        emit FolderRunEnded(report);
}

void ProcessEngine::Cancel()
{
    stopProcess_ = true;
    endAsNone_ = true;
    stopRun_.store(true);
    state_.ProcessKind = kNoProcess;
}

void ProcessEngine::WaitForIdle()
{
    while (!shutDown_ && (running_ || run_ != nullptr)) {
        QCoreApplication::sendPostedEvents();
        if (!shutDown_ && (running_ || run_ != nullptr))
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

QString ProcessEngine::MessageFor(StartOutcome outcome, const ProcessState& state)
{
    return Describe(outcome, state.SourcePath, state.KeyFilePath);
}

QString ProcessEngine::Describe(StartOutcome outcome, const QString& source, const QString& keyFile)
{
    switch (outcome) {
    case StartOutcome::Started:
        return {};
    case StartOutcome::NothingToStart:
        return QStringLiteral("No process is armed.");
    case StartOutcome::SourceMissing:
        return QStringLiteral("The file \"%1\" does not exist any more.").arg(source);
    case StartOutcome::TargetIsSource:
        return QStringLiteral(
            "The result of \"%1\" would overwrite the file itself. Choose another result folder.")
            .arg(source);
    case StartOutcome::Busy:
        return QStringLiteral("Another process is running. Wait until it ends.");
    case StartOutcome::EmptyPassword:
        return QStringLiteral("A file cannot be protected with an empty password. Enter a password.");
    case StartOutcome::NoCipher:
        return QStringLiteral("No cipher and hash are selected in the cipher settings.");
    case StartOutcome::KeyFileInUse:
        return QStringLiteral(
            "The key file \"%1\" cannot be the file processed or its result. Choose another file "
            "or another key file.")
            .arg(keyFile);
    }
    return {};
}

} // namespace vantry::core
