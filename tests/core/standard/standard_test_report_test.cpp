/*
 * Checks the text of the standard test report. ElapsedText turns milliseconds into hours, minutes,
 * seconds and milliseconds, and StandardTestReport builds seven lines from the elapsed time, both
 * file paths and a hash function passed in.
 */
#include "core/standard/standard_test_report.h"

#include "standard_test_files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vantry::core;

namespace {

TEST(TestReport, ElapsedTimesReadAsHoursMinutesSecondsAndMilliseconds)
{
    // Hours are not capped at 24: 360000000 ms is 100 hours and prints with three digits.
    const std::pair<std::int64_t, const char*> cases[] = {
        { 1500, "00:00:01.500 ms" },
        { 0, "00:00:00.000 ms" },
        { 999, "00:00:00.999 ms" },
        { 3723004, "01:02:03.004 ms" },
        { 86400000, "24:00:00.000 ms" },
        { 360000000, "100:00:00.000 ms" },
    };
    for (const auto& [ms, text] : cases)
        EXPECT_EQ(ElapsedText(ms), QLatin1String(text)) << ms;
}

TEST(TestReport, HasSevenLinesWithSizesAndHashesOfBothFiles)
{
    QTemporaryDir dir;
    const QString source
        = vantry::test::WriteFile(dir.filePath(QStringLiteral("plain")), QByteArray(1234, 'x'));
    // The target is never written, so its size line reads -1 while its hash line still calls the
    // given function.
    const QString target = dir.filePath(QStringLiteral("not written"));
    const QStringList lines = StandardTestReport(
        1500, source, target, [](const QString& path) { return QStringLiteral("hash of ") + path; });
    const QStringList expected {
        QStringLiteral("Execution time:\t\t00:00:01.500 ms"),
        QString(),
        QStringLiteral("Source file size:\t\t1234 Bytes"),
        QStringLiteral("Source file hash:\t\thash of ") + source,
        QString(),
        QStringLiteral("Target file size:\t\t-1 Bytes"),
        QStringLiteral("Target file hash:\t\thash of ") + target,
    };
    EXPECT_EQ(lines, expected);
}

} // namespace
