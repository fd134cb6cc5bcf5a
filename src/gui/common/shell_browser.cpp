#include "shell_browser.h"

#include "gui/common/file_list_sort_model.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolBar>
#include <QTreeView>

#include <functional>

namespace vantry::gui {

namespace {

// Tells of mouse presses in the folder tree: a click makes visits count for the
// history again.
class PressWatcher : public QObject {
public:
    PressWatcher(QObject* parent, std::function<void()> pressed)
        : QObject(parent)
        , pressed_(std::move(pressed))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            pressed_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> pressed_;
};

} // namespace

ShellBrowser::ShellBrowser(core::TVantryData& data, QWidget* owner)
    : QObject(owner)
    , history_(data)
{
    DirectoryLabel = new QLabel(owner);
    DirectoryLabel->setObjectName(QStringLiteral("DirectoryLabel"));
    DirectoryLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    treeModel_ = new QFileSystemModel(this);
    treeModel_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::Drives);
    treeModel_->setRootPath(QStringLiteral("/"));
    // Before the view and its selection take the model: when rows go, the
    // selection moves its current row first, and that move must be known as
    // the model's doing.
    connect(treeModel_, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { treeRowsMoving_ = true; });
    Tree = new QTreeView(owner);
    Tree->setObjectName(QStringLiteral("ShellTree"));
    Tree->setModel(treeModel_);
    for (int c = 1; c < treeModel_->columnCount(); ++c)
        Tree->hideColumn(c);
    Tree->header()->hide();
    Tree->viewport()->installEventFilter(new PressWatcher(this, [this] { HistoryProcess = false; }));
    connect(Tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex& current) {
            if (!treeRowsMoving_)
                TreeChange(treeModel_->filePath(current));
        });
    // The model drops and re-adds rows when the file system changes below a
    // shown folder; the view then moves its current row to a neighbour. That
    // move is not the user's choice and must not change the shown folder.
    // The tree loads folders in the background: once the shown folder's
    // ancestors are in, bring it into view.
    connect(treeModel_, &QFileSystemModel::directoryLoaded, this, [this](const QString& loaded) {
        if (!DirectoryLabel->text().startsWith(loaded))
            return;
        KeepTreeOnShownFolder();
        Tree->scrollTo(Tree->currentIndex());
    });
    connect(treeModel_, &QAbstractItemModel::rowsRemoved, this, [this] {
        treeRowsMoving_ = false;
        KeepTreeOnShownFolder();
    });

    listModel_ = new QFileSystemModel(this);
    listModel_->setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    listModel_->setNameFilterDisables(false);
    listModel_->setNameFilters({ QStringLiteral("*") });
    listModel_->setReadOnly(false);
    List = new QListView(owner);
    List->setObjectName(QStringLiteral("LocalFileList"));
    listSort_ = new FileListSortModel(listModel_, this);
    List->setModel(listSort_);
    List->setSelectionMode(QAbstractItemView::ExtendedSelection);
    List->setEditTriggers(QAbstractItemView::EditKeyPressed);
    Report = new QTreeView(owner);
    Report->setObjectName(QStringLiteral("LocalFileReport"));
    Report->setModel(listSort_);
    Report->setSelectionModel(List->selectionModel());
    Report->setRootIsDecorated(false);
    Report->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Report->setEditTriggers(QAbstractItemView::EditKeyPressed);
    // One folder at a time: a folder opens on double-click instead of
    // unfolding in place, so every item shown belongs to the shown folder.
    Report->setItemsExpandable(false);
    Report->setExpandsOnDoubleClick(false);
    Report->setSortingEnabled(true);
    // Names A to Z with folders first, as the header's arrow shows.
    Report->sortByColumn(0, Qt::AscendingOrder);
    ListStack = new QStackedWidget(owner);
    ListStack->addWidget(List);
    ListStack->addWidget(Report);
    SetView(2);
    connect(
        List->selectionModel(), &QItemSelectionModel::currentChanged, this, &ShellBrowser::SelectionChanged);
    connect(List->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &ShellBrowser::SelectionChanged);
    connect(List, &QAbstractItemView::doubleClicked, this, &ShellBrowser::OpenItem);
    connect(Report, &QAbstractItemView::doubleClicked, this, &ShellBrowser::OpenItem);
}

QToolBar* ShellBrowser::NavigationBar(
    QWidget* owner, std::initializer_list<std::pair<QAction*, const char*>> commands)
{
    auto* bar = new QToolBar(owner);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (const auto& [action, hint] : commands) {
        auto* proxy = new QAction(action->icon(), QString::fromUtf8(hint).remove(QStringLiteral(" ...")), bar);
        proxy->setToolTip(QString::fromUtf8(hint));
        connect(proxy, &QAction::triggered, action, &QAction::trigger);
        bar->addAction(proxy);
    }
    return bar;
}

QString ShellBrowser::ShownFolder() const
{
    return listModel_->rootPath();
}

