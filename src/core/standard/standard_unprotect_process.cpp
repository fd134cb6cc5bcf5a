/*
 * Runs one decryption of a standard-cipher file. Execute builds the cipher and hash pair from the
 * stored ids, passes paths, password, progress and control to DecryptStandardFile, and stores
 * success in ProcessResult; Job wraps it as an engine job.
 */
#include "standard_unprotect_process.h"

#include "standard_algorithm_pair.h"
#include "standard_file_routines.h"

namespace vantry::core {

WorkerResult TStandardUnprotectProcess::Execute(WorkerInputs inputs, const ProgressSink& progress)
{
    WorkerResult result;
    try {
        // A std::exception from creating the algorithms or from decrypting becomes a failure
        // result carrying its message instead of leaving the worker.
        const StandardAlgorithmPair algorithms = StandardAlgorithmPair::Create(cipherId_, hashId_);
        result = DecryptStandardFile(inputs.sourcePath, inputs.targetPath, *algorithms.cipher,
            *algorithms.hash, inputs.password, progress, inputs.control);
    } catch (const std::exception& error) {
        result = WorkerResult::Failure(QString::fromStdString(error.what()));
    }
    ProcessResult = result.ok;
    return result;
}

WorkerJob TStandardUnprotectProcess::Job(int cipherId, int hashId)
{
    return [cipherId, hashId](const WorkerInputs& inputs, const ProgressSink& progress) {
        // Each call of the job makes its own worker, so runs share only the captured ids.
        TStandardUnprotectProcess worker(cipherId, hashId);
        return worker.Execute(inputs, progress);
    };
}

} // namespace vantry::core
