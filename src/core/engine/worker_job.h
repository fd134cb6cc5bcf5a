#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <stdexcept>

namespace vantry::core {

// Asked by a transform between stretches of its file; true means stop at once and
// leave nothing behind.
using CancelCheck = std::function<bool()>;

// How a transform is steered while it runs.
struct TransformControl {
    CancelCheck cancelled; // none: the transform runs to its end
    // The result is put in place without waiting for the disk. Whoever asks for this
    // flushes it (FlushToDisk) before relying on it: before wiping its source, and at
    // the end of a run at the latest.
    bool deferFlush = false;

    bool Cancelled() const { return cancelled && cancelled(); }
};

// Thrown inside a transform when its CancelCheck says stop; the transform turns it
// into WorkerResult::Cancelled after its partial result is gone.
class TransformCancelled : public std::runtime_error {
public:
    TransformCancelled()
        : std::runtime_error("cancelled")
    {
    }
};

// What a worker needs, copied from the shared state when it starts, so later
// changes on the window cannot reach a running worker.
struct WorkerInputs {
    std::uint16_t kind = 0;
    QString sourcePath;
    QString targetPath;
    QString password; // a secret: never logged
    QString keyFilePath;
    TransformControl control;
};

// How a worker ended. A failure names the file and the reason.
struct WorkerResult {
    bool ok = false;
    QString error;
    // Bytes the worker wrote to the target; the source is wiped only when the
    // target on disk has exactly this size.
    std::int64_t bytesWritten = -1;
    bool cancelled = false; // stopped from outside; nothing was written

    static WorkerResult Success(std::int64_t written) { return { true, {}, written, false }; }
    static WorkerResult Failure(const QString& error) { return { false, error, -1, false }; }
    static WorkerResult Cancelled(const QString& target)
    {
        return { false,
            QStringLiteral("Cancelled before \"%1\" was complete; nothing was written.").arg(target), -1,
            true };
    }
};

// Called on the worker's thread with a percentage whenever it changes.
using ProgressSink = std::function<void(int percent)>;

// One worker's job, run on the worker thread.
using WorkerJob = std::function<WorkerResult(const WorkerInputs& inputs, const ProgressSink& progress)>;

} // namespace vantry::core