void ShellBrowser::ShowFolder(const QString& folder)
{
    const QString path = QDir::cleanPath(folder);
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return;
    // The tree may not have loaded the folder yet, so the change is made here
    // rather than left to the tree's selection signal.
    const QModelIndex treeIndex = treeModel_->index(path);
    {
        const QSignalBlocker blocker(Tree->selectionModel());
        Tree->setCurrentIndex(treeIndex);
    }
    Tree->scrollTo(treeIndex);
    TreeChange(path);
}

void ShellBrowser::SelectItem(const QString& name)
{
    const QModelIndex index = listSort_->IndexOf(ShownFolder() + QLatin1Char('/') + name);
    List->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

QString ShellBrowser::SelectedItemPath() const
{
    const QItemSelectionModel* selection = List->selectionModel();
    const QModelIndex current = selection->currentIndex();
    if (!current.isValid() || !selection->isSelected(current))
        return {};
    const QString path = listSort_->FilePath(current);
    // An index left over from a folder shown before is not what the user sees.
    if (QFileInfo(path).absolutePath() != QFileInfo(ShownFolder()).absoluteFilePath())
        return {};
    return path;
}

QStringList ShellBrowser::SelectedItemPaths() const
{
    QStringList paths;
    const QString shown = QFileInfo(ShownFolder()).absoluteFilePath();
    for (const QModelIndex& index : List->selectionModel()->selectedIndexes()) {
        if (index.column() != 0)
            continue;
        const QString path = listSort_->FilePath(index);
        if (QFileInfo(path).absolutePath() == shown)
            paths.append(path);
    }
    paths.sort();
    return paths;
}

QString ShellBrowser::FilePath(const QModelIndex& index) const
{
    return listSort_->FilePath(index);
}

void ShellBrowser::OpenItem(const QModelIndex& index)
{
    const QString path = listSort_->FilePath(index);
    if (QFileInfo(path).isDir())
        ShowFolder(path);
}

void ShellBrowser::TreeChange(const QString& folder)
{
    if (folder.isEmpty())
        return;
    DirectoryLabel->setText(folder);
    // A selection belongs to the folder it was made in: another folder starts
    // with none, so no command acts on an item that is no longer shown.
    List->selectionModel()->clear();
    const QModelIndex root = listSort_->mapFromSource(listModel_->setRootPath(folder));
    List->setRootIndex(root);
    Report->setRootIndex(root);
    if (!HistoryProcess)
        history_.AddFolder(folder);
    emit FolderShown(folder);
}

void ShellBrowser::KeepTreeOnShownFolder()
{
    const QString shown = DirectoryLabel->text();
    const QModelIndex current = Tree->currentIndex();
    if (shown.isEmpty() || (current.isValid() && treeModel_->filePath(current) == shown))
        return;
    if (!QFileInfo(shown).isDir()) {
        // The shown folder itself is gone: follow the tree to where it moved.
        if (current.isValid())
            TreeChange(treeModel_->filePath(current));
        return;
    }
    const QSignalBlocker blocker(Tree->selectionModel());
    Tree->setCurrentIndex(treeModel_->index(shown));
}

// A folder that cannot be entered is passed over without a word.
void ShellBrowser::GoToFolderLikeBack(const QString& folder)
{
    if (!QFileInfo(folder).isDir() || !QDir::setCurrent(folder))
        return;
    ShowFolder(folder);
}

void ShellBrowser::Back()
{
    HistoryProcess = true;
    if (const std::optional<QString> folder = history_.MoveBack())
        GoToFolderLikeBack(*folder);
}

void ShellBrowser::Forward()
{
    HistoryProcess = true;
    if (const std::optional<QString> folder = history_.MoveForward())
        GoToFolderLikeBack(*folder);
}

void ShellBrowser::Refresh()
{
    history_.Clear();
    HistoryProcess = true;
    GoToFolderLikeBack(QStringLiteral("/"));
}

void ShellBrowser::Up()
{
    QDir folder(ShownFolder());
    if (folder.cdUp())
        ShowFolder(folder.absolutePath());
}

void ShellBrowser::SetView(int mode)
{
    if (mode == 2) {
        ListStack->setCurrentWidget(Report);
        return;
    }
    ListStack->setCurrentWidget(List);
    List->setViewMode(mode == 0 ? QListView::IconMode : QListView::ListMode);
    List->setIconSize(mode == 0 ? QSize(48, 48) : QSize(16, 16));
    List->setFlow(mode == 3 ? QListView::LeftToRight : QListView::TopToBottom);
    List->setWrapping(mode != 1);
    List->setResizeMode(QListView::Adjust);
}

void ShellBrowser::SetNameFilters(const QStringList& masks)
{
    listModel_->setNameFilters(masks);
}

QAbstractItemView* ShellBrowser::CurrentListView() const
{
    return qobject_cast<QAbstractItemView*>(ListStack->currentWidget());
}

} // namespace vantry::gui
