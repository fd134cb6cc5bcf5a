#pragma once

#include "core/packages/file_manager_shared_history.h"

#include <QObject>
#include <QString>

class QAbstractItemView;
class QAction;
class QFileSystemModel;
class QLabel;
class QListView;
class QModelIndex;
class QStackedWidget;
class QToolBar;
class QTreeView;
class QWidget;

namespace vantry::core {
class TVantryData;
}

namespace vantry::gui {

class FileListSortModel;

// The folder tree and the file list of a window that browses the disk: the
// shown folder, its label, the visited-folder history with Back and Forward,
// the four list views and the list's name filter. The owning window lays the
// widgets out and reacts to the signals.
class ShellBrowser : public QObject {
    Q_OBJECT
public:
    ShellBrowser(core::TVantryData& data, QWidget* owner);

    QTreeView* Tree = nullptr;
    QListView* List = nullptr;
    QTreeView* Report = nullptr;
    // Shows List or Report, whichever view is chosen.
    QStackedWidget* ListStack = nullptr;
    QLabel* DirectoryLabel = nullptr;
    // True while a history move changes the tree, so the move is not recorded again.
    bool HistoryProcess = false;

    // A bar of text buttons for the given commands, named by their hints.
    static QToolBar* NavigationBar(
        QWidget* owner, std::initializer_list<std::pair<QAction*, const char*>> commands);

    QString ShownFolder() const;
    void ShowFolder(const QString& folder);
    // Selects an item of the shown folder, as a click in the list would.
    void SelectItem(const QString& name);
    // The item the user sees selected in the shown folder; empty when none is.
    QString SelectedItemPath() const;
    // Every item the user sees selected in the shown folder.
    QStringList SelectedItemPaths() const;
    QString FilePath(const QModelIndex& index) const;

    void Back();
    void Forward();
    // The root folder, with the history emptied.
    void Refresh();
    void Up();
    void ClearHistory() { history_.Clear(); }
    // 0 icons, 1 list, 2 report, 3 small icons.
    void SetView(int mode);
    // The list shows only names matching the masks.
    void SetNameFilters(const QStringList& masks);

    QFileSystemModel* ListModel() const { return listModel_; }
    FileListSortModel* ListSort() const { return listSort_; }
    // The list view the user sees now.
    QAbstractItemView* CurrentListView() const;

signals:
    void FolderShown(const QString& folder);
    // The selection or the current item of the list changed.
    void SelectionChanged();

private:
    void TreeChange(const QString& folder);
    void OpenItem(const QModelIndex& index);
    void KeepTreeOnShownFolder();
    void GoToFolderLikeBack(const QString& folder);

    core::SharedFolderHistory history_;
    QFileSystemModel* treeModel_ = nullptr;
    QFileSystemModel* listModel_ = nullptr;
    FileListSortModel* listSort_ = nullptr;
    bool treeRowsMoving_ = false;
};

} // namespace vantry::gui
