#include "record_file.h"
#include "list_file_checks.h"
#include "record_file_error.h"
#include "sqlite_connection.h"
#include "sqlite_statement.h"
#include "table_insert.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vantry::core {

namespace {

const QString AttachedSchema = QStringLiteral("listfile");
const QString MainSchema = QStringLiteral("main");

bool FlushToDisk(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void FlushFolder(const QString& folder)
{
    // Makes the rename itself durable; a failure here loses nothing written.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool HasDatabaseHeader(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    static const QByteArray header("SQLite format 3\0", 16);
    return file.read(100).size() == 100 && file.seek(0) && file.read(16) == header;
}

// Runs `read`, turning SQLite's failures into a failure to read the list file.
template <typename Read> void AsReading(const QString& path, Read&& read)
{
    try {
        read();
    } catch (const SqliteError& error) {
        throw RecordFileError(QStringLiteral("The list file %1 cannot be read: %2")
                                  .arg(QuotedPath(path), QString::fromUtf8(error.what())));
    }
}

// The name under which SQLite opens the path read-only: a URI of the path's exact
// bytes.
QString ReadOnlyUri(const QString& path)
{
    const QByteArray name = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    QString uri = QStringLiteral("file:");
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')
            || (byte >= '0' && byte <= '9') || byte == '/' || byte == '-' || byte == '.' || byte == '_';
        uri += plain ? QString(QLatin1Char(c)) : QStringLiteral("%%1").arg(byte, 2, 16, QLatin1Char('0'));
    }
    return uri + QStringLiteral("?mode=ro");
}

// While a file from outside is attached to the connection, nothing stored in it
// may run (triggers, views, functions in its schema), every page is checked as it
// is read and no value may be huge; the settings before are put back after.
class HardenedConnection {
public:
    explicit HardenedConnection(sqlite3* db)
        : db_(db)
    {
        for (Setting& setting : settings_) {
            sqlite3_db_config(db_, setting.option, -1, &setting.before);
            sqlite3_db_config(db_, setting.option, setting.hardened, nullptr);
        }
        lengthBefore_ = sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, 1 << 20);
        SqliteStatement cellSizeCheck(db_, QStringLiteral("PRAGMA cell_size_check"));
        cellSizeCheckBefore_ = cellSizeCheck.Step() && cellSizeCheck.ColumnInt64(0) != 0;
        sqlite3_exec(db_, "PRAGMA cell_size_check = ON", nullptr, nullptr, nullptr);
    }
    HardenedConnection(const HardenedConnection&) = delete;
    HardenedConnection& operator=(const HardenedConnection&) = delete;
    ~HardenedConnection()
    {
        if (!cellSizeCheckBefore_)
            sqlite3_exec(db_, "PRAGMA cell_size_check = OFF", nullptr, nullptr, nullptr);
        sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, lengthBefore_);
        for (const Setting& setting : settings_)
            sqlite3_db_config(db_, setting.option, setting.before, nullptr);
    }

private:
    struct Setting {
        int option;
        int hardened;
        int before = 0;
    };

    sqlite3* db_;
    Setting settings_[3] { { SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0 }, { SQLITE_DBCONFIG_ENABLE_TRIGGER, 0 },
        { SQLITE_DBCONFIG_ENABLE_VIEW, 0 } };
    int lengthBefore_ = 0;
    bool cellSizeCheckBefore_ = false;
};

// A list file attached read-only to the connection while this lives.
class AttachedListFile {
public:
    AttachedListFile(SqliteConnection& connection, const QString& path)
        : connection_(connection)
    {
        SqliteStatement attach(
            connection_.Handle(), QStringLiteral("ATTACH DATABASE ?1 AS %1").arg(AttachedSchema));
        attach.BindText(1, ReadOnlyUri(path));
        try {
            attach.Step();
            attached_ = true;
        } catch (const SqliteError&) {
            // Another text encoding than the working tables', or no database SQLite
            // can open: the file is read on its own instead.
        }
    }
    AttachedListFile(const AttachedListFile&) = delete;
    AttachedListFile& operator=(const AttachedListFile&) = delete;
    ~AttachedListFile()
    {
        if (attached_)
            sqlite3_exec(connection_.Handle(), "DETACH DATABASE listfile", nullptr, nullptr, nullptr);
    }

    bool Attached() const { return attached_; }

private:
    SqliteConnection& connection_;
    bool attached_ = false;
};

// Checks every value of the connection's table `table.name`, rows in rowid order;
// false when a text is longer than its field.
bool AllValuesFit(SqliteConnection& connection, const TableDef& table, const QString& path)
{
    SqliteStatement select(connection.Handle(),
        QStringLiteral("SELECT %1 FROM main.%2 ORDER BY rowid")
            .arg(FieldListSql(table.FieldNames()), QuoteIdentifier(table.name)));
    qint64 row = 0;
    bool fit = true;
    while (select.Step()) {
        ++row;
        for (std::size_t i = 0; i < table.fields.size(); ++i)
            fit = CheckListValue(select, static_cast<int>(i), table.fields[i], path, row) == StoredValue::Fits
                && fit;
    }
    return fit;
}

