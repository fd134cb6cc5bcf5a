#pragma once

#include "process_state.h"
#include "worker_job.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class QThread;

namespace vantry::core {

struct FlushFailure;

// A row of the working file list that a folder or package run processes.
struct FileRow {
    QString fileName;
    QString note;
};

// Who made a run's rows: the main window's folder process, whose rows are the
// folder's files and go when the run ends, or the package window, whose package
// stays.
enum class RunOrigin { Folder, Package };

// How a folder or package run ended, for the window to show.
struct FolderRunReport {
    RunOrigin origin = RunOrigin::Folder;
    std::uint16_t kind = 0;
    bool stopped = false;
    bool folderRows = false; // the rows came from a folder, not from a package
    int processed = 0; // files whose result is complete (and on disk)
    int failed = 0; // rows skipped, failed, or left with their source or a result not flushed
    int total = 0; // rows of the run
    // The first reasons, "<path>: <reason>": a run tells its failures once, here,
    // instead of one message each.
    QStringList failures;
    QString resultText; // the result window's text; empty when none is shown
};

// The result window's text for a run of the report's kind, rows and counts;
// empty for a run ended as kind 0.
QString RunResultText(const FolderRunReport& report);

// Runs the processes: one worker at a time on a worker thread, with its own copy
// of its inputs; the end handling that needs no screen (times, counters, guarded
// automatic deletion, the process record); and folder runs, one row after the
// other. A run takes its kind, result folder, shown folder, password, key file,
// cipher and automatic deletion when it starts. Its worker goes from one row to
// the next by itself and hands each row's end to the window thread, which does
// the end handling in row order; without automatic deletion the results reach the
// disk together at the run's end instead of one flush each.
class ProcessEngine : public QObject {
    Q_OBJECT
public:
    // What the engine needs from the rest of the system.
    struct Hooks {
        std::function<bool()> autoDeleteSource;
        std::function<bool()> hideResults;
        std::function<QString()> cipherName;
        std::function<QString()> hashName;
        // The jobs of kinds 1 and 2 for the current choice of cipher and hash, asked
        // for when a process starts; an empty job means nothing is selected.
        std::function<WorkerJob()> standardEncrypt;
        std::function<WorkerJob()> standardDecrypt;
        // The job of kind 10, the text editor's cipher step, in the direction of the
        // step in hand; an empty job means none can run.
        std::function<WorkerJob()> editorCipherStep;
        std::function<void(const ProcessState&)> addProcessRecord;
        std::function<void()> clearFileRows;
    };

    enum class StartOutcome {
        Started,
        NothingToStart,
        SourceMissing,
        TargetIsSource,
        Busy,
        EmptyPassword,
        NoCipher,
        KeyFileInUse, // the key file is the file processed or its result
    };

    explicit ProcessEngine(ProcessState& state, QObject* parent = nullptr);
    ~ProcessEngine() override;

    void SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    // The start handler of the armed kind over SourcePath, TargetPath and
    // CurrentPassword of the shared state.
    StartOutcome StartArmedKind();
    // Processes the rows one after the other. shownFolder, like the armed kind and
    // the fields of the shared state the run needs, is read once when the run
    // starts: changing them on the window during the run does not move the
    // remaining rows.
    void StartFolderRun(const QList<FileRow>& rows, std::function<QString()> shownFolder,
        RunOrigin origin = RunOrigin::Folder);
    // Stops the file in hand inside it (its partial result goes; an earlier
    // target and the source stay as they were) and the run with it. A worker that
    // cannot stop inside its file finishes, and ends as kind 0.
    void Cancel();
    // For the end of the program: stops a run before its next row, stops a running
    // worker inside its file (its partial result goes; an earlier target and the
    // source stay as they were), waits for the worker thread and flushes the results
    // a run has finished. Afterwards no hook is called and no signal emitted, and
    // nothing starts. Idempotent; the destructor calls it.
    void Shutdown();

