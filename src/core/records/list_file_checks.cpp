/*
 * Checks a list file on a SQLite connection before its rows are used. The file is checked at three
 * levels: its pages are scanned for the first sign of damage, its table's declared columns are
 * matched against the definition, and each value is tested for the field's kind and range as a
 * statement steps through the rows. Every failure throws RecordFileError with the quoted path and
 * what is wrong. CheckListValue does not throw for a text that is too long; it returns TooLong and
 * leaves the cutting to the caller.
 */
#include "list_file_checks.h"
#include "record_file_error.h"
#include "record_formats.h"
#include "sqlite_connection.h"
#include "sqlite_statement.h"

#include <QDir>

#include <sqlite3.h>

#include <limits>

namespace vantry::core {

QString QuotedPath(const QString& path)
{
    // Native separators make the message show the path in the platform's own form.
    return QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"');
}

void CheckListIntegrity(SqliteConnection& connection, const QString& schema, const QString& path)
{
    // quick_check(1) stops at the first problem. A sound file yields the single row "ok", and
    // anything else, including no row at all, counts as damaged.
    SqliteStatement check(
        connection.Handle(), QStringLiteral("PRAGMA %1.quick_check(1)").arg(QuoteIdentifier(schema)));
    if (!check.Step() || check.ColumnText(0) != QLatin1String("ok"))
        throw RecordFileError(QStringLiteral("The list file %1 is damaged.").arg(QuotedPath(path)));
}

void CheckListSchema(
    SqliteConnection& connection, const QString& schema, const TableDef& table, const QString& path)
{
    SqliteStatement kind(connection.Handle(),
        QStringLiteral("SELECT type, sql FROM %1.sqlite_schema WHERE name = ?1 COLLATE NOCASE")
            .arg(QuoteIdentifier(schema)));
    kind.BindText(1, table.name);
    // The name match ignores case, as SQLite's table names do. A view, or a virtual table whose
    // sql starts "CREATE VIRTUAL TABLE", fails the type or prefix test.
    if (!kind.Step() || kind.ColumnText(0) != QLatin1String("table")
        || !kind.ColumnText(1).startsWith(QLatin1String("CREATE TABLE"), Qt::CaseInsensitive))
        throw RecordFileError(QStringLiteral("The file %1 holds no table %2: it is not a list of this kind.")
                                  .arg(QuotedPath(path), table.name));

    // With the hidden and generated columns too, so that "*" means these fields.
    SqliteStatement columns(
        connection.Handle(), QStringLiteral("SELECT name, type, hidden FROM pragma_table_xinfo(?1, ?2)"));
    columns.BindText(1, table.name);
    columns.BindText(2, schema);
    // The loop does not stop at a mismatch. Extra columns in the file fail the bounds test, and
    // missing ones fail the final count.
    std::size_t index = 0;
    bool same = true;
    while (columns.Step()) {
        // A nonzero hidden marks a generated or hidden column, which must not be there, so that
        // "*" selects exactly the defined fields.
        if (index >= table.fields.size() || columns.ColumnText(0) != table.fields[index].name
            || columns.ColumnText(1).compare(DeclaredType(table.fields[index]), Qt::CaseInsensitive) != 0
            || columns.ColumnInt64(2) != 0)
            same = false;
        ++index;
    }
    if (!same || index != table.fields.size())
        throw RecordFileError(QStringLiteral("The table %2 in the list file %1 has unexpected fields.")
                                  .arg(QuotedPath(path), table.name));
}

StoredValue CheckListValue(
    const SqliteStatement& statement, int column, const FieldDef& field, const QString& path, qint64 row)
{
    const int kind = statement.ColumnType(column);
    const auto wrong = [&] {
        return RecordFileError(
            QStringLiteral("The list file %1 holds a value of the wrong kind in field %2, row %3.")
                .arg(QuotedPath(path), field.name)
                .arg(row));
    };
    // NULL passes for every field type before the type is looked at.
    if (kind == SQLITE_NULL)
        return StoredValue::Fits;
    switch (field.type) {
    case FieldType::Integer:
    case FieldType::LargeInteger:
    case FieldType::LongWord: {
        if (kind != SQLITE_INTEGER)
            throw wrong();
        const std::int64_t value = statement.ColumnInt64(column);
        // Integer must fit 32 signed bits, so 2147483648 is rejected. LargeInteger takes any
        // 64-bit value.
        if (field.type == FieldType::Integer
            && (value < std::numeric_limits<std::int32_t>::min()
                || value > std::numeric_limits<std::int32_t>::max()))
            throw wrong();
        // LongWord accepts 0 to 4294967295 only.
        if (field.type == FieldType::LongWord
            && (value < 0 || value > std::numeric_limits<std::uint32_t>::max()))
            throw wrong();
        return StoredValue::Fits;
    }
    case FieldType::WideString:
        if (kind != SQLITE_TEXT)
            throw wrong();
        // An over-long text is not an error. It comes back as TooLong for the caller to cut or act
        // on.
        return statement.ColumnTextUnits(column) > field.width ? StoredValue::TooLong : StoredValue::Fits;
    case FieldType::DateTime:
        // Only the exact stored form is accepted. A text of the right shape that names no real
        // date, such as month 13, fails isValid.
        if (kind != SQLITE_TEXT || !FromStoredDateTime(statement.ColumnTextView(column).toString()).isValid())
            throw wrong();
        return StoredValue::Fits;
    }
    // Field types without a case pass unchecked.
    return StoredValue::Fits;
}

} // namespace vantry::core
