/*
 * Saves and loads a list of MailRecords as a single-table SQLite database file. Writing builds the
 * whole database in memory, inserts every record in one transaction, serializes the database image
 * and hands it to an atomic file writer, so the file on disk is either the old one or the complete
 * new one. Reading opens the file read-only, checks that the table's column names match the
 * expected field list exactly and in order, then reads the rows in insertion order and cuts texts
 * to their widths. SQLite errors are rethrown as MailStoreError with the path in the message.
 */
#include "mail_store_file.h"

#include "core/records/sqlite_connection.h"
#include "core/util/atomic_file_writer.h"

#include <sqlite3.h>

#include <memory>

namespace vantry::core {

namespace {

const QString DateFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");

// Gives the SQL column type for a field name; every name not named here becomes a VARCHAR whose
// width is chosen below.
QString DeclaredType(const QString& field)
{
    if (field == u"Body")
        return QStringLiteral("TEXT");
    if (field == u"MessageDate")
        return QStringLiteral("DATETIME");
    if (field == u"Length")
        return QStringLiteral("BIGINT");
    if (field == u"Message")
        return QStringLiteral("BLOB");
    // Sender, Recipient, Subject and Path, and any other name, take the last branch and are 256
    // units wide.
    const int width = field == u"MessageID" ? MailFieldWidths::MessageID
        : field == u"SenderID"              ? MailFieldWidths::SenderID
        : field == u"Size"                  ? MailFieldWidths::Size
        : field == u"Note"                  ? MailFieldWidths::Note
                                            : MailFieldWidths::Path;
    return QStringLiteral("VARCHAR(%1)").arg(width);
}

QString Quote(const QString& name)
{
    // Doubles each inner quote so that any name stays a single identifier: my"t becomes "my""t".
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\""))
        + QLatin1Char('"');
}

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

Statement Prepare(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare16_v2(db, sql.utf16(), -1, &statement, nullptr) != SQLITE_OK)
        throw SqliteError(sqlite3_errmsg(db));
    return Statement(statement);
}

void BindText(sqlite3_stmt* statement, int index, const QString& text)
{
    // The length is in bytes, two per UTF-16 unit. SQLITE_TRANSIENT makes SQLite copy the text,
    // which matters because date strings built as temporaries are gone before the step.
    sqlite3_bind_text16(statement, index, text.utf16(), static_cast<int>(text.size() * 2), SQLITE_TRANSIENT);
}

void BindRecord(sqlite3_stmt* statement, const QStringList& fields, const MailRecord& row)
{
    for (int i = 0; i < fields.size(); ++i) {
        const QString& field = fields[i];
        const int index = i + 1;
        if (field == u"MessageDate") {
            // An invalid date is stored as NULL, which reads back as empty text and so as an
            // invalid date again.
            if (row.MessageDate.isValid())
                BindText(statement, index, row.MessageDate.toString(DateFormat));
            else
                sqlite3_bind_null(statement, index);
        } else if (field == u"Length") {
            sqlite3_bind_int64(statement, index, row.Length);
        } else if (field == u"Message") {
            // SQLITE_STATIC binds without a copy; the record in `rows` stays alive past the step
            // that reads it.
            sqlite3_bind_blob64(statement, index, row.Message.constData(),
                static_cast<sqlite3_uint64>(row.Message.size()), SQLITE_STATIC);
        } else {
            // Any field not named here binds Note, the same fallback ReadRecord uses.
            const QString& text = field == u"MessageID" ? row.MessageID
                : field == u"SenderID"                  ? row.SenderID
                : field == u"Path"                      ? row.Path
                : field == u"Sender"                    ? row.Sender
                : field == u"Recipient"                 ? row.Recipient
                : field == u"Subject"                   ? row.Subject
                : field == u"Body"                      ? row.Body
                : field == u"Size"                      ? row.Size
                                                        : row.Note;
            BindText(statement, index, text);
        }
    }
}

QString ColumnText(sqlite3_stmt* statement, int column)
{
    // The text is fetched before its byte count, the order SQLite needs for the count to describe
    // the UTF-16 form. A NULL column gives a null string.
    const void* text = sqlite3_column_text16(statement, column);
    const int bytes = sqlite3_column_bytes16(statement, column);
    return text ? QString(static_cast<const QChar*>(text), bytes / 2) : QString();
}

