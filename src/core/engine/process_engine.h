#pragma once

#include "process_state.h"
#include "worker_job.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QThread;

namespace vantry::core {

// A row of the working file list that a folder or package run processes.
struct FileRow {
    QString fileName;
    QString note;
};

// How a folder or package run ended, for the window to show.
struct FolderRunReport {
    std::uint16_t kind = 0;
    bool stopped = false;
    bool folderRows = false; // the rows came from a folder, not from a package
    int processed = 0;
    int failed = 0;
    QString resultText; // the result window's text; empty when none is shown
};

// Runs the processes: one worker at a time on a worker thread, with its own copy
// of its inputs; the end handling that needs no screen (times, counters, guarded
// automatic deletion, the process record); and folder runs, one row after the
// other, driven by the end of each worker.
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
        std::function<void(const ProcessState&)> addProcessRecord;
        std::function<void()> clearFileRows;
    };

    enum class StartOutcome { Started, NothingToStart, SourceMissing, TargetIsSource, Busy, EmptyPassword, NoCipher };

    explicit ProcessEngine(ProcessState& state, QObject* parent = nullptr);
    ~ProcessEngine() override;

    void SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    // The start handler of the armed kind over SourcePath, TargetPath and
    // CurrentPassword of the shared state.
    StartOutcome StartArmedKind();
    // Processes the rows one after the other; shownFolder is read again for every
    // row, as the folder shown in the window may change during the run.
    void StartFolderRun(const QList<FileRow>& rows, std::function<QString()> shownFolder);
    // Stops a run after the file in hand; a running worker finishes.
    void Cancel();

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
    void Progress(int percent);
    void CountersChanged(int lockNo, int unlockNo);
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

    void OnWorkerEnded(WorkerInputs inputs, WorkerResult result);
    void WipeSourceThenFinish(const WorkerInputs& inputs, const WorkerResult& result, std::uint16_t kind);
    void FinishEndHandling(const WorkerInputs& inputs, const WorkerResult& result, std::uint16_t kind,
        const QString& wipeFailure);
    void EndHandling(const WorkerInputs& inputs, const WorkerResult& result, std::uint16_t kind);
    QString EndText(std::uint16_t kind, const QString& source) const;
    void NextRow();
    void FinishRun();
    WorkerJob JobFor(std::uint16_t kind) const;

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
};

} // namespace vantry::core

Q_DECLARE_METATYPE(vantry::core::FolderRunReport)
