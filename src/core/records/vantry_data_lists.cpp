// Saving and loading the list files.
#include "record_file.h"
#include "record_formats.h"
#include "sqlite_statement.h"
#include "table_insert.h"
#include "vantry_data.h"

#include "core/util/text_shift.h"

#include <bit>
#include <cstring>
#include <vector>

namespace vantry::core {

namespace {

// The keyed shift of the list files (ShiftText) over texts as the database stores
// them, UTF-16le at any address. The key is laid out along the text once, so that
// shifting is one addition per unit.
class StoredTextShift {
public:
    StoredTextShift(const QString& key, ShiftDirection direction)
        : key_(key)
        , forward_(direction == ShiftDirection::Forward)
    {
    }

    // Writes the shifted text to `out`, one unit per element.
    void Shift(QByteArrayView text, std::vector<char16_t>& out)
    {
        static_assert(std::endian::native == std::endian::little, "texts are stored as UTF-16le");
        const auto size = static_cast<std::size_t>(text.size() / 2);
        out.resize(size);
        if (size == 0)
            return;
        std::memcpy(out.data(), text.data(), size * 2);
        if (key_.isEmpty())
            return;
        Extend(size);
        if (forward_) {
            for (std::size_t i = 0; i < size; ++i)
                out[i] = static_cast<char16_t>(out[i] + steps_[i]);
        } else {
            for (std::size_t i = 0; i < size; ++i)
                out[i] = static_cast<char16_t>(out[i] - steps_[i]);
        }
    }

private:
    // Unit i, counted from 1, moves by key unit (i mod m) + 1, counted from 1.
    void Extend(std::size_t size)
    {
        const auto m = static_cast<std::size_t>(key_.size());
        for (std::size_t i = steps_.size(); i < size; ++i)
            steps_.push_back(key_[static_cast<qsizetype>((i + 1) % m)].unicode());
    }

    QString key_;
    bool forward_;
    std::vector<char16_t> steps_;
};

// Copies the kept fields of every row of one table into another, shifted; empty
// fields become empty texts. The rows go in the source's given order and, when
// `numbered`, get "No" 1, 2, 3, ... in that order.
void CopyShifted(SqliteConnection& connection, const TableDef& from, const QString& order, const TableDef& to,
    const QStringList& kept, bool numbered, const QString& key, ShiftDirection direction)
{
    SqliteStatement select(connection.Handle(),
        QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
            .arg(FieldListSql(kept), QuoteIdentifier(from.name), order));
    TableInsert insert(
        connection.Handle(), to, numbered ? QStringList { QStringLiteral("No") } + kept : kept);
    StoredTextShift shift(key, direction);
    std::vector<std::vector<char16_t>> shifted(static_cast<std::size_t>(kept.size()));
    const int first = numbered ? 1 : 0;
    std::int64_t number = 0;
    while (select.Step()) {
        if (numbered)
            insert.Integer(0, ++number);
        for (int i = 0; i < static_cast<int>(kept.size()); ++i) {
            std::vector<char16_t>& text = shifted[static_cast<std::size_t>(i)];
            shift.Shift(select.ColumnStoredText(i), text);
            insert.Text(first + i, QStringView(text.data(), static_cast<qsizetype>(text.size())));
        }
        insert.Insert();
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
        CopyShifted(connection_, TableDefinition(working), OrderSql(working), TableDefinition(staging), kept,
            false, key, ShiftDirection::Forward);
        transaction.Commit();
    }
    RecountRows(staging);
    RecordFile::Write(connection_, TableDefinition(staging), path);
}

void TVantryData::LoadList(RecordTable working, RecordTable staging, const QStringList& kept,
    const QString& path, const QString& userId)
{
    const QString key = ListKey(userId);
    // The working table is replaced only when the whole file has been read.
    RecordFile::ReadInto(path, TableDefinition(staging), connection_, [&] {
        connection_.Execute(
            QStringLiteral("DELETE FROM %1").arg(QuoteIdentifier(TableDefinition(working).name)));
        CopyShifted(connection_, TableDefinition(staging), QStringLiteral("rowid"), TableDefinition(working),
            kept, true, key, ShiftDirection::Backward);
    });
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
    RecordFile::ReadInto(path, ProcessTableDef(), connection_);
    RecountRows(RecordTable::ProcessDataSet);
    emit TableReset(RecordTable::ProcessDataSet);
}

} // namespace vantry::core
