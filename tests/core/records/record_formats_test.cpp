#include "core/records/record_formats.h"

#include <gtest/gtest.h>

using namespace vantry::core;

namespace {

TEST(RecordFormatsTest, ListKey)
{
    const struct {
        QString user;
        QString key;
    } cases[] = {
        { "", "" },
        { "AB-CD EF", "AB&CD#EF" },
        { "0123456789ABCDEF-rest", "0123456789ABCDEF" },
        { "  --", "##&&" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ListKey(c.user), c.key) << c.user.toStdString();
}

TEST(RecordFormatsTest, TimesOfDay)
{
    const QDate day(2023, 12, 31);
    EXPECT_EQ(TimeWithMs(QDateTime(day, QTime(7, 5, 3, 9))), "07:05:03.009 ms");
    EXPECT_EQ(TimeWithMs(QDateTime()), "00:00:00.000 ms");
    EXPECT_EQ(FileDateText(QDateTime(day, QTime(7, 5, 3, 9))), "31.12.2023  07:05:03.009 ms");
    EXPECT_EQ(ShortDate(day), "31.12.2023");
    // A start never stamped counts from day zero: only the end's time of day shows.
    EXPECT_EQ(DurationAsTimeOfDay(QDateTime(), QDateTime(day, QTime(13, 0))), "13:00:00.000 ms");
}

TEST(RecordFormatsTest, StoredDateTimes)
{
    const QDateTime moment(QDate(2024, 2, 29), QTime(23, 59, 58, 7));
    EXPECT_EQ(ToStoredDateTime(moment), "2024-02-29T23:59:58.007");
    EXPECT_EQ(FromStoredDateTime(ToStoredDateTime(moment)), moment);
    for (const char* bad :
        { "", "2024-02-29", "2024-02-30T00:00:00.000", "2024-02-29T23:59:58.007Z", "yesterday" })
        EXPECT_FALSE(FromStoredDateTime(bad).isValid()) << bad;
}

} // namespace
