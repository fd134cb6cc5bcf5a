/*
 * Formats progress as text: the bytes done of the total, then the rate and time left once a second
 * has passed, plus helpers for sizes, times and file counts. Start records the total and start
 * moment that Text measures against.
 */
#include "progress_meter.h"

#include <algorithm>
#include <cmath>

namespace vantry::core {

void ProgressMeter::Start(std::int64_t totalBytes, std::int64_t nowMs)
{
    total_ = std::max<std::int64_t>(0, totalBytes);
    startMs_ = nowMs;
}

QString ProgressMeter::Text(int percent, std::int64_t nowMs) const
{
    percent = std::clamp(percent, 0, 100);
    // Done bytes are estimated from the percent, e.g. 25% of 4096 gives 1024.
    const double done = double(total_) * percent / 100.0;
    QString text = Bytes(done) + QStringLiteral(" of ") + Bytes(double(total_));
    const double seconds = double(nowMs - startMs_) / 1000.0;
    if (seconds < 1.0 || percent < 1)
        return text;
    const double rate = done / seconds;
    text += QStringLiteral(", ") + Bytes(rate) + QStringLiteral("/s");
    if (percent < 100 && rate > 0)
        text += QStringLiteral(", ") + TimeLeft((double(total_) - done) / rate);
    return text;
}

QString ProgressMeter::Bytes(double bytes)
{
    static const char* const units[] = { "bytes", "KiB", "MiB", "GiB", "TiB" };
    int unit = 0;
    // Divides by 1024 up to TiB; e.g. 1536 bytes becomes 1.5 KiB.
    while (bytes >= 1024.0 && unit < 4) {
        bytes /= 1024.0;
        ++unit;
    }
    if (unit == 0)
        return QStringLiteral("%1 bytes").arg(std::llround(bytes));
    return QStringLiteral("%1 %2").arg(bytes, 0, 'f', 1).arg(QLatin1String(units[unit]));
}

QString ProgressMeter::TimeLeft(double seconds)
{
    // Rounds up to whole seconds, e.g. 59.2 becomes 60, which shows as 1 min 00 s left.
    const long long whole = std::max(0LL, std::llround(std::ceil(seconds)));
    if (whole < 60)
        return QStringLiteral("%1 s left").arg(whole);
    if (whole < 3600)
        return QStringLiteral("%1 min %2 s left").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1 h %2 min left")
        .arg(whole / 3600)
        .arg((whole % 3600) / 60, 2, 10, QLatin1Char('0'));
}

QString ProgressMeter::Files(int done, int total)
{
    // Left never goes below zero, even if done exceeds total.
    return QStringLiteral("Files: %1 done, %2 left").arg(done).arg(std::max(0, total - done));
}

} // namespace vantry::core
