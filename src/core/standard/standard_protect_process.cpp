/*
 * Runs one encryption on the worker side. Execute creates its own cipher and hash from the stored
 * ids, calls EncryptStandardFile, and records the start time, end time and success. Job wraps this
 * in a callable that captures only the two ids and builds a new worker on each call.
 */
#include "standard_protect_process.h"

#include "standard_algorithm_pair.h"
#include "standard_file_routines.h"

namespace vantry::core {

WorkerResult TStandardProtectProcess::Execute(WorkerInputs inputs, const ProgressSink& progress)
{
    ProcessStart = QDateTime::currentDateTime();
    WorkerResult result;
    try {
        const StandardAlgorithmPair algorithms = StandardAlgorithmPair::Create(cipherId_, hashId_);
        result = EncryptStandardFile(inputs.sourcePath, inputs.targetPath, *algorithms.cipher,
            *algorithms.hash, inputs.password, progress, nullptr, inputs.control);
    } catch (const std::exception& error) {
        result = WorkerResult::Failure(QString::fromStdString(error.what()));
    }
    // The end time and result are recorded on failure as well as on success.
    ProcessEnd = QDateTime::currentDateTime();
    ProcessResult = result.ok;
    return result;
}

WorkerJob TStandardProtectProcess::Job(int cipherId, int hashId)
{
    return [cipherId, hashId](const WorkerInputs& inputs, const ProgressSink& progress) {
        TStandardProtectProcess worker(cipherId, hashId);
        return worker.Execute(inputs, progress);
    };
}

} // namespace vantry::core
