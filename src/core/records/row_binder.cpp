/*
 * Binds one row's values to an insert, one field at a time. Each call takes the next field in
 * table order, checks its kind and hands the value to the insert at that field's index, so the
 * calls must follow table order. Texts are kept in texts_, so the views passed to the insert point
 * at characters that are still alive.
 */
#include "row_binder.h"
#include "record_formats.h"
#include "table_insert.h"

#include <QDateTime>

#include <stdexcept>

namespace vantry::core {

namespace {

// The three integer kinds are interchangeable for binding, because each goes in as a 64-bit value.
bool IsInteger(FieldType type)
{
    return type == FieldType::Integer || type == FieldType::LargeInteger || type == FieldType::LongWord;
}

} // namespace

RowBinder::RowBinder(TableInsert& insert, const TableDef& table)
    : insert_(insert)
    , table_(table)
{
    texts_.reserve(table_.fields.size());
}

// Advances the cursor before returning, so callers take the field's index as next_ - 1. An extra
// value, or a value of the wrong kind, throws std::logic_error; in the second case next_ has
// already moved on.
const FieldDef& RowBinder::Next(FieldType expected)
{
    if (next_ >= table_.fields.size())
        throw std::logic_error("more values than fields for table " + table_.name.toStdString());
    const FieldDef& field = table_.fields[next_++];
    if (field.type != expected && !(IsInteger(field.type) && IsInteger(expected)))
        throw std::logic_error("a value of the wrong kind for field " + field.name.toStdString());
    return field;
}

RowBinder& RowBinder::Text(const QString& text)
{
    const FieldDef& field = Next(FieldType::WideString);
    const int index = static_cast<int>(next_ - 1);
    if (text.isNull()) {
        insert_.Null(index);
    } else {
        texts_.push_back(text); // shares the characters, which stay where they are
        // The view is cut to width code units, so a 300-unit path bound to SourceFile, of width
        // 256, keeps only its first 256 units.
        insert_.Text(index, QStringView(texts_.back()).left(field.width));
    }
    return *this;
}

RowBinder& RowBinder::Integer(std::int64_t value)
{
    Next(FieldType::LargeInteger);
    insert_.Integer(static_cast<int>(next_ - 1), value);
    return *this;
}

RowBinder& RowBinder::StoredDateTime(const QString& stored)
{
    Next(FieldType::DateTime);
    const int index = static_cast<int>(next_ - 1);
    if (stored.isNull()) {
        insert_.Null(index);
    } else {
        texts_.push_back(stored);
        insert_.Text(index, texts_.back());
    }
    return *this;
}

RowBinder& RowBinder::Null()
{
    if (next_ >= table_.fields.size())
        throw std::logic_error("more values than fields for table " + table_.name.toStdString());
    // Any field may be NULL, so only the count is checked, not the kind.
    insert_.Null(static_cast<int>(next_++));
    return *this;
}

RowBinder& RowBinder::Value(const QVariant& value)
{
    if (next_ >= table_.fields.size())
        throw std::logic_error("more values than fields for table " + table_.name.toStdString());
    // A QString variant holding a null string is tested on its own, so that a null text becomes
    // NULL, as the other empty cases do.
    const bool nullText = value.typeId() == QMetaType::QString && value.toString().isNull();
    if (!value.isValid() || value.isNull() || nullText)
        return Null();
    // Looks at the next field's type without advancing; the method chosen here advances. A value
    // that does not convert goes in as what the conversion returns, for example 0 from toLongLong.
    switch (table_.fields[next_].type) {
    case FieldType::Integer:
    case FieldType::LargeInteger:
    case FieldType::LongWord:
        return Integer(value.toLongLong());
    case FieldType::WideString:
        return Text(value.toString());
    case FieldType::DateTime: {
        const QDateTime moment = value.toDateTime();
        // An invalid date-time becomes NULL rather than an empty stored text.
        return moment.isValid() ? StoredDateTime(ToStoredDateTime(moment)) : Null();
    }
    }
    return Null();
}

// Checked after binding, to catch a trailing field that was left without a value.
bool RowBinder::Complete() const
{
    return next_ == table_.fields.size();
}

} // namespace vantry::core
