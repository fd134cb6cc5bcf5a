/*
 * Wraps one prepared SQLite statement that binds values by one-based index, steps through rows and
 * reads columns; every failing SQLite call becomes a SqliteError built from the connection's
 * message. Text is exchanged as UTF-16. The InPlace binders give SQLite the caller's bytes without
 * a copy, so those bytes must outlive the binding, that is, until Reset, a rebind or destruction.
 */
#include "sqlite_statement.h"
#include "sqlite_connection.h"

#include <sqlite3.h>

namespace vantry::core {

SqliteStatement::SqliteStatement(sqlite3* db, const QString& sql)
    : db_(db)
{
    // The length is given in bytes, not code units, so a 10-unit statement passes 20.
    const auto bytes = static_cast<int>(sql.size() * sizeof(char16_t));
    if (sqlite3_prepare16_v2(db_, sql.utf16(), bytes, &stmt_, nullptr) != SQLITE_OK)
        Fail();
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(stmt_);
}

void SqliteStatement::BindNull(int index)
{
    if (sqlite3_bind_null(stmt_, index) != SQLITE_OK)
        Fail();
}

void SqliteStatement::BindInt64(int index, std::int64_t value)
{
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK)
        Fail();
}

void SqliteStatement::BindText(int index, QStringView text)
{
    const auto bytes = static_cast<int>(text.size() * sizeof(char16_t));
    // A null view's data pointer is null, and SQLite binds a null pointer as NULL, so an empty
    // literal keeps the value an empty text; SQLITE_TRANSIENT makes SQLite copy the units before
    // returning.
    const void* units = text.utf16() ? static_cast<const void*>(text.utf16()) : static_cast<const void*>(u"");
    if (sqlite3_bind_text16(stmt_, index, units, bytes, SQLITE_TRANSIENT) != SQLITE_OK)
        Fail();
}

void SqliteStatement::BindStoredTextInPlace(int index, QByteArrayView utf16le)
{
    const void* bytes = utf16le.isEmpty() ? static_cast<const void*>(u"") : utf16le.data();
    // Rounded down to an even count because each UTF-16 unit is two bytes, so 7 bytes bind as 3
    // units.
    const auto size = static_cast<sqlite3_uint64>(utf16le.size() & ~qsizetype(1));
    if (sqlite3_bind_text64(
            stmt_, index, static_cast<const char*>(bytes), size, SQLITE_STATIC, SQLITE_UTF16LE)
        != SQLITE_OK)
        Fail();
}

void SqliteStatement::BindBytesInPlace(int index, QByteArrayView bytes)
{
    const void* data = bytes.isEmpty() ? static_cast<const void*>("") : bytes.data();
    if (sqlite3_bind_blob64(stmt_, index, data, static_cast<sqlite3_uint64>(bytes.size()), SQLITE_STATIC)
        != SQLITE_OK)
        Fail();
}

// Returns true when a row is ready and false at the end; any other result throws.
bool SqliteStatement::Step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    Fail();
}

void SqliteStatement::Reset()
{
    // sqlite3_reset keeps the bindings, so they are cleared as well, leaving every parameter NULL
    // for the next row.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int SqliteStatement::ColumnCount() const
{
    return sqlite3_column_count(stmt_);
}

int SqliteStatement::ColumnType(int column) const
{
    return sqlite3_column_type(stmt_, column);
}

std::int64_t SqliteStatement::ColumnInt64(int column) const
{
    return sqlite3_column_int64(stmt_, column);
}

QString SqliteStatement::ColumnText(int column) const
{
    if (sqlite3_column_type(stmt_, column) == SQLITE_NULL)
        return QString();
    const void* text = sqlite3_column_text16(stmt_, column);
    if (!text)
        return QStringLiteral(""); // an empty text, which is not a NULL
    const int bytes = sqlite3_column_bytes16(stmt_, column);
    // QString copies the units, so the result outlives the next Step.
    return QString(static_cast<const QChar*>(text), bytes / 2);
}

// The view points into SQLite's buffer and holds only until the next Step or Reset; a NULL comes
// back as an empty view, the same as an empty text.
QStringView SqliteStatement::ColumnTextView(int column) const
{
    const void* text = sqlite3_column_text16(stmt_, column);
    if (!text)
        return QStringView(u"");
    return QStringView(static_cast<const char16_t*>(text), sqlite3_column_bytes16(stmt_, column) / 2);
}

qsizetype SqliteStatement::ColumnTextUnits(int column) const
{
    // Half the byte length of the UTF-16 form; a NULL counts as 0.
    return sqlite3_column_bytes16(stmt_, column) / 2;
}

QByteArrayView SqliteStatement::ColumnStoredText(int column) const
{
    // A text read as a blob keeps the database's encoding and needs no terminator.
    const void* bytes = sqlite3_column_blob(stmt_, column);
    // The bytes belong to SQLite and hold only until the next Step or Reset.
    return bytes ? QByteArrayView(static_cast<const char*>(bytes), sqlite3_column_bytes(stmt_, column))
                 : QByteArrayView("", 0);
}

void SqliteStatement::Fail() const
{
    // Reads the message of the last failing call on the connection, so it must run before any
    // other call on that connection.
    throw SqliteError(sqlite3_errmsg(db_));
}

} // namespace vantry::core
