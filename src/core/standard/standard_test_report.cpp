/*
 * Formats a run's elapsed time and builds the report lines that follow a run. StandardTestReport
 * puts ElapsedText's text first, then each file's size from FileSize64 and its hash from the
 * caller's fileHash callback, with blank strings as separators.
 */
#include "standard_test_report.h"

#include "core/util/file_utils.h"

namespace vantry::core {

QString ElapsedText(std::int64_t milliseconds)
{
    if (milliseconds < 0)
        milliseconds = 0;
    const std::int64_t hours = milliseconds / 3600000;
    // Example: 3723456 ms gives hours 1, minutes 62 % 60 = 2, seconds 3723 % 60 = 3 and rest 456,
    // so the text is "01:02:03.456 ms".
    const std::int64_t minutes = milliseconds / 60000 % 60;
    const std::int64_t seconds = milliseconds / 1000 % 60;
    const std::int64_t rest = milliseconds % 1000;
    return QStringLiteral("%1:%2:%3.%4 ms")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'))
        .arg(rest, 3, 10, QLatin1Char('0'));
}

QStringList StandardTestReport(std::int64_t elapsedMilliseconds, const QString& sourceFile,
    const QString& targetFile, const std::function<QString(const QString&)>& fileHash)
{
    // The elements of a braced list are evaluated in order, so fileHash runs on the source before
    // the target.
    return {
        QStringLiteral("Execution time:\t\t") + ElapsedText(elapsedMilliseconds),
        QString(),
        QStringLiteral("Source file size:\t\t") + QString::number(FileSize64(sourceFile))
            + QStringLiteral(" Bytes"),
        QStringLiteral("Source file hash:\t\t") + fileHash(sourceFile),
        QString(),
        QStringLiteral("Target file size:\t\t") + QString::number(FileSize64(targetFile))
            + QStringLiteral(" Bytes"),
        QStringLiteral("Target file hash:\t\t") + fileHash(targetFile),
    };
}

} // namespace vantry::core
