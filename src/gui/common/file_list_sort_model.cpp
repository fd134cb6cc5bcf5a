/*
 * Sorts a file system model for the file list through a proxy. Folders always stay above files,
 * then rows are ordered by size, type or modification time for columns 1 to 3. Remaining ties fall
 * back to the name. FilePath and IndexOf convert between proxy indexes and paths through the
 * wrapped model.
 */
#include "file_list_sort_model.h"

#include <QDateTime>
#include <QFileSystemModel>

namespace vantry::gui {

FileListSortModel::FileListSortModel(QFileSystemModel* files, QObject* parent)
    : QSortFilterProxyModel(parent)
    , files_(files)
{
    setSourceModel(files);
    setSortCaseSensitivity(Qt::CaseInsensitive);
    setDynamicSortFilter(true);
}

QString FileListSortModel::FilePath(const QModelIndex& index) const
{
    return files_->filePath(mapToSource(index));
}

QModelIndex FileListSortModel::IndexOf(const QString& path) const
{
    return mapFromSource(files_->index(path));
}

bool FileListSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const bool leftFolder = files_->isDir(left);
    const bool rightFolder = files_->isDir(right);
    // The proxy reverses the comparison for descending order, so answering leftFolder when
    // ascending and rightFolder when descending keeps folders on top either way; a folder against
    // a file in descending order gives lessThan(file, folder) = true.
    if (leftFolder != rightFolder)
        return sortOrder() == Qt::AscendingOrder ? leftFolder : rightFolder;
    switch (left.column()) {
    case 1:
        if (files_->size(left) != files_->size(right))
            return files_->size(left) < files_->size(right);
        break;
    case 2: {
        const int byType = files_->type(left).compare(files_->type(right), Qt::CaseInsensitive);
        if (byType != 0)
            return byType < 0;
        break;
    }
    case 3:
        if (files_->lastModified(left) != files_->lastModified(right))
            return files_->lastModified(left) < files_->lastModified(right);
        break;
    default:
        break;
    }
    // Column 0 is read explicitly because left and right may be indexes of the size, type or date
    // column.
    const QString leftName = files_->fileName(left.siblingAtColumn(0));
    const QString rightName = files_->fileName(right.siblingAtColumn(0));
    const int byName = leftName.compare(rightName, Qt::CaseInsensitive);
    // Names equal apart from case, such as "a.txt" and "A.txt", are then ordered case-sensitively,
    // so the two never compare equal and their order stays fixed.
    return byName != 0 ? byName < 0 : leftName < rightName;
}

} // namespace vantry::gui
