#pragma once

#include "record_tables.h"

#include <QString>

namespace vantry::core {

class SqliteConnection;
class SqliteStatement;

// The checks a list file passes before its rows are used: the file comes from
// outside. Each throws RecordFileError naming the file and what is wrong with it.

// `path` in double quotes, for messages.
QString QuotedPath(const QString& path);

// Every page of the database `schema` of the connection is sound.
void CheckListIntegrity(SqliteConnection& connection, const QString& schema, const QString& path);

// The database `schema` holds the table with exactly the fields of the
// definition, in order, with their declared types, and nothing hidden.
void CheckListSchema(
    SqliteConnection& connection, const QString& schema, const TableDef& table, const QString& path);

enum class StoredValue {
    Fits,
    TooLong, // a text longer than its field's width
};

// The value of the field in column `column` of the row, which is row `row` of the
// file counted from 1, is of the field's kind and range.
StoredValue CheckListValue(
    const SqliteStatement& statement, int column, const FieldDef& field, const QString& path, qint64 row);

} // namespace vantry::core
