#pragma once

#include "record_tables.h"

#include <QString>

#include <functional>

namespace vantry::core {

class SqliteConnection;

// List files: a SQLite database file holding one table with the fields of its
// definition, texts stored as UTF-16.
class RecordFile {
public:
    // Writes the main-schema table `table.name` of the connection, rows in rowid
    // order, to `path`: a temporary file beside it first, flushed, then renamed
    // over it. Throws RecordFileError; the target is then left as it was.
    static void Write(SqliteConnection& connection, const TableDef& table, const QString& path);

    // Replaces the rows of the connection's table `table.name` with those of the
    // file, in file order, after checking that the file is a SQLite database with
    // exactly that table and values of the fields' kinds; texts longer than their
    // width are cut. Then runs `andThen`, if any, in the same transaction: when
    // anything throws, nothing has changed. Throws RecordFileError for a file that
    // cannot be read or understood. Not to be called inside a transaction.
    static void ReadInto(const QString& path, const TableDef& table, SqliteConnection& connection,
        const std::function<void()>& andThen = {});
};

} // namespace vantry::core