    bool IsRunning() const { return running_; }
    bool IsFolderRunActive() const { return run_ != nullptr; }
    int LockNo() const { return lockNo_; }
    int UnlockNo() const { return unlockNo_; }
    void ResetCounters();
    bool StopProcess() const { return stopProcess_; }
    bool ProcessEnded() const { return processEnded_; }

    // Waits until the running worker and any run have ended (tests and programs
    // without a window).
    void WaitForIdle();

    static QString MessageFor(StartOutcome outcome, const ProcessState& state);

signals:
    void DebugLine(const QString& text);
    void DebugBlankLine();
    // How far the file in hand is.
    void Progress(int percent);
    // How far a run is through its rows.
    void RunProgress(int percent);
    // Rows of a run ended so far, and all its rows.
    void RunFiles(int done, int total);
    void CountersChanged(int lockNo, int unlockNo);
    // A file's process began; for a row of a run it is told along with the row's
    // end, just before it.
    void ProcessStarted(std::uint16_t kind);
    // A worker failed: a message naming the file and the reason.
    void ProcessFailed(const QString& message);
    // Automatic deletion could not wipe the source.
    void WipeFailed(const QString& message);
    // The end of a single file (not part of a run), for the window's own updates.
    void SingleProcessEnded(std::uint16_t kind, bool ok);
    void FolderRunEnded(const vantry::core::FolderRunReport& report);

private:
    struct Run;
    struct RowEnd;

    ProgressSink ProgressToWindow(int spacingMs);
    void RunRows(Run& run);
    void OnRowsEnded(const QList<RowEnd>& ends);
    void OnRowEnded(const RowEnd& end);
    void OnRowsDone(qsizetype reached);
    void OnWorkerEnded(WorkerInputs inputs, WorkerResult result);
    void AnnounceEnd(std::uint16_t kind, const WorkerInputs& inputs);
    void WipeSourceThenFinish(const WorkerInputs& inputs, const WorkerResult& result, std::uint16_t kind);
    void FinishEndHandling(const WorkerInputs& inputs, const WorkerResult& result, std::uint16_t kind,
        const QString& wipeFailure);
    void EndHandling(const WorkerInputs& inputs, const WorkerResult& result, std::uint16_t kind);
    QString StartText(std::uint16_t kind, const QString& source) const;
    QString EndText(std::uint16_t kind, const QString& source) const;
    QString CipherName() const;
    QString HashName() const;
    void NoteFailure(const QString& path, const QString& reason);
    void EndRun();
    void FinishRun(const QList<FlushFailure>& flushFailures);
    WorkerJob JobFor(std::uint16_t kind) const;
    static QString Describe(StartOutcome outcome, const QString& source, const QString& keyFile);

    ProcessState& state_;
    Hooks hooks_;
    // One thread serves every worker in turn, so a folder run of many small files
    // does not pay for a new thread per file.
    std::unique_ptr<QThread> workerThread_;
    std::unique_ptr<QObject> workerContext_;
    bool running_ = false;
    std::unique_ptr<Run> run_;
    int lockNo_ = 0;
    int unlockNo_ = 0;
    bool stopProcess_ = false;
    bool processEnded_ = false;
    // Cancel was called during the process or run in hand: it ends as kind 0.
    bool endAsNone_ = false;
    bool shutDown_ = false;
    // Asked by every worker between stretches of its file; set by Shutdown only.
    std::shared_ptr<std::atomic<bool>> stopWorker_;
    // Set by Cancel: the file in hand stops inside, its partial result removed.
    std::shared_ptr<std::atomic<bool>> cancelFile_;
    // What a worker asks between stretches of its file.
    CancelCheck WorkerCancelCheck() const;
    // Asked by a run's worker before each row; set by Cancel and Shutdown.
    std::atomic<bool> stopRun_ { false };
};

} // namespace vantry::core

Q_DECLARE_METATYPE(vantry::core::FolderRunReport)
