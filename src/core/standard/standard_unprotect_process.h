#pragma once

#include "core/engine/worker_job.h"

namespace vantry::core {

// The decrypting worker of the standard-cipher method (kind 2): runs the decrypt
// routine over its inputs on the worker thread with objects of its own of the
// chosen cipher and hash classes; it stops inside the file when its inputs'
// control says so.
class TStandardUnprotectProcess {
public:
    TStandardUnprotectProcess(int cipherId, int hashId)
        : cipherId_(cipherId)
        , hashId_(hashId)
    {
    }

    // How far it is goes to `progress` (none: not told).
    WorkerResult Execute(WorkerInputs inputs, const ProgressSink& progress = {});

    bool ProcessResult = false;

    // The worker as a job for the process engine.
    static WorkerJob Job(int cipherId, int hashId);

private:
    int cipherId_;
    int hashId_;
};

} // namespace vantry::core
