#pragma once

#include "record_tables.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <vector>

namespace vantry::core {

class TableInsert;

// Gives the values of one row to an insert over all fields of a table, one field
// after the other in table order, without going through QVariant or copying the
// texts: a record appended to a long history costs only its values. The binder
// keeps the texts, so it must outlive the insert.
class RowBinder {
public:
    RowBinder(TableInsert& insert, const TableDef& table);

    // A null text is NULL; a longer text is cut to the field's width.
    RowBinder& Text(const QString& text);
    RowBinder& Integer(std::int64_t value);
    // The stored form of a date-time (ToStoredDateTime); a null text is NULL.
    RowBinder& StoredDateTime(const QString& stored);
    RowBinder& Null();
    // A value of any kind, for the field's type: an invalid QVariant or a null text
    // is NULL, date-times take their stored form.
    RowBinder& Value(const QVariant& value);

    // True when every field has a value.
    bool Complete() const;

private:
    const FieldDef& Next(FieldType expected);

    TableInsert& insert_;
    const TableDef& table_;
    std::size_t next_ = 0;
    std::vector<QString> texts_;
};

} // namespace vantry::core
