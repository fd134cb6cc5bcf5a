#pragma once

#include <QByteArray>
#include <QString>

namespace vantry::core {

// Writes the whole content to a temporary file in the target's folder, flushes it
// to disk and renames it over the target, so the target is either the old file or
// the complete new one. Throws std::runtime_error naming the path and the reason.
void WriteFileAtomically(const QString& path, const QByteArray& content);

} // namespace vantry::core
