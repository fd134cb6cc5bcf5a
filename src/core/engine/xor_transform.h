#pragma once

#include "worker_job.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace vantry::core {

// The password combination: byte k of the file exclusive-or the low byte of code
// unit (k mod L) of the password. Encrypting and decrypting are the same
// transform; they differ only in when progress is reported: after every whole
// password block when encrypting, after every byte when decrypting. The target is
// written beside itself and renamed into place only when complete. An empty
// password is refused.
//
// Both transforms ask control.cancelled after every stretch of the file and
// before putting the result in place; when it says stop they leave no partial
// result, an earlier target as it was, and end WorkerResult::Cancelled.
enum class PasswordDirection { Encrypt, Decrypt };
WorkerResult PasswordTransform(const QString& source, const QString& target, const QString& password,
    PasswordDirection direction, const ProgressSink& progress, const TransformControl& control = {});

// The key-file combination: byte k of the file exclusive-or byte (k mod K) of the
// key file. An empty source or an empty key file gives no target.
WorkerResult KeyFileTransform(const QString& source, const QString& target, const QString& keyFile,
    const TransformControl& control = {});

// The percentage shown after `done` of `total` bytes: taken to the nearest
// integer, halves to the even neighbour.
int ProgressPercent(std::uint64_t done, std::uint64_t total);

} // namespace vantry::core
