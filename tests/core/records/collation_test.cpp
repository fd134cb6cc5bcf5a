/*
 * Checks that the case-insensitive collation registered on an in-memory SQLite connection orders
 * text exactly as QString::compare with Qt::CaseInsensitive does. One prepared statement compares
 * its two bound parameters under the collation. Every pair runs in both orders, so a result that
 * changes with the order of the pair shows up.
 */
#include "core/records/sqlite_connection.h"
#include "core/records/sqlite_functions.h"
#include "core/records/sqlite_statement.h"

#include <QString>

#include <gtest/gtest.h>

using namespace vantry::core;

namespace {

int Sign(int value)
{
    // Reduces a comparison to -1, 0 or 1, since only the sign of QString::compare is defined; for
    // example -7 gives 0 - 1 = -1.
    return (value > 0) - (value < 0);
}

TEST(CollationTest, OrdersAsQtComparesWithoutRegardToCase)
{
    SqliteConnection connection = SqliteConnection::OpenMemory();
    // The collation must exist on this connection before a statement naming it is prepared.
    ASSERT_TRUE(RegisterRecordFunctions(connection.Handle()));
    SqliteStatement compare(connection.Handle(),
        QStringLiteral(
            "SELECT CASE WHEN ?1 < ?2 COLLATE %1 THEN -1 WHEN ?1 > ?2 COLLATE %1 THEN 1 ELSE 0 END")
            .arg(QString::fromLatin1(CaseInsensitiveCollation)));
    const QString surrogates = QString::fromUcs4(U"\U0001F600x");
    const struct {
        QString left;
        QString right;
    } cases[] = {
        { "/tmp/Data/File.TXT", "/tmp/data/file.txt" }, { "/tmp/a", "/tmp/B" },
        { "a", "_" }, // '_' and '[' lie between the cases of ASCII letters
        { "[", "B" }, { "abc", "ABCD" }, { "", "a" }, { "/tmp/\u00c4rger", "/tmp/\u00e4rger" },
        { "/tmp/\u00c4", "/tmp/Z" }, { "stra\u00dfe", "STRASSE" },
        { "\u03a3\u03b9\u03c3", "\u03c3\u0399\u03a3" }, { "x" + surrogates, "X" + surrogates.toUpper() },
        { "x" + surrogates, "x\uffff" },
        { QString(1, QChar(0xD800)) + "a", QString(1, QChar(0xD800)) + "B" }, // a lone surrogate
    };
    for (const auto& c : cases) {
        for (const bool swapped : { false, true }) {
            const QString& a = swapped ? c.right : c.left;
            const QString& b = swapped ? c.left : c.right;
            compare.BindText(1, a);
            compare.BindText(2, b);
            ASSERT_TRUE(compare.Step());
            EXPECT_EQ(compare.ColumnInt64(0), Sign(a.compare(b, Qt::CaseInsensitive)))
                << a.toStdString() << " : " << b.toStdString();
            // Reset lets the same statement take the next pair's bindings.
            compare.Reset();
        }
    }
}

} // namespace
