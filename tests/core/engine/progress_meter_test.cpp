/*
 * Checks how ProgressMeter turns a completed percentage and a millisecond clock into text, and how
 * its static helpers format byte sizes, remaining time and file counts.
 */
#include "core/engine/progress_meter.h"

#include <gtest/gtest.h>

using vantry::core::ProgressMeter;

TEST(ProgressMeter, ReadsAsAmountRateAndTimeLeft)
{
    ProgressMeter meter;
    const std::int64_t mib = 1 << 20;
    // The run covers 100 MiB and starts at 10,000 ms, so each case's elapsed time is atMs minus
    // 10,000.
    meter.Start(100 * mib, 10'000);
    // At 25% and 15,000 ms, 25 MiB in 5 s gives 5.0 MiB/s, and 75 MiB still to go takes 15 s. At
    // 50% and 30,000 ms, 50 MiB in 20 s gives 2.5 MiB/s and 20 s left.
    const struct {
        int percent;
        std::int64_t atMs;
        const char* text;
    } cases[] = {
        { 0, 10'000, "0 bytes of 100.0 MiB" },
        { 5, 10'500, "5.0 MiB of 100.0 MiB" }, // under a second: no estimate yet
        { 25, 15'000, "25.0 MiB of 100.0 MiB, 5.0 MiB/s, 15 s left" },
        { 50, 30'000, "50.0 MiB of 100.0 MiB, 2.5 MiB/s, 20 s left" },
        { 100, 30'000, "100.0 MiB of 100.0 MiB, 5.0 MiB/s" },
        { 130, 30'000, "100.0 MiB of 100.0 MiB, 5.0 MiB/s" },
    };
    // The 130% case reads the same as 100%, so the amount is capped at the total and no time is
    // shown.
    for (const auto& c : cases)
        EXPECT_EQ(meter.Text(c.percent, c.atMs).toStdString(), c.text) << c.percent;
}

TEST(ProgressMeter, UnitsAndTimes)
{
    EXPECT_EQ(ProgressMeter::Bytes(1023).toStdString(), "1023 bytes");
    EXPECT_EQ(ProgressMeter::Bytes(1536).toStdString(), "1.5 KiB");
    EXPECT_EQ(ProgressMeter::Bytes(3.0 * (1LL << 30)).toStdString(), "3.0 GiB");
    // A fraction of a second rounds up, so 44.2 s shows as 45.
    EXPECT_EQ(ProgressMeter::TimeLeft(44.2).toStdString(), "45 s left");
    EXPECT_EQ(ProgressMeter::TimeLeft(185).toStdString(), "3 min 05 s left");
    // Above an hour, seconds are dropped: 3720 s is 1 h and 2 min.
    EXPECT_EQ(ProgressMeter::TimeLeft(3720).toStdString(), "1 h 02 min left");
    EXPECT_EQ(ProgressMeter::Files(3, 10).toStdString(), "Files: 3 done, 7 left");
    EXPECT_EQ(ProgressMeter::Files(0, 0).toStdString(), "Files: 0 done, 0 left");
}