// The file attached to the connection and its table copied whole, as stored, then
// checked where it landed. False when the file cannot be attached or a text must
// be cut: nothing is changed then.
bool ReadAttached(const QString& path, const TableDef& table, SqliteConnection& connection,
    const std::function<void()>& andThen)
{
    const HardenedConnection hardened(connection.Handle());
    const AttachedListFile file(connection, path);
    if (!file.Attached())
        return false;
    SqliteTransaction transaction(connection);
    bool copied = false;
    AsReading(path, [&] {
        CheckListIntegrity(connection, AttachedSchema, path);
        CheckListSchema(connection, AttachedSchema, table, path);
        const QString name = QuoteIdentifier(table.name);
        connection.Execute(QStringLiteral("DELETE FROM main.%1").arg(name));
        // The schema check makes "*" the table's fields, so SQLite copies the
        // records without taking them apart.
        connection.Execute(
            QStringLiteral("INSERT INTO main.%1 SELECT * FROM %2.%1").arg(name, AttachedSchema));
        copied = AllValuesFit(connection, table, path);
    });
    if (!copied)
        return false;
    if (andThen)
        andThen();
    transaction.Commit();
    return true;
}

// The file read on a connection of its own, row by row, texts cut to their width.
void ReadRowByRow(const QString& path, const TableDef& table, SqliteConnection& connection,
    const std::function<void()>& andThen)
{
    SqliteTransaction transaction(connection);
    AsReading(path, [&] {
        SqliteConnection file = SqliteConnection::OpenReadOnly(path);
        CheckListIntegrity(file, MainSchema, path);
        CheckListSchema(file, MainSchema, table, path);

        connection.Execute(QStringLiteral("DELETE FROM main.%1").arg(QuoteIdentifier(table.name)));
        TableInsert insert(connection.Handle(), table, table.FieldNames());
        SqliteStatement select(file.Handle(),
            QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                .arg(FieldListSql(table.FieldNames()), QuoteIdentifier(table.name)));
        qint64 row = 0;
        while (select.Step()) {
            ++row;
            for (std::size_t i = 0; i < table.fields.size(); ++i) {
                const FieldDef& field = table.fields[i];
                const int column = static_cast<int>(i);
                CheckListValue(select, column, field, path, row);
                if (select.ColumnType(column) == SQLITE_NULL)
                    insert.Null(column);
                else if (field.type == FieldType::WideString)
                    insert.Text(column, select.ColumnTextView(column).left(field.width));
                else if (field.type == FieldType::DateTime)
                    insert.Text(column, select.ColumnTextView(column));
                else
                    insert.Integer(column, select.ColumnInt64(column));
            }
            insert.Insert();
        }
    });
    if (andThen)
        andThen();
    transaction.Commit();
}

} // namespace

void RecordFile::Write(SqliteConnection& connection, const TableDef& table, const QString& path)
{
    const QFileInfo target(path);
    const auto cannotWrite = [&](const QString& why) {
        return RecordFileError(
            QStringLiteral("The list file %1 cannot be written: %2").arg(QuotedPath(path), why));
    };
    if (target.isDir())
        throw cannotWrite(QStringLiteral("a folder has that name."));

    QString temporaryPath;
    {
        QTemporaryFile temporary(target.absoluteFilePath() + QStringLiteral(".XXXXXX"));
        temporary.setAutoRemove(false);
        if (!temporary.open())
            throw cannotWrite(temporary.errorString());
        temporaryPath = temporary.fileName();
    }

    bool attached = false;
    try {
        SqliteStatement attach(
            connection.Handle(), QStringLiteral("ATTACH DATABASE ?1 AS %1").arg(AttachedSchema));
        attach.BindText(1, temporaryPath);
        attach.Step();
        attached = true;
        connection.Execute(QStringLiteral("PRAGMA %1.journal_mode = OFF").arg(AttachedSchema));
        connection.Execute(CreateTableSql(table, AttachedSchema));
        // Both tables have exactly the fields of the definition: SQLite copies the
        // records as they are, in rowid order.
        connection.Execute(QStringLiteral("INSERT INTO %1.%2 SELECT * FROM main.%2")
                               .arg(AttachedSchema, QuoteIdentifier(table.name)));
        connection.Execute(QStringLiteral("DETACH DATABASE %1").arg(AttachedSchema));
        attached = false;
        if (!FlushToDisk(temporaryPath))
            throw cannotWrite(QStringLiteral("it could not be flushed to disk."));
        if (std::rename(QFile::encodeName(temporaryPath).constData(), QFile::encodeName(path).constData())
            != 0)
            throw cannotWrite(QString::fromLocal8Bit(std::strerror(errno)));
    } catch (const SqliteError& error) {
        if (attached)
            sqlite3_exec(connection.Handle(), "DETACH DATABASE listfile", nullptr, nullptr, nullptr);
        QFile::remove(temporaryPath);
        throw cannotWrite(QString::fromUtf8(error.what()));
    } catch (...) {
        if (attached)
            sqlite3_exec(connection.Handle(), "DETACH DATABASE listfile", nullptr, nullptr, nullptr);
        QFile::remove(temporaryPath);
        throw;
    }
    FlushFolder(target.absolutePath());
}

void RecordFile::ReadInto(const QString& path, const TableDef& table, SqliteConnection& connection,
    const std::function<void()>& andThen)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw RecordFileError(QStringLiteral("The list file %1 does not exist.").arg(QuotedPath(path)));
    if (!info.isFile())
        throw RecordFileError(QStringLiteral("%1 is not a list file.").arg(QuotedPath(path)));
    if (!HasDatabaseHeader(path))
        throw RecordFileError(QStringLiteral("The file %1 is not a list file, or it is empty or cut short.")
                                  .arg(QuotedPath(path)));
    if (!ReadAttached(path, table, connection, andThen))
        ReadRowByRow(path, table, connection, andThen);
}

} // namespace vantry::core
