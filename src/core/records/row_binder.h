#pragma once

#include "record_tables.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace vantry::core {

class SqliteStatement;

// Binds the values of one row to an insert over all fields of a table, one field
// after the other in table order, without going through QVariant or copying the
// texts: a record appended to a long history costs only its values. The binder
// keeps the texts, so it must outlive the insert's step.
class RowBinder {
public:
    RowBinder(SqliteStatement& statement, const TableDef& table);

    // A null text binds NULL; a longer text is cut to the field's width.
    RowBinder& Text(const QString& text);
    RowBinder& Integer(std::int64_t value);
    // The stored form of a date-time (ToStoredDateTime); a null text binds NULL.
    RowBinder& StoredDateTime(const QString& stored);
    RowBinder& Null();

    // True when every field has a value.
    bool Complete() const;

private:
    const FieldDef& Next(FieldType expected);

    SqliteStatement& statement_;
    const TableDef& table_;
    std::size_t next_ = 0;
    std::vector<QString> texts_;
};

} // namespace vantry::core
