#pragma once

#include "record_tables.h"

#include <QVariant>

namespace vantry::core {

class SqliteStatement;

// Binds a value to a field of the given definition: an invalid QVariant or a null
// text as NULL, texts cut to the field's width, date-times in their stored form.
void BindFieldValue(SqliteStatement& statement, int parameter, const FieldDef& field, const QVariant& value);

// Reads a column stored for the given field: NULL as an invalid QVariant, integers
// as qint64, texts as QString, date-times as QDateTime.
QVariant ReadFieldValue(const SqliteStatement& statement, int column, const FieldDef& field);

} // namespace vantry::core
