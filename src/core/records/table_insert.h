#pragma once

#include "record_tables.h"

#include <QByteArrayView>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <vector>

struct sqlite3;

namespace vantry::core {

class SqliteStatement;

// The INSERT of one row into some fields of a table of a UTF-16le database, the
// values given field by field and bound when the row goes in.
//
// SQLite takes a UTF-16 text handed to it that starts with U+FEFF or U+FFFE for a
// byte-order mark: it drops the unit, and for U+FFFE reads the rest with its bytes
// swapped. A row with such a text goes in through a second form of the statement
// that receives its texts as bytes (a blob joined to an empty text is a text of
// exactly those bytes), so every text is kept unit for unit.
class TableInsert {
public:
    TableInsert(sqlite3* db, const TableDef& table, const QStringList& fields);
    TableInsert(const TableInsert&) = delete;
    TableInsert& operator=(const TableInsert&) = delete;
    ~TableInsert();

    // Values of the next row by field, counted from 0 in the order given; a field
    // given no value is NULL. Texts are not copied: they must stay unchanged until
    // the row is inserted.
    void Null(int field);
    void Integer(int field, std::int64_t value);
    void Text(int field, QStringView text);
    void StoredText(int field, QByteArrayView utf16le);

    // Inserts the row and forgets its values. Throws SqliteError.
    void Insert();

private:
    struct Value {
        enum class Kind { Null, Integer, Text } kind = Kind::Null;
        std::int64_t integer = 0;
        QByteArrayView utf16le;
    };

    std::unique_ptr<SqliteStatement> plain_;
    std::unique_ptr<SqliteStatement> textsAsBytes_;
    std::vector<bool> textFields_;
    std::vector<Value> values_;
};

} // namespace vantry::core
