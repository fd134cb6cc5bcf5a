// Saving and loading the list files.
#include "record_file.h"
#include "record_formats.h"
#include "sqlite_statement.h"
#include "vantry_data.h"

namespace vantry::core {

namespace {

QString ShiftedFields(const QStringList& kept, bool forward)
{
    QStringList expressions;
    for (const QString& field : kept)
        expressions
            << QStringLiteral("shift_text(%1, ?1, %2)").arg(QuoteIdentifier(field)).arg(forward ? 1 : 0);
    return expressions.join(QStringLiteral(", "));
}

} // namespace

void TVantryData::SaveList(RecordTable working, RecordTable staging, const QStringList& kept,
    const QString& path, const QString& userId)
{
    const QString key = ListKey(userId);
    {
        SqliteTransaction transaction(connection_);
        connection_.Execute(
            QStringLiteral("DELETE FROM %1").arg(QuoteIdentifier(TableDefinition(staging).name)));
        // Rows go in the order the grid shows them; the other fields stay empty.
        SqliteStatement fill(connection_.Handle(),
            QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 ORDER BY %5")
                .arg(QuoteIdentifier(TableDefinition(staging).name), FieldListSql(kept),
                    ShiftedFields(kept, true), QuoteIdentifier(TableDefinition(working).name),
                    OrderSql(working)));
        fill.BindText(1, key);
        fill.Step();
        transaction.Commit();
    }
    RecountRows(staging);
    RecordFile::Write(connection_, TableDefinition(staging), path);
}

void TVantryData::LoadList(RecordTable working, RecordTable staging, const QStringList& kept,
    const QString& path, const QString& userId)
{
    const QString key = ListKey(userId);
    {
        // The working table is replaced only when the whole file has been read.
        SqliteTransaction transaction(connection_);
        RecordFile::ReadInto(path, TableDefinition(staging), connection_);
        connection_.Execute(
            QStringLiteral("DELETE FROM %1").arg(QuoteIdentifier(TableDefinition(working).name)));
        SqliteStatement fill(connection_.Handle(),
            QStringLiteral(
                "INSERT INTO %1 (\"No\", %2) SELECT row_number() OVER (ORDER BY rowid), %3 FROM %4 "
                "ORDER BY rowid")
                .arg(QuoteIdentifier(TableDefinition(working).name), FieldListSql(kept),
                    ShiftedFields(kept, false), QuoteIdentifier(TableDefinition(staging).name)));
        fill.BindText(1, key);
        fill.Step();
        transaction.Commit();
    }
    RecountRows(staging);
    RecountRows(working);
    emit TableReset(working);
}

void TVantryData::SaveProcessData(const QString& path, const QString& userId)
{
    SaveList(
        RecordTable::ProcessDataSet, RecordTable::EncryptedProcess, ProcessListKeptFields(), path, userId);
}

void TVantryData::LoadProcessData(const QString& path, const QString& userId)
{
    LoadList(
        RecordTable::ProcessDataSet, RecordTable::EncryptedProcess, ProcessListKeptFields(), path, userId);
}

void TVantryData::SaveFileList(const QString& path, const QString& userId)
{
    SaveList(RecordTable::FilesDataSet, RecordTable::EncriptedData, FileListKeptFields(), path, userId);
}

void TVantryData::LoadFileList(const QString& path, const QString& userId)
{
    LoadList(RecordTable::FilesDataSet, RecordTable::EncriptedData, FileListKeptFields(), path, userId);
}

void TVantryData::SaveProcessInfo(const QString& path)
{
    RecordFile::Write(connection_, ProcessTableDef(), path);
}

void TVantryData::LoadProcessInfo(const QString& path)
{
    {
        SqliteTransaction transaction(connection_);
        RecordFile::ReadInto(path, ProcessTableDef(), connection_);
        transaction.Commit();
    }
    RecountRows(RecordTable::ProcessDataSet);
    emit TableReset(RecordTable::ProcessDataSet);
}

} // namespace vantry::core
