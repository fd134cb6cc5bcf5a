#include "record_formats.h"

#include <QLocale>
#include <QRegularExpression>

#include <cstdlib>

namespace vantry::core {

namespace {

constexpr qint64 MsPerDay = 24LL * 60 * 60 * 1000;

// Milliseconds since midnight of 30.12.1899 in local wall-clock terms, like a
// date-time value of the desktop the records come from.
qint64 WallClockMs(const QDateTime& moment)
{
    if (!moment.isValid())
        return 0;
    static const qint64 dayZero = QDate(1899, 12, 30).toJulianDay();
    return (moment.date().toJulianDay() - dayZero) * MsPerDay + moment.time().msecsSinceStartOfDay();
}

QString TimeOfDayText(qint64 ms)
{
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)).toString(QStringLiteral("hh:mm:ss.zzz"))
        + QStringLiteral(" ms");
}

} // namespace

QString TimeWithMs(const QDateTime& moment)
{
    return TimeOfDayText(moment.isValid() ? moment.time().msecsSinceStartOfDay() : 0);
}

QString DurationAsTimeOfDay(const QDateTime& start, const QDateTime& end)
{
    const qint64 difference = WallClockMs(end) - WallClockMs(start);
    return TimeOfDayText(std::llabs(difference) % MsPerDay);
}

QString LongDate(const QDate& date)
{
    return QLocale().toString(date, QStringLiteral("dd MMMM yyyy"));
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
    return moment.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QDateTime FromStoredDateTime(const QString& text)
{
    static const QRegularExpression form(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}$"));
    if (!form.match(text).hasMatch())
        return QDateTime();
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QString ListKey(const QString& userId)
{
    QString key = userId.left(16);
    key.replace(QLatin1Char(' '), QLatin1Char('#'));
    key.replace(QLatin1Char('-'), QLatin1Char('&'));
    return key;
}

} // namespace vantry::core
