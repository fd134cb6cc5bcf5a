#include "sqlite_functions.h"

#include "core/util/text_shift.h"

#include <QString>
#include <QStringView>

#include <sqlite3.h>

namespace vantry::core {

namespace {

int CompareCaseInsensitive(void*, int leftBytes, const void* left, int rightBytes, const void* right)
{
    const QStringView a(static_cast<const char16_t*>(left), leftBytes / 2);
    const QStringView b(static_cast<const char16_t*>(right), rightBytes / 2);
    return a.compare(b, Qt::CaseInsensitive);
}

// A view of the argument's text, valid while the function runs.
QString TextArgument(sqlite3_value* value)
{
    const void* text = sqlite3_value_text16(value);
    if (!text)
        return QString();
    return QString::fromRawData(static_cast<const QChar*>(text), sqlite3_value_bytes16(value) / 2);
}

void ShiftTextFunction(sqlite3_context* context, int, sqlite3_value** arguments)
{
    const QString text = TextArgument(arguments[0]);
    const QString key = TextArgument(arguments[1]);
    const auto direction
        = sqlite3_value_int(arguments[2]) != 0 ? ShiftDirection::Forward : ShiftDirection::Backward;
    const QString shifted = ShiftText(text, key, direction);
    const auto bytes = static_cast<int>(shifted.size() * sizeof(char16_t));
    const void* units
        = shifted.isNull() ? static_cast<const void*>(u"") : static_cast<const void*>(shifted.utf16());
    sqlite3_result_text16(context, units, bytes, SQLITE_TRANSIENT);
}

} // namespace

bool RegisterRecordFunctions(sqlite3* db)
{
    const int collation = sqlite3_create_collation_v2(
        db, CaseInsensitiveCollation, SQLITE_UTF16_ALIGNED, nullptr, &CompareCaseInsensitive, nullptr);
    const int shift = sqlite3_create_function_v2(db, "shift_text", 3, SQLITE_UTF16 | SQLITE_DETERMINISTIC,
        nullptr, &ShiftTextFunction, nullptr, nullptr, nullptr);
    return collation == SQLITE_OK && shift == SQLITE_OK;
}

} // namespace vantry::core
