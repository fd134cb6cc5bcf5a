/*
 * Converts moments between QDateTime, a local wall-clock split into date and milliseconds of day,
 * and the fixed texts the records show and store. Fixed-width digits are written by hand into
 * small UTF-16 buffers, and the stored date-time and time-of-day texts share that writer.
 * LocalWallClock asks the C library for the zone as ReloadTimeZone last read it. Long dates are
 * cached per thread.
 */
#include "record_formats.h"

#include <QLocale>
#include <QRegularExpression>

#include <chrono>
#include <cstdlib>
#include <ctime>

namespace vantry::core {

namespace {

constexpr qint64 MsPerDay = 24LL * 60 * 60 * 1000;

// Milliseconds since midnight of 30.12.1899 in local wall-clock terms, like a
// date-time value of the desktop the records come from.
qint64 WallClockMs(const QDateTime& moment)
{
    // An invalid moment counts as 0, that is, midnight of 30.12.1899.
    if (!moment.isValid())
        return 0;
    static const qint64 dayZero = QDate(1899, 12, 30).toJulianDay();
    // Whole days times a day's ms, plus the ms of day. For example, 31.12.1899 12:00 gives 1 *
    // 86400000 + 43200000 = 129600000.
    return (moment.date().toJulianDay() - dayZero) * MsPerDay + moment.time().msecsSinceStartOfDay();
}

// Writes value as exactly `digits` decimal digits; value fits them.
char16_t* PutDigits(char16_t* out, int value, int digits)
{
    // Digits are filled from the right with zero padding, so 7 with 2 digits writes "07". A value
    // with more digits loses its high ones.
    for (int i = digits - 1; i >= 0; --i, value /= 10)
        out[i] = static_cast<char16_t>(u'0' + value % 10);
    return out + digits;
}

// "hh:mm:ss.zzz" of a time of day in [0, MsPerDay), written by hand: the same
// digits QTime::toString gives, without its format parser.
char16_t* PutTimeOfDay(char16_t* out, int ms)
{
    // Hours are not reduced mod 24, which is why ms must stay below one day. For example, 3723004
    // ms gives 01:02:03.004.
    out = PutDigits(out, ms / 3600000, 2);
    *out++ = u':';
    out = PutDigits(out, ms / 60000 % 60, 2);
    *out++ = u':';
    out = PutDigits(out, ms / 1000 % 60, 2);
    *out++ = u'.';
    return PutDigits(out, ms % 1000, 3);
}

QString TimeOfDayText(qint64 ms)
{
    // The 12 time characters plus " ms" make 15, which fits in 16.
    char16_t text[16];
    char16_t* end = PutTimeOfDay(text, static_cast<int>(ms));
    *end++ = u' ';
    *end++ = u'm';
    *end++ = u's';
    return QString(reinterpret_cast<const QChar*>(text), end - text);
}

} // namespace

void ReloadTimeZone()
{
    thread_local std::chrono::steady_clock::time_point lastRead;
    const auto now = std::chrono::steady_clock::now();
    // A default time_point marks the first call on this thread, which always reads the zone.
    if (lastRead == std::chrono::steady_clock::time_point() || now - lastRead >= std::chrono::seconds(1)) {
        ::tzset(); // looks at the zone file each time
        lastRead = now;
    }
}

WallClock LocalWallClock(qint64 msSinceEpoch)
{
    // Before 1970 and far ahead Qt has rules of its own; between, both ask the C library.
    constexpr qint64 LastMs = 253402300799999LL; // 31.12.9999 23:59:59.999 UTC
    // The C library is used only from the epoch to the end of year 9999. Outside that range, when
    // localtime_r fails, or when it reports tm_sec 60, Qt's conversion is used instead.
    if (msSinceEpoch >= 0 && msSinceEpoch <= LastMs) {
        const auto seconds = static_cast<std::time_t>(msSinceEpoch / 1000);
        std::tm local {};
        if (::localtime_r(&seconds, &local) && local.tm_sec < 60) {
            // For example, 10:30:15 local with ms ending in 250 gives ((10*60+30)*60+15)*1000+250
            // = 37815250.
            const int ms = ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000
                + static_cast<int>(msSinceEpoch % 1000);
            return { local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, ms };
        }
    }
    const QDateTime moment = QDateTime::fromMSecsSinceEpoch(msSinceEpoch);
    int year = 0;
    int month = 0;
    int day = 0;
    moment.date().getDate(&year, &month, &day);
    return { year, month, day, moment.time().msecsSinceStartOfDay() };
}

QString TimeWithMs(const QDateTime& moment)
{
    return TimeOfDayText(moment.isValid() ? moment.time().msecsSinceStartOfDay() : 0);
}

QString DurationAsTimeOfDay(const QDateTime& start, const QDateTime& end)
{
    const qint64 difference = WallClockMs(end) - WallClockMs(start);
    // The absolute difference is taken modulo a day, so 25 hours apart and -1 hour both show
    // 01:00:00.000 ms.
    return TimeOfDayText(std::llabs(difference) % MsPerDay);
}

QString LongDate(const QDate& date)
{
    // Formatting with month names is dear and the day seldom changes.
    thread_local QDate lastDate;
    thread_local QLocale lastLocale;
    thread_local QString lastText;
    const QLocale locale;
    // The default locale is read on every call, so changing it refreshes the cache. isNull covers
    // the first call, when a null date would equal the default lastDate.
    if (date != lastDate || locale != lastLocale || lastText.isNull()) {
        lastText = locale.toString(date, QStringLiteral("dd MMMM yyyy"));
        lastDate = date;
        lastLocale = locale;
    }
    return lastText;
}

QString ShortDate(const QDate& date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString FileDateText(const QDateTime& moment)
{
    return ShortDate(moment.date()) + QStringLiteral("  ") + TimeWithMs(moment);
}

QString ToStoredDateTime(const QDateTime& moment)
{
    if (!moment.isValid())
        return QString();
    WallClock clock;
    moment.date().getDate(&clock.year, &clock.month, &clock.day);
    clock.msOfDay = moment.time().msecsSinceStartOfDay();
    return ToStoredDateTime(clock);
}

QString ToStoredDateTime(const WallClock& moment)
{
    // Years outside 1..9999 or a time outside one day do not fit the four-digit writer, so Qt
    // formats them.
    if (moment.year < 1 || moment.year > 9999 || moment.msOfDay < 0 || moment.msOfDay >= MsPerDay) {
        const QDateTime whole(moment.Date(), QTime::fromMSecsSinceStartOfDay(moment.msOfDay));
        return whole.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    }
    // 23 characters: 10 for the date, 1 for "T" and 12 for the time.
    char16_t text[23];
    char16_t* out = PutDigits(text, moment.year, 4);
    *out++ = u'-';
    out = PutDigits(out, moment.month, 2);
    *out++ = u'-';
    out = PutDigits(out, moment.day, 2);
    *out++ = u'T';
    out = PutTimeOfDay(out, moment.msOfDay);
    return QString(reinterpret_cast<const QChar*>(text), out - text);
}

QDateTime FromStoredDateTime(const QString& text)
{
    static const QRegularExpression form(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}$"));
    // The pattern demands every field's full width, for example rejecting a single-digit month,
    // before Qt parses the values.
    if (!form.match(text).hasMatch())
        return QDateTime();
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QString ListKey(const QString& userId)
{
    // For example, "ab cd-ef" becomes "ab#cd&ef". Only 16 characters are kept, so identifiers that
    // share them give the same key.
    QString key = userId.left(16);
    key.replace(QLatin1Char(' '), QLatin1Char('#'));
    key.replace(QLatin1Char('-'), QLatin1Char('&'));
    return key;
}

} // namespace vantry::core
