#pragma once

#include "core/engine/worker_job.h"
#include "crypto/fileformat/random_source.h"
#include "crypto/framework/dcp_cipher.h"
#include "crypto/framework/dcp_hash.h"

#include <QString>

namespace vantry::core {

// The standard-cipher method over files: salt, IV (block ciphers) and the
// ciphertext of the whole source, keyed by the hash of salt and password. The
// target is written beside itself and put in place only when complete, so a
// failure leaves an earlier target as it was and no partial file. The result names
// the file and the reason on failure, and on success the bytes written. The cipher
// is burnt afterwards in every case. Progress, when given, follows the source.
// control.cancelled is asked between stretches of the source and before the result
// is put in place; a stop leaves nothing and ends WorkerResult::Cancelled.

WorkerResult EncryptStandardFile(const QString& source, const QString& target, crypto::TDCP_cipher& cipher,
    crypto::TDCP_hash& hash, const QString& password, const ProgressSink& progress = {},
    crypto::RandomSource* random = nullptr, const TransformControl& control = {});

WorkerResult DecryptStandardFile(const QString& source, const QString& target, crypto::TDCP_cipher& cipher,
    crypto::TDCP_hash& hash, const QString& password, const ProgressSink& progress = {},
    const TransformControl& control = {});

} // namespace vantry::core
