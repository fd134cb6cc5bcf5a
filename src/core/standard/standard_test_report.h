#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace vantry::core {

// An elapsed time as "hh:mm:ss.zzz" followed by " ms"; hours beyond 99 keep all
// their digits.
QString ElapsedText(std::int64_t milliseconds);

// The seven lines the test bench appends after a run: execution time, source size
// and hash, target size and hash. Sizes are -1 for a missing file; fileHash gives
// the hash text of a path.
QStringList StandardTestReport(std::int64_t elapsedMilliseconds, const QString& sourceFile,
    const QString& targetFile, const std::function<QString(const QString&)>& fileHash);

} // namespace vantry::core
