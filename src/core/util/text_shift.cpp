/*
 * Shifts each code unit of a text by a unit of a repeating key.
 */
#include "text_shift.h"

namespace vantry::core {

QString ShiftText(const QString& text, const QString& key, ShiftDirection direction)
{
    const qsizetype m = key.size();
    if (m == 0)
        return text;
    QString result = text;
    for (qsizetype i = 1; i <= result.size(); ++i) {
        const char16_t k = key[i % m].unicode(); // key index (i mod m) + 1, from 1
        const char16_t s = result[i - 1].unicode();
        // The cast wraps modulo 65536, so Backward with the same key undoes Forward.
        result[i - 1] = QChar(static_cast<char16_t>(direction == ShiftDirection::Forward ? s + k : s - k));
    }
    return result;
}

} // namespace vantry::core
