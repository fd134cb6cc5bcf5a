/*
 * Checks the text formats that records use. It covers keys made from user ids, times of day with
 * milliseconds, the stored ISO date-time with its strict parser, WallClock values (year, month,
 * day and milliseconds of the day), and long dates that follow the default QLocale. The local
 * wall-clock test switches the process time zone through TimeZoneScope and compares LocalWallClock
 * with Qt's own local time in each zone. The locale test sets the default locale and puts the C
 * locale back at its end.
 */
#include "core/records/record_formats.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>

using namespace vantry::core;

namespace {

// A hyphen becomes '&' and a space '#', and the key is cut to 16 characters. So "  --" gives
// "##&&", and "AB-CD EF" gives "AB&CD#EF".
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

// A null QDateTime prints as midnight. FileDateText puts two spaces between the date and the time.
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

// The stored form has milliseconds and no zone. Parsing rejects a date alone, a day that does not
// exist, a trailing zone mark and free text.
TEST(RecordFormatsTest, StoredDateTimes)
{
    const QDateTime moment(QDate(2024, 2, 29), QTime(23, 59, 58, 7));
    EXPECT_EQ(ToStoredDateTime(moment), "2024-02-29T23:59:58.007");
    EXPECT_EQ(FromStoredDateTime(ToStoredDateTime(moment)), moment);
    for (const char* bad :
        { "", "2024-02-29", "2024-02-30T00:00:00.000", "2024-02-29T23:59:58.007Z", "yesterday" })
        EXPECT_FALSE(FromStoredDateTime(bad).isValid()) << bad;
}

// 3723004 ms is 1 h + 2 min + 3 s + 4 ms, giving 01:02:03.004. 86399999 is the last millisecond of
// a day. Year 5 is padded to four digits.
TEST(RecordFormatsTest, StoredDateTimesOfWallClocks)
{
    const struct {
        WallClock clock;
        const char* text;
    } cases[] = {
        { { 2024, 2, 29, 86399999 }, "2024-02-29T23:59:59.999" },
        { { 5, 1, 2, 3723004 }, "0005-01-02T01:02:03.004" },
        { { 9999, 12, 31, 0 }, "9999-12-31T00:00:00.000" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToStoredDateTime(c.clock), c.text);
        const QDateTime moment(c.clock.Date(), QTime::fromMSecsSinceStartOfDay(c.clock.msOfDay));
        EXPECT_EQ(ToStoredDateTime(moment), moment.toString("yyyy-MM-ddTHH:mm:ss.zzz"));
    }
    // For a five-digit year the expected text is whatever Qt's own format gives, not a fixed
    // string.
    EXPECT_EQ(ToStoredDateTime(WallClock { 12345, 6, 7, 0 }),
        QDateTime(QDate(12345, 6, 7), QTime(0, 0)).toString("yyyy-MM-ddTHH:mm:ss.zzz"));
    // A null QDateTime gives a null string, not just an empty one.
    EXPECT_TRUE(ToStoredDateTime(QDateTime()).isNull());
}

// Sets the TZ variable while it lives, and puts back what was there.
class TimeZoneScope {
public:
    // Keeps the old TZ only if one was set. tzset makes the C library read the new zone at once.
    explicit TimeZoneScope(const char* zone)
    {
        if (const char* old = std::getenv("TZ"))
            old_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    // Puts back the saved TZ, or removes the variable when there was none before. Then the C
    // library reads it again.
    ~TimeZoneScope()
    {
        if (old_)
            ::setenv("TZ", old_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    // Empty when TZ was unset, so the destructor unsets it rather than setting an empty zone.
    std::optional<std::string> old_;
};

// The zones include offsets that are not whole hours, and the moments include both summer-time
// changes, a time before 1970 and the very end of year 9999. In each case the date, the time of
// day and the stored text must match Qt's local time exactly.
TEST(RecordFormatsTest, LocalWallClocksAreWhatQtShows)
{
    for (const char* zone : { "UTC", "Europe/Berlin", "America/St_Johns", "Australia/Lord_Howe" }) {
        const TimeZoneScope scope(zone);
        const qint64 moments[] = {
            0,
            1711846799999, // 31.03.2024 00:59:59.999 UTC, just before summer time in Berlin
            1711846800000,
            1729990800123, // the hour that comes twice in Berlin
            1729994400456,
            -86400001, // before 1970
            253402300799999, // the last millisecond of 9999 in UTC
        };
        for (const qint64 ms : moments) {
            const QDateTime moment = QDateTime::fromMSecsSinceEpoch(ms);
            const WallClock clock = LocalWallClock(ms);
            EXPECT_EQ(clock.Date(), moment.date()) << zone << " " << ms;
            EXPECT_EQ(clock.msOfDay, moment.time().msecsSinceStartOfDay()) << zone << " " << ms;
            EXPECT_EQ(ToStoredDateTime(clock), ToStoredDateTime(moment)) << zone << " " << ms;
        }
    }
}

// LongDate uses the month name of the default locale. The C locale is set again at the end so that
// tests run after this one see English names.
TEST(RecordFormatsTest, LongDatesFollowTheLocale)
{
    const QDate day(2024, 3, 5);
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(LongDate(day), "05 March 2024");
    EXPECT_EQ(LongDate(day.addDays(1)), "06 March 2024");
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(LongDate(day), QStringLiteral("05 M\u00e4rz 2024"));
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(LongDate(day), "05 March 2024");
}

} // namespace
