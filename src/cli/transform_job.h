#pragma once

#include "core/engine/worker_job.h"
#include "core/standard/standard_cipher_settings.h"

#include <QString>

#include <cstdint>

namespace vantry::cli {

// One encrypt or decrypt command, settled: the process kind of its method and
// direction, and the secret that kind needs.
struct TransformJob {
    std::uint16_t kind = 0;
    const core::StandardCipherSettings* standard = nullptr; // the chosen pair, standard kinds only
    QString password; // a secret: never printed
    QString keyFile;
    bool quiet = false;

    bool Encrypts() const;
};

// One file through the core's transform of the job's kind, the one the window's
// worker runs for it: the result is whole or absent.
core::WorkerResult TransformFile(const TransformJob& job, const QString& source, const QString& target,
    const core::ProgressSink& progress);

} // namespace vantry::cli
