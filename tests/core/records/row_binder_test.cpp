/*
 * Checks RowBinder, which fills the fields of a prepared TableInsert in the order the table
 * declares them. It cuts texts to their declared width and throws std::logic_error for a value of
 * the wrong kind or one value too many. Each test uses a fresh in-memory SQLite database. SetUp
 * creates the table and prepares an insert over all of its fields. StoredRow reads the newest row
 * through quote(), so a NULL, a number and a text can each be told apart.
 */
#include "core/records/record_tables.h"
#include "core/records/row_binder.h"
#include "core/records/sqlite_connection.h"
#include "core/records/sqlite_statement.h"
#include "core/records/table_insert.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace vantry::core;

namespace {

// Name is limited to 3 characters, so longer texts are stored cut, for example "bcdef" is stored
// as "bcd".
const TableDef Table { "T",
    { { "Number", FieldType::LongWord }, { "Name", FieldType::WideString, 3 },
        { "Moment", FieldType::DateTime } } };

class RowBinderTest : public ::testing::Test {
protected:
    SqliteConnection connection = SqliteConnection::OpenMemory();
    std::unique_ptr<TableInsert> insert;

    void SetUp() override
    {
        connection.Execute(CreateTableSql(Table));
        insert = std::make_unique<TableInsert>(connection.Handle(), Table, Table.FieldNames());
    }

    QStringList StoredRow()
    {
        // quote() prints integers bare, texts in single quotes and NULL as the word itself.
        // Ordering by rowid descending returns the last insert first.
        SqliteStatement select(connection.Handle(),
            QStringLiteral("SELECT quote(Number), quote(Name), quote(Moment) FROM T ORDER BY rowid DESC"));
        EXPECT_TRUE(select.Step());
        return { select.ColumnText(0), select.ColumnText(1), select.ColumnText(2) };
    }
};

// Each binder lives in its own scope, and the text from mid(1) is a temporary. The stored 'bcd'
// shows the value was kept until Insert ran. 4294967295 is 2^32 - 1.
TEST_F(RowBinderTest, GivesEveryFieldInOrderCuttingTextsAndKeepingThemUntilTheInsert)
{
    {
        RowBinder row(*insert, Table);
        row.Integer(4294967295LL)
            .Text(QStringLiteral("abcdef").mid(1))
            .StoredDateTime("2024-03-05T10:00:00.250");
        EXPECT_TRUE(row.Complete());
        insert->Insert();
    }
    EXPECT_EQ(StoredRow(), QStringList({ "4294967295", "'bcd'", "'2024-03-05T10:00:00.250'" }));

    {
        RowBinder row(*insert, Table);
        // Null(), a null QString and a null stored date-time each bind SQL NULL.
        row.Null().Text(QString()).StoredDateTime(QString());
        insert->Insert();
    }
    EXPECT_EQ(StoredRow(), QStringList({ "NULL", "NULL", "NULL" }));

    {
        RowBinder row(*insert, Table);
        // Value picks the binding from the QVariant's type. The string is cut to 3 characters like
        // Text, and the QDateTime is stored in the ISO form with milliseconds.
        row.Value(QVariant(7))
            .Value(QStringLiteral("wxyz"))
            .Value(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 6)));
        insert->Insert();
    }
    EXPECT_EQ(StoredRow(), QStringList({ "7", "'wxy'", "'2024-01-02T03:04:05.006'" }));

    // Two values for three fields: Complete stays false. An empty text still counts as one of the
    // values given.
    RowBinder row(*insert, Table);
    row.Integer(1).Text(QStringLiteral(""));
    EXPECT_FALSE(row.Complete());
}

TEST_F(RowBinderTest, AValueOfTheWrongKindOrOneTooManyIsRefused)
{
    // Number comes first and takes an integer, so a text there throws. A second integer, for Name,
    // throws too, and a fourth value for three fields throws as well.
    EXPECT_THROW(RowBinder(*insert, Table).Text(QStringLiteral("x")), std::logic_error);
    EXPECT_THROW(RowBinder(*insert, Table).Integer(1).Integer(2), std::logic_error);
    EXPECT_THROW(RowBinder(*insert, Table).Integer(1).Text("a").Null().Null(), std::logic_error);
}

// SQLite would take these first units for byte-order marks.
TEST_F(RowBinderTest, TextsStartingWithWhatLooksLikeAByteOrderMarkAreKept)
{
    // Two text columns 10 wide. The cases put U+FEFF or U+FFFE first, one with a lone surrogate
    // after it.
    const TableDef wide { "W", { { "A", FieldType::WideString, 10 }, { "B", FieldType::WideString, 10 } } };
    connection.Execute(CreateTableSql(wide));
    TableInsert into(connection.Handle(), wide, wide.FieldNames());
    const QString cases[][2] = {
        { QString(QChar(0xFEFF)) + "ab", "plain" },
        { "plain", QString(QChar(0xFFFE)) + QChar(0xD800) + "b" },
        { QString(QChar(0xFEFF)), QString() },
        { QString(""), QString(QChar(0xFFFE)) },
    };
    for (const auto& c : cases) {
        RowBinder(into, wide).Text(c[0]).Text(c[1]);
        into.Insert();
        SqliteStatement select(connection.Handle(), QStringLiteral("SELECT A, B FROM W ORDER BY rowid DESC"));
        ASSERT_TRUE(select.Step());
        EXPECT_EQ(select.ColumnText(0), c[0]);
        EXPECT_EQ(select.ColumnText(1), c[1]);
        // A null QString must read back null and the empty text must read back empty, so the two
        // are not merged.
        EXPECT_EQ(select.ColumnText(1).isNull(), c[1].isNull());
    }
}

} // namespace
