#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <cstdint>

struct sqlite3;
struct sqlite3_stmt;

namespace vantry::core {

// One prepared statement; throws SqliteError on every failure.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const QString& sql);
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    ~SqliteStatement();

    // Parameters count from 1.
    void BindNull(int index);
    void BindInt64(int index, std::int64_t value);
    void BindText(int index, QStringView text); // always a text, never NULL
    // Binds UTF-16le bytes at any address as a text, without a copy: they must
    // stay unchanged until Reset. A leading U+FEFF or U+FFFE is lost (see
    // TableInsert).
    void BindStoredTextInPlace(int index, QByteArrayView utf16le);
    // Binds bytes as a blob (an empty one for no bytes), as BindStoredTextInPlace.
    void BindBytesInPlace(int index, QByteArrayView bytes);

    // True when a row is ready, false when the statement is done.
    bool Step();
    void Reset();

    // Columns count from 0.
    int ColumnCount() const;
    int ColumnType(int column) const; // SQLITE_INTEGER, SQLITE_TEXT, ...
    std::int64_t ColumnInt64(int column) const;
    QString ColumnText(int column) const; // a null QString for NULL
    // The column's UTF-16 text without a copy; valid until the next Step or Reset.
    QStringView ColumnTextView(int column) const;
    // The number of UTF-16 code units of the column's text, without a copy when the
    // database keeps UTF-16.
    qsizetype ColumnTextUnits(int column) const;
    // The column's text as the database stores it, neither converted nor copied:
    // UTF-16le bytes at any address in a UTF-16le database. Valid until the next
    // Step or Reset.
    QByteArrayView ColumnStoredText(int column) const;

private:
    [[noreturn]] void Fail() const;

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

} // namespace vantry::core
