/*
 * Builds two prepared INSERT statements over a chosen list of fields and collects one row's values
 * as views into the caller's buffers. Insert then picks one statement for the whole row, depending
 * on whether any text starts with a byte-order-mark unit, and binds and runs it. The plain form
 * binds texts as UTF-16 texts. The other form wraps each text-typed parameter in "|| ''" so that
 * it can take the text's bytes as a blob. Insert clears the values whether it succeeds or throws.
 */
#include "table_insert.h"
#include "sqlite_statement.h"

#include <bit>

namespace vantry::core {

namespace {

bool StartsWithByteOrderMark(QByteArrayView utf16le)
{
    // A view shorter than one UTF-16 unit, such as an empty text, cannot start with a mark.
    if (utf16le.size() < 2)
        return false;
    // Reads the first unit little-endian: the bytes FF FE give 0xFEFF and FE FF give 0xFFFE.
    const auto first = static_cast<char16_t>(
        static_cast<unsigned char>(utf16le[0]) | (static_cast<unsigned char>(utf16le[1]) << 8));
    return first == 0xFEFF || first == 0xFFFE;
}

} // namespace

TableInsert::TableInsert(sqlite3* db, const TableDef& table, const QStringList& fields)
{
    QStringList plain;
    QStringList asBytes;
    // Field i becomes parameter ?(i+1) in both statements, so one binding loop serves either form.
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const FieldDef* field = table.Find(fields[i]);
        if (!field)
            throw std::invalid_argument(
                "The table " + table.name.toStdString() + " has no field " + fields[i].toStdString());
        // Only WideString and DateTime fields get the bytes form; a text given to any other field
        // is still bound as a text.
        const bool text = field->type == FieldType::WideString || field->type == FieldType::DateTime;
        textFields_.push_back(text);
        plain << QStringLiteral("?%1").arg(i + 1);
        asBytes << (text ? QStringLiteral("(?%1 || '')").arg(i + 1) : plain.back());
    }
    const QString head = QStringLiteral("INSERT INTO %1 (%2) VALUES ")
                             .arg(QuoteIdentifier(table.name), FieldListSql(fields));
    plain_ = std::make_unique<SqliteStatement>(
        db, head + QLatin1Char('(') + plain.join(QLatin1Char(',')) + QLatin1Char(')'));
    textsAsBytes_ = std::make_unique<SqliteStatement>(
        db, head + QLatin1Char('(') + asBytes.join(QLatin1Char(',')) + QLatin1Char(')'));
    // Every value starts as Null, so a field never set goes in as NULL.
    values_.resize(textFields_.size());
}

TableInsert::~TableInsert() = default;

void TableInsert::Null(int field)
{
    values_[static_cast<std::size_t>(field)] = Value {};
}

void TableInsert::Integer(int field, std::int64_t value)
{
    values_[static_cast<std::size_t>(field)] = Value { Value::Kind::Integer, value, {} };
}

void TableInsert::Text(int field, QStringView text)
{
    // Reading QString storage as UTF-16le bytes holds only on little-endian hosts.
    static_assert(std::endian::native == std::endian::little, "QString keeps UTF-16le here");
    // A null view has no data pointer, so an empty literal supplies a valid address; the size is
    // doubled to count bytes.
    StoredText(field,
        QByteArrayView(reinterpret_cast<const char*>(text.utf16() ? text.utf16() : u""), text.size() * 2));
}

void TableInsert::StoredText(int field, QByteArrayView utf16le)
{
    // Only the view is stored, so the caller's buffer must outlive Insert.
    values_[static_cast<std::size_t>(field)] = Value { Value::Kind::Text, 0, utf16le };
}

void TableInsert::Insert()
{
    // One marked text anywhere sends the whole row through the bytes statement, since every
    // parameter of a row is bound on one statement.
    bool marked = false;
    for (const Value& value : values_)
        marked = marked || (value.kind == Value::Kind::Text && StartsWithByteOrderMark(value.utf16le));
    SqliteStatement& statement = marked ? *textsAsBytes_ : *plain_;
    try {
        for (std::size_t i = 0; i < values_.size(); ++i) {
            const Value& value = values_[i];
            const int parameter = static_cast<int>(i + 1);
            switch (value.kind) {
            case Value::Kind::Null:
                statement.BindNull(parameter);
                break;
            case Value::Kind::Integer:
                statement.BindInt64(parameter, value.integer);
                break;
            case Value::Kind::Text:
                if (marked && textFields_[i])
                    statement.BindBytesInPlace(parameter, value.utf16le);
                else
                    statement.BindStoredTextInPlace(parameter, value.utf16le);
                break;
            }
        }
        // An INSERT yields no row, so the result of Step is not needed.
        statement.Step();
    } catch (...) {
        // Clearing the values before rethrowing makes the next row start from NULLs instead of
        // keeping views into this row's buffers.
        statement.Reset();
        values_.assign(values_.size(), Value {});
        throw;
    }
    statement.Reset();
    values_.assign(values_.size(), Value {});
}

} // namespace vantry::core
