#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace vantry::core {

// What a worker needs, copied from the shared state when it starts, so later
// changes on the window cannot reach a running worker.
struct WorkerInputs {
    std::uint16_t kind = 0;
    QString sourcePath;
    QString targetPath;
    QString password; // a secret: never logged
    QString keyFilePath;
};

// How a worker ended. A failure names the file and the reason.
struct WorkerResult {
    bool ok = false;
    QString error;
    // Bytes the worker wrote to the target; the source is wiped only when the
    // target on disk has exactly this size.
    std::int64_t bytesWritten = -1;

    static WorkerResult Success(std::int64_t written) { return {true, {}, written}; }
    static WorkerResult Failure(const QString& error) { return {false, error, -1}; }
};

// Called on the worker's thread with a percentage whenever it changes.
using ProgressSink = std::function<void(int percent)>;

// One worker's job, run on the worker thread.
using WorkerJob = std::function<WorkerResult(const WorkerInputs& inputs, const ProgressSink& progress)>;

} // namespace vantry::core
