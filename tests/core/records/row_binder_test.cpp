#include "core/records/record_tables.h"
#include "core/records/row_binder.h"
#include "core/records/sqlite_connection.h"
#include "core/records/sqlite_statement.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace vantry::core;

namespace {

const TableDef Table { "T",
    { { "Number", FieldType::LongWord }, { "Name", FieldType::WideString, 3 },
        { "Moment", FieldType::DateTime } } };

class RowBinderTest : public ::testing::Test {
protected:
    SqliteConnection connection = SqliteConnection::OpenMemory();
    std::unique_ptr<SqliteStatement> insert;

    void SetUp() override
    {
        connection.Execute(CreateTableSql(Table));
        insert = std::make_unique<SqliteStatement>(
            connection.Handle(), QStringLiteral("INSERT INTO T VALUES (?1, ?2, ?3)"));
    }

    QStringList StoredRow()
    {
        SqliteStatement select(connection.Handle(),
            QStringLiteral("SELECT quote(Number), quote(Name), quote(Moment) FROM T ORDER BY rowid DESC"));
        EXPECT_TRUE(select.Step());
        return { select.ColumnText(0), select.ColumnText(1), select.ColumnText(2) };
    }
};

TEST_F(RowBinderTest, BindsEveryFieldInOrderCuttingTextsAndKeepingThemUntilTheStep)
{
    {
        RowBinder row(*insert, Table);
        row.Integer(4294967295LL)
            .Text(QStringLiteral("abcdef").mid(1))
            .StoredDateTime("2024-03-05T10:00:00.250");
        EXPECT_TRUE(row.Complete());
        insert->Step();
        insert->Reset();
    }
    EXPECT_EQ(StoredRow(), QStringList({ "4294967295", "'bcd'", "'2024-03-05T10:00:00.250'" }));

    {
        RowBinder row(*insert, Table);
        row.Null().Text(QString()).StoredDateTime(QString());
        insert->Step();
        insert->Reset();
    }
    EXPECT_EQ(StoredRow(), QStringList({ "NULL", "NULL", "NULL" }));

    RowBinder row(*insert, Table);
    row.Integer(1).Text(QStringLiteral(""));
    EXPECT_FALSE(row.Complete());
}

TEST_F(RowBinderTest, AValueOfTheWrongKindOrOneTooManyIsRefused)
{
    EXPECT_THROW(RowBinder(*insert, Table).Text(QStringLiteral("x")), std::logic_error);
    EXPECT_THROW(RowBinder(*insert, Table).Integer(1).Integer(2), std::logic_error);
    EXPECT_THROW(RowBinder(*insert, Table).Integer(1).Text("a").Null().Null(), std::logic_error);
}

} // namespace
