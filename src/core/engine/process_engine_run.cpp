// Folder and package runs: the rows go through the worker one after the other,
// and their ends come back to the window thread in order.
#include "process_engine.h"

#include "folder_targets.h"
#include "process_run.h"
#include "process_start_checks.h"

#include "core/util/file_utils.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cmath>

namespace vantry::core {

namespace {

// A run tells this many reasons; the count tells the rest.
constexpr qsizetype kReportedFailures = 5;

} // namespace

QString RunResultText(const FolderRunReport& report)
{
    const std::uint16_t kind = report.kind;
    if (!IsEncryptingKind(kind) && !IsDecryptingKind(kind))
        return {}; // nothing to tell beyond the stop
    if (report.processed == 0 && report.failed > 0)
        // Nothing was encrypted or is ready: say what happened instead.
        return QStringLiteral("No file could be processed.") + QStringLiteral("\n\r")
            + QStringLiteral("%1 of %2 files failed.").arg(report.failed).arg(report.total);
    QString text;
    if (IsDecryptingKind(kind))
        text = report.folderRows ? QStringLiteral("Selected folder are ready for use.")
                                 : QStringLiteral("Selected files are ready for use.");
    else
        text = report.folderRows ? QStringLiteral("The selected folder were encrypted.")
                                 : QStringLiteral("The selected files were encrypted.");
    if (report.failed > 0)
        text += QStringLiteral("\n\r")
            + QStringLiteral("%1 of %2 files could not be processed.").arg(report.failed).arg(report.total);
    return text;
}

void ProcessEngine::NoteFailure(const QString& path, const QString& reason)
{
    ++run_->failed;
    if (run_->failures.size() < kReportedFailures)
        run_->failures.append(path + QStringLiteral(": ") + reason);
}

void ProcessEngine::StartFolderRun(
    const QList<FileRow>& rows, std::function<QString()> shownFolder, RunOrigin origin)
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
    run->origin = origin;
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
    cancelFile_->store(false);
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
    const CancelCheck cancelled = WorkerCancelCheck();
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
        if (!shutDown_)
            emit RunFiles(int(end.index) + 1, int(run.rows.size()));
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
    if (end.result.cancelled) {
        // Stopped inside by the user: neither done nor failed.
    } else if (!end.result.ok)
        NoteFailure(source, end.result.error);
    else if (!end.wipeFailure.isEmpty())
        NoteFailure(source, end.wipeFailure);
    else
        ++run_->processed;
    const qsizetype n = run_->rows.size();
    emit RunFiles(int(end.index) + 1, int(n));
    if (shutDown_ || !run_)
        return;
    if (end.index > 0 && n > 1)
        emit RunProgress(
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
    report.origin = run->origin;
    report.kind = kind;
    report.stopped = stopProcess_;
    report.processed = run->processed;
    report.failed = run->failed;
    report.total = int(run->rows.size());
    report.failures = run->failures;
    if (run->origin == RunOrigin::Package) {
        // A package stays for the next run, and the run is over: the next single
        // file ends with the window's own updates again.
        report.folderRows = run->rows.constLast().note == kFileInFolderNote;
        state_.FolderRun = false;
    } else {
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
    }
    report.resultText = RunResultText(report);
    processEnded_ = true;
    emit RunProgress(0);
    if (!shutDown_)
        emit FolderRunEnded(report);
}

} // namespace vantry::core
