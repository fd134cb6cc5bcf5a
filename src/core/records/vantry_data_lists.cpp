// Saving and loading the list files.
#include "record_file.h"
#include "record_formats.h"
#include "sqlite_statement.h"
#include "vantry_data.h"

#include "core/util/text_shift.h"

#include <vector>

namespace vantry::core {

namespace {

// The keyed shift of the list files (ShiftText) over a text as the database stores
// it, UTF-16le at any address, written to `out` in the same form.
void ShiftStoredText(QByteArrayView text, QStringView key, ShiftDirection direction, QByteArray& out)
{
    const qsizetype size = text.size() / 2;
    out.resize(size * 2);
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    auto* shifted = reinterpret_cast<unsigned char*>(out.data());
    const qsizetype m = key.size();
    // Unit i, counted from 1, moves by key unit (i mod m) + 1, counted from 1.
    qsizetype k = m > 1 ? 1 : 0;
    for (qsizetype i = 0; i < size; ++i) {
        char16_t unit = static_cast<char16_t>(in[2 * i] | (in[2 * i + 1] << 8));
        if (m > 0) {
            unit = static_cast<char16_t>(
                direction == ShiftDirection::Forward ? unit + key[k].unicode() : unit - key[k].unicode());
            if (++k == m)
                k = 0;
        }
        shifted[2 * i] = static_cast<unsigned char>(unit & 0xFF);
        shifted[2 * i + 1] = static_cast<unsigned char>(unit >> 8);
    }
}

// Copies the kept fields of every row of one table into another, shifted; empty
// fields become empty texts. The rows go in the source's given order and, when
// `numbered`, get "No" 1, 2, 3, ... in that order.
void CopyShifted(SqliteConnection& connection, const QString& from, const QString& order, const QString& to,
    const QStringList& kept, bool numbered, const QString& key, ShiftDirection direction)
{
    const QString fields = FieldListSql(kept);
    SqliteStatement select(connection.Handle(),
        QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(fields, QuoteIdentifier(from), order));
    QStringList parameters;
    for (qsizetype i = 1; i <= kept.size() + (numbered ? 1 : 0); ++i)
        parameters << QStringLiteral("?%1").arg(i);
    SqliteStatement insert(connection.Handle(),
        QStringLiteral("INSERT INTO %1 (%2%3) VALUES (%4)")
            .arg(QuoteIdentifier(to), numbered ? QStringLiteral("\"No\", ") : QString(), fields,
                parameters.join(QLatin1Char(','))));
    std::vector<QByteArray> shifted(static_cast<std::size_t>(kept.size()));
    const int first = numbered ? 2 : 1;
    std::int64_t number = 0;
    while (select.Step()) {
        if (numbered)
            insert.BindInt64(1, ++number);
        for (int i = 0; i < static_cast<int>(kept.size()); ++i) {
            QByteArray& text = shifted[static_cast<std::size_t>(i)];
            ShiftStoredText(select.ColumnStoredText(i), key, direction, text);
            insert.BindStoredTextInPlace(first + i, text);
        }
        insert.Step();
        insert.Reset();
    }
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
        CopyShifted(connection_, TableDefinition(working).name, OrderSql(working),
            TableDefinition(staging).name, kept, false, key, ShiftDirection::Forward);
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
        CopyShifted(connection_, TableDefinition(staging).name, QStringLiteral("rowid"),
            TableDefinition(working).name, kept, true, key, ShiftDirection::Backward);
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
