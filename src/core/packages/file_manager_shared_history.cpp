/*
 * Keeps the folder history in the records module's HistoryDataSet, reading the rows again on each
 * move so that changes made by another user are seen.
 */
#include "file_manager_shared_history.h"

#include "core/records/vantry_data.h"

#include <algorithm>

namespace vantry::core {

void SharedFolderHistory::Clear()
{
    data_.EmptyTable(RecordTable::HistoryDataSet);
    current_ = -1;
}

void SharedFolderHistory::AddFolder(const QString& folder)
{
    data_.AddFolderToDB(folder);
    current_ = data_.RowCount(RecordTable::HistoryDataSet) - 1;
}

std::optional<QString> SharedFolderHistory::FolderAt(int step)
{
    const QList<QVariantList> rows = data_.Rows(RecordTable::HistoryDataSet, { QStringLiteral("Folder") });
    if (rows.isEmpty())
        return std::nullopt;
    // A position of -1 starts at the last row; otherwise the position takes one step, held inside
    // the rows. With three rows at position 2, Back gives row 1, but if the list shrank to one row
    // meanwhile it gives row 0.
    const int last = static_cast<int>(rows.size()) - 1;
    // Someone else may have emptied or filled the list meanwhile.
    current_ = std::clamp(current_ < 0 ? last : current_ + step, 0, last);
    return rows[current_].value(0).toString();
}

std::optional<QString> SharedFolderHistory::MoveBack()
{
    return FolderAt(-1);
}

std::optional<QString> SharedFolderHistory::MoveForward()
{
    return FolderAt(+1);
}

} // namespace vantry::core
