#pragma once

#include <QDateTime>
#include <QString>

namespace vantry::core {

// Text forms of times and dates used in the records.

// A moment as the local wall clock shows it.
struct WallClock {
    int year = 0;
    int month = 0;
    int day = 0;
    int msOfDay = 0;

    QDate Date() const { return QDate(year, month, day); }
};

// Reads the system's time zone again, as converting with QDateTime would, at most
// once a second; the conversions below use the zone as last read.
void ReloadTimeZone();

// The local wall-clock time of a moment given in ms since 1970-01-01 UTC.
WallClock LocalWallClock(qint64 msSinceEpoch);

// "hh:mm:ss.zzz ms" of the time of day; an invalid value gives "00:00:00.000 ms".
QString TimeWithMs(const QDateTime& moment);

// end - start as a time of day, "hh:mm:ss.zzz ms": whole days are dropped and a
// negative difference shows its magnitude. Invalid values count as midnight of
// day zero (30.12.1899).
QString DurationAsTimeOfDay(const QDateTime& start, const QDateTime& end);

// "dd mmmm yyyy": day, full month name of the user's locale, year.
QString LongDate(const QDate& date);

// "dd.mm.yyyy".
QString ShortDate(const QDate& date);

// "dd.mm.yyyy  hh:mm:ss.zzz ms" (two spaces), the file list's file date.
QString FileDateText(const QDateTime& moment);

// The stored form of a date-time field, "yyyy-MM-ddTHH:mm:ss.zzz", and back;
// FromStoredDateTime gives an invalid value for text in any other form.
QString ToStoredDateTime(const QDateTime& moment);
QString ToStoredDateTime(const WallClock& moment);
QDateTime FromStoredDateTime(const QString& text);

// The protected lists' key: the first 16 characters of the user identifier with
// every space made "#" and every "-" made "&".
QString ListKey(const QString& userId);

} // namespace vantry::core
