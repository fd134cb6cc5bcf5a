#include "record_file.h"
#include "record_file_error.h"
#include "record_formats.h"
#include "sqlite_connection.h"
#include "sqlite_statement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

namespace vantry::core {

namespace {

const QString AttachedSchema = QStringLiteral("listfile");

QString Quoted(const QString& path)
{
    return QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"');
}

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

// Checks the stored value of one field and turns it into a value for the working
// table; throws RecordFileError naming the file, field and row otherwise.
void CopyValue(const SqliteStatement& from, int column, SqliteStatement& to, const FieldDef& field,
    bool storedAsUtf16le, const QString& path, qint64 row)
{
    const int kind = from.ColumnType(column);
    const auto wrong = [&] {
        return RecordFileError(
            QStringLiteral("The list file %1 holds a value of the wrong kind in field %2, row %3.")
                .arg(Quoted(path), field.name)
                .arg(row));
    };
    const int parameter = column + 1;
    if (kind == SQLITE_NULL) {
        to.BindNull(parameter);
        return;
    }
    switch (field.type) {
    case FieldType::Integer:
    case FieldType::LargeInteger:
    case FieldType::LongWord: {
        if (kind != SQLITE_INTEGER)
            throw wrong();
        const std::int64_t value = from.ColumnInt64(column);
        if (field.type == FieldType::Integer
            && (value < std::numeric_limits<std::int32_t>::min()
                || value > std::numeric_limits<std::int32_t>::max()))
            throw wrong();
        if (field.type == FieldType::LongWord
            && (value < 0 || value > std::numeric_limits<std::uint32_t>::max()))
            throw wrong();
        to.BindInt64(parameter, value);
        return;
    }
    case FieldType::WideString:
        if (kind != SQLITE_TEXT)
            throw wrong();
        // Texts stored as the working tables keep them go across as they are.
        if (storedAsUtf16le) {
            const QByteArrayView text = from.ColumnStoredText(column);
            to.BindStoredTextInPlace(
                parameter, text.first(std::min<qsizetype>(text.size(), field.width * 2)));
        } else {
            to.BindText(parameter, from.ColumnTextView(column).left(field.width));
        }
        return;
    case FieldType::DateTime: {
        if (kind != SQLITE_TEXT)
            throw wrong();
        const QString text = from.ColumnTextView(column).toString();
        if (!FromStoredDateTime(text).isValid())
            throw wrong();
        to.BindText(parameter, text);
        return;
    }
    }
}

void CheckSchema(SqliteConnection& file, const TableDef& table, const QString& path)
{
    SqliteStatement kind(
        file.Handle(), QStringLiteral("SELECT type, sql FROM sqlite_schema WHERE name = ?1 COLLATE NOCASE"));
    kind.BindText(1, table.name);
    if (!kind.Step() || kind.ColumnText(0) != QLatin1String("table")
        || !kind.ColumnText(1).startsWith(QLatin1String("CREATE TABLE"), Qt::CaseInsensitive))
        throw RecordFileError(QStringLiteral("The file %1 holds no table %2: it is not a list of this kind.")
                                  .arg(Quoted(path), table.name));

    SqliteStatement columns(file.Handle(), QStringLiteral("SELECT name, type FROM pragma_table_info(?1)"));
    columns.BindText(1, table.name);
    std::size_t index = 0;
    bool same = true;
    while (columns.Step()) {
        if (index >= table.fields.size() || columns.ColumnText(0) != table.fields[index].name
            || columns.ColumnText(1).compare(DeclaredType(table.fields[index]), Qt::CaseInsensitive) != 0)
            same = false;
        ++index;
    }
    if (!same || index != table.fields.size())
        throw RecordFileError(QStringLiteral("The table %2 in the list file %1 has unexpected fields.")
                                  .arg(Quoted(path), table.name));
}

void CheckIntegrity(SqliteConnection& file, const QString& path)
{
    SqliteStatement check(file.Handle(), QStringLiteral("PRAGMA quick_check(1)"));
    if (!check.Step() || check.ColumnText(0) != QLatin1String("ok"))
        throw RecordFileError(QStringLiteral("The list file %1 is damaged.").arg(Quoted(path)));
}

} // namespace

void RecordFile::Write(SqliteConnection& connection, const TableDef& table, const QString& path)
{
    const QFileInfo target(path);
    const auto cannotWrite = [&](const QString& why) {
        return RecordFileError(
            QStringLiteral("The list file %1 cannot be written: %2").arg(Quoted(path), why));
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
        const QString fields = FieldListSql(table.FieldNames());
        connection.Execute(QStringLiteral("INSERT INTO %1.%2 (%3) SELECT %3 FROM main.%2 ORDER BY rowid")
                               .arg(AttachedSchema, QuoteIdentifier(table.name), fields));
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

void RecordFile::ReadInto(const QString& path, const TableDef& table, SqliteConnection& connection)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw RecordFileError(QStringLiteral("The list file %1 does not exist.").arg(Quoted(path)));
    if (!info.isFile())
        throw RecordFileError(QStringLiteral("%1 is not a list file.").arg(Quoted(path)));
    if (!HasDatabaseHeader(path))
        throw RecordFileError(
            QStringLiteral("The file %1 is not a list file, or it is empty or cut short.").arg(Quoted(path)));

    try {
        SqliteConnection file = SqliteConnection::OpenReadOnly(path);
        CheckIntegrity(file, path);
        CheckSchema(file, table, path);

        const QString fields = FieldListSql(table.FieldNames());
        QStringList parameters;
        for (std::size_t i = 1; i <= table.fields.size(); ++i)
            parameters << QStringLiteral("?%1").arg(i);
        connection.Execute(QStringLiteral("DELETE FROM main.%1").arg(QuoteIdentifier(table.name)));
        SqliteStatement insert(connection.Handle(),
            QStringLiteral("INSERT INTO main.%1 (%2) VALUES (%3)")
                .arg(QuoteIdentifier(table.name), fields, parameters.join(QLatin1Char(','))));
        SqliteStatement select(file.Handle(),
            QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(fields, QuoteIdentifier(table.name)));
        SqliteStatement encoding(file.Handle(), QStringLiteral("PRAGMA encoding"));
        const bool utf16le = encoding.Step() && encoding.ColumnText(0) == QLatin1String("UTF-16le");
        qint64 row = 0;
        while (select.Step()) {
            ++row;
            for (std::size_t i = 0; i < table.fields.size(); ++i)
                CopyValue(select, static_cast<int>(i), insert, table.fields[i], utf16le, path, row);
            insert.Step();
            insert.Reset();
        }
    } catch (const SqliteError& error) {
        throw RecordFileError(QStringLiteral("The list file %1 cannot be read: %2")
                                  .arg(Quoted(path), QString::fromUtf8(error.what())));
    }
}

} // namespace vantry::core
