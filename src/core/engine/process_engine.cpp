/*
 * Runs one encrypt or decrypt process at a time on its own worker thread and brings its end back
 * to the engine's thread. StartArmedKind checks the kind armed in ProcessState, takes the job from
 * JobFor and posts it to the worker context. The worker posts its result to OnWorkerEnded, which
 * may post a source wipe to the worker first, and then goes on through FinishEndHandling to
 * EndHandling. Cancel and Shutdown set atomic flags that the job's cancel check reads. Most steps
 * recheck shutDown_ after an emit, so that a slot which shut the engine down stops the rest of the
 * handling.
 */
#include "process_engine.h"

#include "hidden_files.h"
#include "process_run.h"
#include "process_start_checks.h"
#include "xor_transform.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

namespace vantry::core {

// The stop and cancel flags are shared pointers so that the cancel checks copied into jobs keep
// them alive on the worker thread.
ProcessEngine::ProcessEngine(ProcessState& state, QObject* parent)
    : QObject(parent)
    , state_(state)
    , workerThread_(std::make_unique<QThread>())
    , workerContext_(std::make_unique<QObject>())
    , stopWorker_(std::make_shared<std::atomic<bool>>(false))
    , cancelFile_(std::make_shared<std::atomic<bool>>(false))
{
    qRegisterMetaType<vantry::core::FolderRunReport>();
    workerThread_->setObjectName(QStringLiteral("Process worker"));
    // Lambdas posted to this context run in the worker thread's event loop; jobs and wipes are
    // both posted here.
    workerContext_->moveToThread(workerThread_.get());
    workerThread_->start();
}

ProcessEngine::~ProcessEngine()
{
    // Stops and joins the worker before the members its lambdas use are destroyed.
    Shutdown();
}

void ProcessEngine::Shutdown()
{
    // A second call, such as the destructor's after an explicit Shutdown, returns at once.
    if (shutDown_)
        return;
    shutDown_ = true;
    stopProcess_ = true;
    stopRun_.store(true);
    stopWorker_->store(true);
    // A job not yet begun never runs; the one in hand sees the stop at its next
    // stretch or row, a wipe or a flush in hand is finished.
    workerThread_->quit();
    // The calling thread blocks here until the lambda the worker is running returns.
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
    // Both counters go back to zero; after shutdown this happens without a signal.
    lockNo_ = 0;
    unlockNo_ = 0;
    if (!shutDown_)
        emit CountersChanged(lockNo_, unlockNo_);
}

// The standard and editor kinds come from hooks set by the owner, so a missing hook gives an empty
// job; the password and key-file jobs are built here. Any other kind gives an empty job, which
// StartArmedKind reports as NoCipher.
WorkerJob ProcessEngine::JobFor(std::uint16_t kind) const
{
    switch (kind) {
    case kStandardEncrypt:
        return hooks_.standardEncrypt ? hooks_.standardEncrypt() : WorkerJob();
    case kStandardDecrypt:
        return hooks_.standardDecrypt ? hooks_.standardDecrypt() : WorkerJob();
    case kEditorCipherStep:
        return hooks_.editorCipherStep ? hooks_.editorCipherStep() : WorkerJob();
    case kPasswordEncrypt:
    case kPasswordDecrypt:
        // Captures nothing: the paths, the password, the direction and the cancel control all come
        // through the inputs.
        return [](const WorkerInputs& in, const ProgressSink& progress) {
            return PasswordTransform(in.sourcePath, in.targetPath, in.password,
                in.kind == kPasswordEncrypt ? PasswordDirection::Encrypt : PasswordDirection::Decrypt,
                progress, in.control);
        };
    case kKeyFileEncrypt:
    case kKeyFileDecrypt:
        // Key-file transforms report no progress, so the sink is ignored.
        return [](const WorkerInputs& in, const ProgressSink&) {
            return KeyFileTransform(in.sourcePath, in.targetPath, in.keyFilePath, in.control);
        };
    default:
        return {};
    }
}

QString ProcessEngine::CipherName() const
{
    // While a run exists, the names stored in it take precedence over the hooks.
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
    // -1 means that no percentage is waiting for the window; any other value is one that was
    // posted but not yet taken.
    auto latest = std::make_shared<std::atomic<int>>(-1);
    auto sinceLast = std::make_shared<QElapsedTimer>();
    return [engine, latest, sinceLast, spacingMs](int percent) {
        // A spacing of 0, as StartArmedKind passes, lets every percentage through to the exchange
        // below.
        if (spacingMs > 0) {
            // Only the worker thread calls the sink.
            if (sinceLast->isValid() && sinceLast->elapsed() < spacingMs)
                return;
            sinceLast->start();
        }
        // Only the first percentage after the window took the last one posts an event; later ones
        // just overwrite the waiting value. For example, 10, 11 and 12 arriving before the window
        // runs post one event, which emits 12.
        if (latest->exchange(percent) != -1)
            return;
        QMetaObject::invokeMethod(
            engine,
            [engine, latest] {
                // Taking the value and resetting it to -1 in one exchange lets the next percentage
                // post a fresh event.
                const int shown = latest->exchange(-1);
                if (!engine->shutDown_)
                    emit engine->Progress(shown);
            },
            Qt::QueuedConnection);
    };
}

// Checks go in order: shutdown or an unknown kind, then busy, then the file checks, then a job.
// The engine changes no state before all of them pass.
ProcessEngine::StartOutcome ProcessEngine::StartArmedKind()
{
    const std::uint16_t kind = state_.ProcessKind;
    // Accepts kinds from kStandardEncrypt through kKeyFileDecrypt, and kEditorCipherStep.
    if (shutDown_ || kind < kStandardEncrypt || (kind > kKeyFileDecrypt && kind != kEditorCipherStep))
        return StartOutcome::NothingToStart;
    // A running worker and a live run both block a new start.
    if (running_ || run_)
        return StartOutcome::Busy;
    // The editor's step runs a standard-cipher worker and is checked as one.
    const std::uint16_t checkedAs = kind == kEditorCipherStep ? std::uint16_t(kStandardEncrypt) : kind;
    const StartOutcome checked = CheckStart(
        checkedAs, state_.SourcePath, state_.TargetPath, state_.KeyFilePath, state_.CurrentPassword);
    if (checked != StartOutcome::Started)
        return checked;
    const WorkerJob job = JobFor(kind);
    if (!job)
        return StartOutcome::NoCipher;

    // A cancel left over from an earlier process must not make this one end as kind 0.
    endAsNone_ = false;
    emit DebugLine(StartText(kind, state_.SourcePath));
    // A slot connected to DebugLine may have shut the engine down.
    if (shutDown_)
        return StartOutcome::NothingToStart;

    WorkerInputs inputs;
    inputs.kind = kind;
    inputs.sourcePath = state_.SourcePath;
    inputs.targetPath = state_.TargetPath;
    inputs.password = state_.CurrentPassword;
    inputs.keyFilePath = state_.KeyFilePath;
    // Clears an earlier cancel of a single file; the stop flag that Shutdown sets is never
    // cleared.
    cancelFile_->store(false);
    inputs.control.cancelled = WorkerCancelCheck();
    state_.ProcessStart = QDateTime::currentDateTime();
    processEnded_ = false;

    ProcessEngine* engine = this;
    // Set before the job is posted, so that a second start in the same turn gets Busy.
    running_ = true;
    // The job runs on the worker thread, and its result is posted back to the engine, so
    // OnWorkerEnded runs in the engine's thread.
    QMetaObject::invokeMethod(
        workerContext_.get(),
        [engine, job, inputs, progress = ProgressToWindow(0)] {
            // The inputs and the result are copied into each lambda, so nothing refers to the
            // caller's stack.
            WorkerResult result = job(inputs, progress);
            QMetaObject::invokeMethod(
                engine, [engine, inputs, result] { engine->OnWorkerEnded(inputs, result); },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    emit ProcessStarted(kind);
    return StartOutcome::Started;
}

// kEditorCipherStep and any other kind not listed give an empty text.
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

// EndText gives an empty text for kind 0 after a cancel. A kind that is neither decrypting nor
// encrypting leaves both counters unchanged, but they are still signalled.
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
    // A result posted before Shutdown but delivered afterwards is dropped.
    if (shutDown_)
        return;
    // The kind the process started with, not the one armed now; a cancel during
    // the process ends it as kind 0.
    const std::uint16_t kind = endAsNone_ ? std::uint16_t(kNoProcess) : inputs.kind;
    state_.ProcessEnd = QDateTime::currentDateTime();
    // Only a successful result is announced and may have its source wiped; a failure goes straight
    // to the end handling.
    if (result.ok) {
        AnnounceEnd(kind, inputs);
        if (shutDown_)
            return;
        if (hooks_.autoDeleteSource && hooks_.autoDeleteSource()) {
            WipeSourceThenFinish(inputs, result, kind);
            return;
        }
    }
    // No wipe took place here, so the wipe failure is empty.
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
            // WipeBehindResult sets kept when it leaves the source in place because the result is
            // incomplete.
            bool kept = false;
            const QString failure = WipeBehindResult(inputs, result, kept);
            // The outcome goes back to the engine's thread, where running_ stays true until
            // FinishEndHandling clears it.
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
    // running_ is cleared only here, after any wipe, so StartArmedKind and WaitForIdle treat the
    // wipe as part of the process.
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
    // The text takes result.error after a prefix that depends on whether the worker was cancelled.
    if (!result.ok) {
        // A failed or cancelled worker counts nothing, wipes nothing and leaves no record.
        emit DebugLine(
            (result.cancelled ? QStringLiteral("Process cancelled: ") : QStringLiteral("Process failed: "))
            + result.error);
        if (state_.DebugInfoOn)
            emit DebugBlankLine();
        // Set before the signals, so that their slots see the process as ended.
        processEnded_ = true;
        if (shutDown_)
            return;
        // A run tells its failures once, in its report, not one message each; a
        // cancel the user asked for is no failure to tell.
        if (!run_ && !result.cancelled)
            emit ProcessFailed(result.error);
        // SingleProcessEnded is emitted only for a lone process, neither inside a run nor in a
        // folder run.
        if (!shutDown_ && !run_ && !state_.FolderRun)
            emit SingleProcessEnded(kind, false);
        return;
    }

    processEnded_ = true;

    // The record holds the inputs the process ran with and the kind it ended as, not whatever
    // state_ holds by now.
    if (hooks_.addProcessRecord) {
        ProcessState snapshot = state_;
        snapshot.SourcePath = inputs.sourcePath;
        snapshot.TargetPath = inputs.targetPath;
        snapshot.CurrentPassword = inputs.password;
        snapshot.KeyFilePath = inputs.keyFilePath;
        snapshot.ProcessKind = kind;
        hooks_.addProcessRecord(snapshot);
    }

    // Inside a run or a folder run, hiding the result and the lone-process signal are skipped.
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

CancelCheck ProcessEngine::WorkerCancelCheck() const
{
    // Either flag stops the job: stopWorker_ is set by Shutdown, and cancelFile_ is set by Cancel
    // and cleared at each start.
    return [stop = stopWorker_, cancel = cancelFile_] {
        return stop->load(std::memory_order_relaxed) || cancel->load(std::memory_order_relaxed);
    };
}

void ProcessEngine::Cancel()
{
    // Unlike Shutdown, this leaves the worker thread running and stopWorker_ unset, so later
    // processes can still start.
    cancelFile_->store(true);
    stopProcess_ = true;
    endAsNone_ = true;
    stopRun_.store(true);
    // Disarms the state, so StartArmedKind gives NothingToStart until a kind is armed again.
    state_.ProcessKind = kNoProcess;
}

// Only events posted to the calling thread are delivered here, so this must run on the engine's
// thread. It returns at once after shutdown.
void ProcessEngine::WaitForIdle()
{
    while (!shutDown_ && (running_ || run_ != nullptr)) {
        // Delivers the events already queued first, so an end that has already been posted is
        // handled without waiting for another event.
        QCoreApplication::sendPostedEvents();
        // Checked again because the delivered events may have ended the process; waiting then
        // would block until some unrelated event arrives.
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
    // Started needs no message, so its text is empty.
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
    // Reached only for a value outside the listed outcomes.
    return {};
}

} // namespace vantry::core