MailRecord ReadRecord(sqlite3_stmt* statement, const QStringList& fields, const QString& path)
{
    MailRecord row;
    for (int column = 0; column < fields.size(); ++column) {
        const QString& field = fields[column];
        const int type = sqlite3_column_type(statement, column);
        if (field == u"Length") {
            // A NULL length is accepted and reads as 0; text or real values are refused rather
            // than converted.
            if (type != SQLITE_INTEGER && type != SQLITE_NULL)
                throw MailStoreError(
                    QStringLiteral("The mail store \"%1\" holds a length that is not a number.")
                        .arg(path)
                        .toStdString());
            row.Length = sqlite3_column_int64(statement, column);
        } else if (field == u"Message") {
            const void* bytes = sqlite3_column_blob(statement, column);
            const int size = sqlite3_column_bytes(statement, column);
            row.Message = bytes ? QByteArray(static_cast<const char*>(bytes), size) : QByteArray();
        } else if (field == u"MessageDate") {
            // A value not in DateFormat, NULL among them, gives an invalid QDateTime.
            row.MessageDate = QDateTime::fromString(ColumnText(statement, column), DateFormat);
        } else {
            QString text = ColumnText(statement, column);
            QString& target = field == u"MessageID" ? row.MessageID
                : field == u"SenderID"              ? row.SenderID
                : field == u"Path"                  ? row.Path
                : field == u"Sender"                ? row.Sender
                : field == u"Recipient"             ? row.Recipient
                : field == u"Subject"               ? row.Subject
                : field == u"Body"                  ? row.Body
                : field == u"Size"                  ? row.Size
                                                    : row.Note;
            target = std::move(text);
        }
    }
    return row;
}

} // namespace

void WriteMailStore(
    const QString& path, const QString& table, const QStringList& fields, const std::vector<MailRecord>& rows)
{
    try {
        SqliteConnection connection = SqliteConnection::OpenMemory();
        QStringList columns;
        for (const QString& field : fields)
            columns << Quote(field) + QLatin1Char(' ') + DeclaredType(field);
        connection.Execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(Quote(table), columns.join(u", ")));
        {
            SqliteTransaction transaction(connection);
            QStringList marks;
            // One numbered parameter per field, ?1 to ?n, which BindRecord fills in the same
            // order.
            for (int i = 1; i <= fields.size(); ++i)
                marks << QStringLiteral("?%1").arg(i);
            Statement insert = Prepare(connection.Handle(),
                QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(Quote(table), marks.join(u", ")));
            for (const MailRecord& row : rows) {
                BindRecord(insert.get(), fields, row);
                if (sqlite3_step(insert.get()) != SQLITE_DONE)
                    throw SqliteError(sqlite3_errmsg(connection.Handle()));
                // Resetting lets the one prepared statement insert the next record; the old
                // bindings stay until BindRecord replaces them.
                sqlite3_reset(insert.get());
            }
            insert.reset();
            transaction.Commit();
        }
        sqlite3_int64 size = 0;
        // With flags 0, SQLite returns a fresh copy of the database that must be released with
        // sqlite3_free; the unique_ptr below does that on every path.
        unsigned char* image = sqlite3_serialize(connection.Handle(), "main", &size, 0);
        if (image == nullptr)
            throw SqliteError("out of memory");
        const std::unique_ptr<unsigned char, decltype(&sqlite3_free)> owned(image, &sqlite3_free);
        // The file is replaced only at Commit; a throw before then leaves the old store untouched.
        AtomicFileWriter writer(path);
        writer.Write(image, static_cast<std::size_t>(size));
        writer.Commit();
    } catch (const SqliteError& error) {
        throw MailStoreError(QStringLiteral("The mail store \"%1\" cannot be written: %2")
                                 .arg(path, error.what())
                                 .toStdString());
    } catch (const std::runtime_error& error) {
        // Any other std::runtime_error keeps its text and is rethrown as MailStoreError, so
        // callers catch one type.
        throw MailStoreError(error.what());
    }
}

std::vector<MailRecord> ReadMailStore(const QString& path, const QString& table, const QStringList& fields)
{
    std::vector<MailRecord> rows;
    try {
        SqliteConnection connection = SqliteConnection::OpenReadOnly(path);
        // Whole message files are kept in the store: allow values as large as SQLite allows.
        sqlite3_limit(connection.Handle(), SQLITE_LIMIT_LENGTH, 1'000'000'000);
        QStringList columns;
        {
            Statement info
                = Prepare(connection.Handle(), QStringLiteral("PRAGMA table_info(%1)").arg(Quote(table)));
            // Column 1 of each table_info row is the column name. A missing table gives no rows
            // and so fails the comparison below.
            while (sqlite3_step(info.get()) == SQLITE_ROW)
                columns << ColumnText(info.get(), 1);
        }
        // The names must match in count and order. The sent and received field lists differ only
        // in where Message and Note sit, so one store is never read as the other.
        if (columns != fields)
            throw MailStoreError(
                QStringLiteral("The file \"%1\" is not a mail store of %2.").arg(path, table).toStdString());
        QStringList quoted;
        for (const QString& field : fields)
            quoted << Quote(field);
        Statement select = Prepare(connection.Handle(),
            QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(quoted.join(u", "), Quote(table)));
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
            rows.push_back(ReadRecord(select.get(), fields, path));
            MailMessages::CutToWidths(rows.back());
        }
        // The loop also ends on an error code; only SQLITE_DONE means every row was read.
        if (rc != SQLITE_DONE)
            throw SqliteError(sqlite3_errmsg(connection.Handle()));
    } catch (const SqliteError& error) {
        throw MailStoreError(
            QStringLiteral("The mail store \"%1\" cannot be read: %2").arg(path, error.what()).toStdString());
    }
    return rows;
}

} // namespace vantry::core
