#pragma once

#include <QSortFilterProxyModel>

class QFileSystemModel;

namespace vantry::gui {

// The file list's order: folders first in either direction, as file managers
// show them, then by the clicked column; names compare without regard to case.
// The file system model's own sorting is left aside, as it may show a freshly
// loaded folder in the order the disk gave.
class FileListSortModel : public QSortFilterProxyModel {
public:
    FileListSortModel(QFileSystemModel* files, QObject* parent);

    QFileSystemModel* Files() const { return files_; }
    QString FilePath(const QModelIndex& index) const;
    QModelIndex IndexOf(const QString& path) const;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QFileSystemModel* files_;
};

} // namespace vantry::gui
