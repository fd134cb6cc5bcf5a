#pragma once

#include "core/engine/worker_job.h"

#include <QDateTime>

namespace vantry::core {

// The encrypting worker of the standard-cipher method (kind 1): runs the encrypt
// routine over its inputs on the worker thread with objects of its own of the
// chosen cipher and hash classes, so that nothing it keys is shared with the
// window. It notes when it began and ended, and stops inside the file when its
// inputs' control says so.
class TStandardProtectProcess {
public:
    TStandardProtectProcess(int cipherId, int hashId)
        : cipherId_(cipherId)
        , hashId_(hashId)
    {
    }

    // How far it is goes to `progress` (none: not told).
    WorkerResult Execute(WorkerInputs inputs, const ProgressSink& progress = {});

    bool ProcessResult = false;
    QDateTime ProcessStart;
    QDateTime ProcessEnd;

    // The worker as a job for the process engine.
    static WorkerJob Job(int cipherId, int hashId);

private:
    int cipherId_;
    int hashId_;
};

} // namespace vantry::core
