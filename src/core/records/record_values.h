#pragma once

#include "record_tables.h"

#include <QVariant>

namespace vantry::core {

class SqliteStatement;

// Reads a column stored for the given field: NULL as an invalid QVariant, integers
// as qint64, texts as QString, date-times as QDateTime.
QVariant ReadFieldValue(const SqliteStatement& statement, int column, const FieldDef& field);

} // namespace vantry::core
