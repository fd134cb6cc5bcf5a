/*
 * Reads a stored column back by the field's declared kind rather than by what SQLite holds, so all
 * three integer kinds come back as qint64.
 */
#include "record_values.h"
#include "record_formats.h"
#include "sqlite_statement.h"

#include <QDateTime>

#include <sqlite3.h>

namespace vantry::core {

QVariant ReadFieldValue(const SqliteStatement& statement, int column, const FieldDef& field)
{
    const int kind = statement.ColumnType(column);
    // Checked first, so a NULL in any field, date-times included, becomes an invalid QVariant
    // rather than zero or an empty text.
    if (kind == SQLITE_NULL)
        return QVariant();
    switch (field.type) {
    case FieldType::Integer:
    case FieldType::LargeInteger:
    case FieldType::LongWord:
        return QVariant::fromValue<qint64>(statement.ColumnInt64(column));
    case FieldType::WideString:
        return statement.ColumnText(column);
    case FieldType::DateTime:
        return FromStoredDateTime(statement.ColumnText(column));
    }
    return QVariant();
}

} // namespace vantry::core
