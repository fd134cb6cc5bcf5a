#include "record_values.h"
#include "record_formats.h"
#include "sqlite_statement.h"

#include <QDateTime>

#include <sqlite3.h>

namespace vantry::core {

void BindFieldValue(SqliteStatement& statement, int parameter, const FieldDef& field, const QVariant& value)
{
    const bool nullText = value.typeId() == QMetaType::QString && value.toString().isNull();
    if (!value.isValid() || value.isNull() || nullText) {
        statement.BindNull(parameter);
        return;
    }
    switch (field.type) {
    case FieldType::Integer:
    case FieldType::LargeInteger:
    case FieldType::LongWord:
        statement.BindInt64(parameter, value.toLongLong());
        return;
    case FieldType::WideString:
        statement.BindText(parameter, value.toString().left(field.width));
        return;
    case FieldType::DateTime: {
        const QDateTime moment = value.toDateTime();
        if (moment.isValid())
            statement.BindText(parameter, ToStoredDateTime(moment));
        else
            statement.BindNull(parameter);
        return;
    }
    }
}

QVariant ReadFieldValue(const SqliteStatement& statement, int column, const FieldDef& field)
{
    const int kind = statement.ColumnType(column);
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
