#include "row_binder.h"
#include "sqlite_statement.h"

#include <stdexcept>

namespace vantry::core {

namespace {

bool IsInteger(FieldType type)
{
    return type == FieldType::Integer || type == FieldType::LargeInteger || type == FieldType::LongWord;
}

} // namespace

RowBinder::RowBinder(SqliteStatement& statement, const TableDef& table)
    : statement_(statement)
    , table_(table)
{
    texts_.reserve(table_.fields.size());
}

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
    const int parameter = static_cast<int>(next_);
    if (text.isNull()) {
        statement_.BindNull(parameter);
    } else {
        texts_.push_back(text); // shares the characters, which stay where they are
        statement_.BindTextInPlace(parameter, QStringView(texts_.back()).left(field.width));
    }
    return *this;
}

RowBinder& RowBinder::Integer(std::int64_t value)
{
    Next(FieldType::LargeInteger);
    statement_.BindInt64(static_cast<int>(next_), value);
    return *this;
}

RowBinder& RowBinder::StoredDateTime(const QString& stored)
{
    Next(FieldType::DateTime);
    if (stored.isNull()) {
        statement_.BindNull(static_cast<int>(next_));
    } else {
        texts_.push_back(stored);
        statement_.BindTextInPlace(static_cast<int>(next_), texts_.back());
    }
    return *this;
}

RowBinder& RowBinder::Null()
{
    if (next_ >= table_.fields.size())
        throw std::logic_error("more values than fields for table " + table_.name.toStdString());
    ++next_;
    statement_.BindNull(static_cast<int>(next_));
    return *this;
}

bool RowBinder::Complete() const
{
    return next_ == table_.fields.size();
}

} // namespace vantry::core
