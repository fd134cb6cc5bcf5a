/*
 * Sends one file to the core transform for the job's process kind. Standard kinds need
 * job.standard set, since its cipher and hash are dereferenced without a check. Both password
 * kinds share one transform told the direction, while the key-file kinds take the key file and
 * report no progress. Any other kind yields a failure result naming the kind.
 */
#include "transform_job.h"

#include "core/engine/process_state.h"
#include "core/engine/xor_transform.h"
#include "core/standard/standard_file_routines.h"

namespace vantry::cli {

bool TransformJob::Encrypts() const
{
    return core::IsEncryptingKind(kind);
}

core::WorkerResult TransformFile(
    const TransformJob& job, const QString& source, const QString& target, const core::ProgressSink& progress)
{
    switch (job.kind) {
    case core::kStandardEncrypt:
        return core::EncryptStandardFile(
            source, target, *job.standard->Cipher(), *job.standard->Hash(), job.password, progress);
    case core::kStandardDecrypt:
        return core::DecryptStandardFile(
            source, target, *job.standard->Cipher(), *job.standard->Hash(), job.password, progress);
    case core::kPasswordEncrypt:
    case core::kPasswordDecrypt:
        return core::PasswordTransform(source, target, job.password,
            job.Encrypts() ? core::PasswordDirection::Encrypt : core::PasswordDirection::Decrypt, progress);
    case core::kKeyFileEncrypt:
    case core::kKeyFileDecrypt:
        return core::KeyFileTransform(source, target, job.keyFile);
    default:
        return core::WorkerResult::Failure(QStringLiteral("No process of kind %1.").arg(job.kind));
    }
}

} // namespace vantry::cli
