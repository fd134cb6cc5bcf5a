/*
 * Prints a folder run's failure reasons and summary to standard error and maps the counts to an
 * exit status.
 */
#include "run_summary.h"

#include "crypt_tool.h"
#include "tool_output.h"

namespace vantry::cli {

namespace {
QString Files(int count)
{
    return count == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(count);
}
} // namespace

int ReportFolderRun(const core::FolderRunReport& report, bool quiet)
{
    // The engine keeps the first reasons; the count tells the rest.
    for (const QString& reason : report.failures)
        Complain(reason);
    // failures may hold fewer reasons than failed counts: failed 12 with 10 reasons adds "and 2
    // files more failed".
    const int untold = report.failed - int(report.failures.size());
    if (untold > 0)
        Complain(QStringLiteral("and %1 more failed").arg(Files(untold)));
    // Any failure with zero files done gives failure; with some done, it gives partial.
    const int status
        = report.failed == 0 ? kExitSuccess : (report.processed == 0 ? kExitFailure : kExitPartial);
    if (!quiet || status != kExitSuccess)
        Complain(QStringLiteral("%1 done, %2 failed").arg(Files(report.processed)).arg(report.failed));
    return status;
}

} // namespace vantry::cli
