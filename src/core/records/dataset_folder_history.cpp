/*
 * Keeps the folder history in HistoryDataSet with a cursor of its own. Each move counts the rows,
 * steps the cursor inside them and then reads the row at the cursor.
 */
#include "dataset_folder_history.h"

namespace vantry::core {

void DataSetFolderHistory::Clear()
{
    data_.EmptyTable(RecordTable::HistoryDataSet);
    cursor_ = -1;
}

void DataSetFolderHistory::AddFolder(const QString& folder)
{
    data_.AddFolderToDB(folder);
    cursor_ = data_.RowCount(RecordTable::HistoryDataSet) - 1;
}

std::optional<QString> DataSetFolderHistory::FolderAt(int row) const
{
    const QList<QVariantList> rows = data_.Rows(RecordTable::HistoryDataSet, { QStringLiteral("Folder") });
    // This gives nothing when the rows changed between the count and this read, leaving the cursor
    // outside them.
    if (row < 0 || row >= rows.size())
        return std::nullopt;
    return rows[row].value(0).toString();
}

std::optional<QString> DataSetFolderHistory::MoveBack()
{
    const int count = data_.RowCount(RecordTable::HistoryDataSet);
    if (count == 0)
        return std::nullopt;
    // With cursor_ at -1 and rows added by another user, Back and Forward both land on row 0. With
    // three rows at cursor 2, Back gives row 1.
    cursor_ = std::clamp(cursor_ - 1, 0, count - 1);
    return FolderAt(cursor_);
}

std::optional<QString> DataSetFolderHistory::MoveForward()
{
    const int count = data_.RowCount(RecordTable::HistoryDataSet);
    if (count == 0)
        return std::nullopt;
    cursor_ = std::clamp(cursor_ + 1, 0, count - 1);
    return FolderAt(cursor_);
}

} // namespace vantry::core
