/*
 * Builds one debug memo line from a moment and a text, giving the date and then the time down to
 * milliseconds.
 */
#include "debug_line.h"

namespace vantry::core {

QString DebugLineText(const QDateTime& moment, const QString& text)
{
    return QStringLiteral("Date: ") + moment.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('\t') +
           QStringLiteral("Time: ") + moment.toString(QStringLiteral("hh:mm:ss.zzz")) + QStringLiteral(" ms") +
           QLatin1Char('\t') + text;
}

} // namespace vantry::core
