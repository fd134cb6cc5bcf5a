/*
 * Builds a modal chooser with a folder tree beside a file list, and hands the user's choices to a
 * core::FileManagerModel. The tree and the list each run on their own QFileSystemModel: one shows
 * folders only, the other shows all entries. GoToFolder and TreeChanged keep the list rooted on
 * the tree's current folder. Tree presses, list selection, double clicks, typing and OK are passed
 * to the model, and SyncFromModel copies its caption, filters, labels and name back into the
 * widgets. Execute calls the model's Setup before showing, so the caller sets the purpose on
 * Model() first.
 */
#include "file_manager_form.h"

#include "core/packages/file_manager_item_type.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace vantry::gui {

namespace {

// Makes an auto-raised tool button. The tooltip is the trimmed caption, so "Find files ... " shows
// without its trailing space. With textBeside false only the icon shows, as for Back and Forward.
QToolButton* ToolButton(
    const QString& name, const QString& caption, const QIcon& icon, bool textBeside = true)
{
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(caption.trimmed());
    button->setIcon(icon);
    button->setAutoRaise(true);
    button->setToolButtonStyle(textBeside ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    return button;
}

// A label in the label's own font made bold, used for the headings above the tree and the list.
QLabel* Heading(const QString& text)
{
    auto* label = new QLabel(text);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

} // namespace

// The model is built from state, prompter_ and the history. prompter_ and ownHistory_ are declared
// before model_, so they are destroyed after it.
TLocalFile::TLocalFile(QWidget* parent, core::FolderHistory* history, core::ProcessState& state)
    : QDialog(parent)
{
    // With no history from the caller, the dialog makes and owns a MemoryFolderHistory and hands
    // that to the model instead.
    if (history == nullptr) {
        ownHistory_ = std::make_unique<core::MemoryFolderHistory>();
        history = ownHistory_.get();
    }
    model_ = std::make_unique<core::FileManagerModel>(state, prompter_, *history);
    setObjectName(QStringLiteral("LocalFile"));

    folders_ = new QFileSystemModel(this);
    // Tree model: directories only, hidden ones and drive roots included, never "." or "..".
    // Read-only, so the tree itself cannot rename anything.
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::Drives);
    folders_->setRootPath(QStringLiteral("/"));
    folders_->setReadOnly(true);
    files_ = new QFileSystemModel(this);
    files_->setFilter(QDir::AllEntries | QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
    // With name-filter disabling off, entries that fail the filters set by SyncFromModel are
    // hidden rather than shown greyed out.
    files_->setNameFilterDisables(false);
    files_->setReadOnly(false); // renaming in place

    ShellTree = new QTreeView;
    ShellTree->setObjectName(QStringLiteral("ShellTree"));
    ShellTree->setModel(folders_);
    // Only the name column stays in the tree; the size, type and date columns are hidden.
    for (int column = 1; column < folders_->columnCount(); ++column)
        ShellTree->hideColumn(column);
    ShellTree->setHeaderHidden(true);
    ShellTree->setDragDropMode(QAbstractItemView::DragDrop);
    // Mouse presses on the tree's viewport reach eventFilter before the view handles them, so the
    // model hears of the press ahead of the TreeChanged it may cause.
    ShellTree->viewport()->installEventFilter(this);

    FileList = new QListView;
    FileList->setObjectName(QStringLiteral("FileList"));
    FileList->setModel(files_);
    FileList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // No mouse or key starts editing here. RenameSelected and CreateNewFolder call edit()
    // themselves.
    FileList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FileReport = new QTreeView;
    FileReport->setObjectName(QStringLiteral("FileReport"));
    FileReport->setModel(files_);
    // Both views share FileList's selection model. A selection survives switching between list and
    // report, and SelectedFiles and ListSelectionChanged read the same model whichever view is
    // shown.
    FileReport->setSelectionModel(FileList->selectionModel());
    FileReport->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FileReport->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FileReport->setRootIsDecorated(false);
    FileReport->setItemsExpandable(false);
    FileReport->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The list is page 0 and the report page 1; CurrentListView tells them apart by the current
    // widget.
    listStack_ = new QStackedWidget;
    listStack_->addWidget(FileList);
    listStack_->addWidget(FileReport);

    FileTypeLabel = Heading(model_->FileTypeLabel());
    FileTypeLabel->setObjectName(QStringLiteral("FileTypeLabel"));
    auto* treeSide = new QWidget;
    auto* treeColumn = new QVBoxLayout(treeSide);
    treeColumn->setContentsMargins(0, 0, 0, 0);
    treeColumn->addWidget(Heading(QStringLiteral("Select folder")));
    treeColumn->addWidget(ShellTree);
    auto* listSide = new QWidget;
    auto* listColumn = new QVBoxLayout(listSide);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->addWidget(FileTypeLabel);
    listColumn->addWidget(listStack_);
    auto* splitter = new QSplitter;
    splitter->addWidget(treeSide);
    splitter->addWidget(listSide);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);

    DirectoryLabel = new QLabel;
    DirectoryLabel->setObjectName(QStringLiteral("DirectoryLabel"));
    DirectoryLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FileNameEdit = new QLineEdit;
    FileNameEdit->setObjectName(QStringLiteral("FileNameEdit"));
    // Focus-in and key presses on the name field go to eventFilter, which clears the field and
    // handles Enter.
    FileNameEdit->installEventFilter(this);
    ProcessLabel = new QLabel(model_->ProcessLabel());
    ProcessLabel->setObjectName(QStringLiteral("ProcessLabel"));
    OkButton = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"));
    OkButton->setObjectName(QStringLiteral("OkButton"));
    CancelButton
        = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Cancel"));
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    // With auto-default off, neither button becomes the default on focus. Enter reaches
    // keyPressEvent, or eventFilter in the name field, instead of clicking a button.
    for (QPushButton* button : { OkButton, CancelButton }) {
        button->setAutoDefault(false);
        button->setMinimumWidth(96);
    }
    auto* nameLabel = new QLabel(QStringLiteral("File Name"));
    nameLabel->setBuddy(FileNameEdit);
    auto* bottom = new QGridLayout;
    bottom->addWidget(new QLabel(QStringLiteral(">")), 0, 0, Qt::AlignRight);
    bottom->addWidget(DirectoryLabel, 0, 1, 1, 3);
    bottom->addWidget(nameLabel, 1, 0);
    bottom->addWidget(FileNameEdit, 1, 1);
    bottom->addWidget(ProcessLabel, 1, 2, Qt::AlignRight);
    bottom->addWidget(OkButton, 1, 3);
    bottom->addWidget(new QLabel(QStringLiteral("Cancel")), 2, 2, Qt::AlignRight);
    bottom->addWidget(CancelButton, 2, 3);
    bottom->setColumnStretch(1, 1);

    // The search row starts hidden; the Find tool button only toggles its visibility.
    SearchPanel = new QWidget;
    SearchPanel->setObjectName(QStringLiteral("SearchPanel"));
    auto* search = new QHBoxLayout(SearchPanel);
    search->setContentsMargins(0, 0, 0, 0);
    search->addWidget(new QLabel(QStringLiteral("File name")));
    search->addWidget(new QLineEdit, 1);
    search->addWidget(new QPushButton(QStringLiteral("Find")));
    SearchPanel->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BuildTopBar());
    layout->addWidget(SearchPanel);
    layout->addWidget(BuildNavigationBar());
    layout->addWidget(splitter, 1);
    layout->addLayout(bottom);
    resize(900, 580);

    // Every change of the tree's current item reaches TreeChanged, whether it comes from a click,
    // a key or GoToFolder's setCurrentIndex.
    connect(
        ShellTree->selectionModel(), &QItemSelectionModel::currentChanged, this, &TLocalFile::TreeChanged);
    // The selection, not the current item: a view that gets the focus makes its
    // first item current on its own, which is no choice of the user's.
    connect(FileList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &TLocalFile::ListSelectionChanged);
    // A double click in either view goes to ListActivated, which acts only on folders.
    connect(FileList, &QListView::doubleClicked, this, &TLocalFile::ListActivated);
    connect(FileReport, &QTreeView::doubleClicked, this, &TLocalFile::ListActivated);
    // textEdited fires for typing only, not for setText, so names written back from the model do
    // not echo into SetFileNameEdit.
    connect(FileNameEdit, &QLineEdit::textEdited, this,
        [this](const QString& text) { model_->SetFileNameEdit(text); });
    connect(OkButton, &QPushButton::clicked, this, &TLocalFile::OkButtonClick);
    // Cancel closes the dialog without asking the model.
    connect(CancelButton, &QPushButton::clicked, this, &TLocalFile::reject);

    // The list style is set before the first folder is shown. SyncFromModel then fills captions
    // and filters from the model's state as built.
    SetListStyle(ListStyle::List);
    // The dialog starts at the home folder; Execute reopens at whatever folder the list shows by
    // then.
    GoToFolder(QDir::homePath());
    SyncFromModel();
}

TLocalFile::~TLocalFile() = default;

// Makes the file commands and the four view-style buttons. Those four are checkable, and
// SetListStyle keeps just the chosen one checked.
QWidget* TLocalFile::BuildTopBar()
{
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    NewFolderButton = ToolButton(QStringLiteral("NewFolderButton"), QStringLiteral("Create new folder ... "),
        style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    RenameButton = ToolButton(QStringLiteral("RenameButton"), QStringLiteral("Rename selected ... "),
        style()->standardIcon(QStyle::SP_FileLinkIcon));
    FindButton = ToolButton(QStringLiteral("FindButton"), QStringLiteral("Find files ... "),
        style()->standardIcon(QStyle::SP_FileDialogContentsView));
    IconsButton = ToolButton(QStringLiteral("IconsButton"), QStringLiteral("Icons"),
        style()->standardIcon(QStyle::SP_FileDialogInfoView));
    ListButton = ToolButton(QStringLiteral("ListButton"), QStringLiteral("List"),
        style()->standardIcon(QStyle::SP_FileDialogListView));
    ReportButton = ToolButton(QStringLiteral("ReportButton"), QStringLiteral("Report"),
        style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    SmallIconsButton = ToolButton(QStringLiteral("SmallIconsButton"), QStringLiteral("Small icons"),
        style()->standardIcon(QStyle::SP_FileIcon));
    for (QToolButton* button : { IconsButton, ListButton, ReportButton, SmallIconsButton })
        button->setCheckable(true);
    row->addWidget(NewFolderButton);
    row->addWidget(RenameButton);
    row->addWidget(FindButton);
    row->addStretch();
    row->addWidget(IconsButton);
    row->addWidget(ListButton);
    row->addWidget(ReportButton);
    row->addWidget(SmallIconsButton);

    connect(NewFolderButton, &QToolButton::clicked, this, &TLocalFile::CreateNewFolder);
    connect(RenameButton, &QToolButton::clicked, this, &TLocalFile::RenameSelected);
    // The same two commands in the list's context menu.
    auto* newFolder = new QAction(NewFolderButton->icon(), NewFolderButton->text().trimmed(), this);
    auto* rename = new QAction(RenameButton->icon(), RenameButton->text().trimmed(), this);
    connect(newFolder, &QAction::triggered, this, &TLocalFile::CreateNewFolder);
    connect(rename, &QAction::triggered, this, &TLocalFile::RenameSelected);
    // Qt::ActionsContextMenu builds each view's right-click menu from its action list, so both
    // views offer New folder and Rename.
    for (QAbstractItemView* view :
        { static_cast<QAbstractItemView*>(FileList), static_cast<QAbstractItemView*>(FileReport) }) {
        view->setContextMenuPolicy(Qt::ActionsContextMenu);
        view->addAction(newFolder);
        view->addAction(rename);
    }
    // Find does no search itself; it only shows or hides the search row.
    connect(FindButton, &QToolButton::clicked, this,
        [this] { SearchPanel->setVisible(!SearchPanel->isVisible()); });
    connect(IconsButton, &QToolButton::clicked, this, [this] { SetListStyle(ListStyle::Icons); });
    connect(ListButton, &QToolButton::clicked, this, [this] { SetListStyle(ListStyle::List); });
    connect(ReportButton, &QToolButton::clicked, this, [this] { SetListStyle(ListStyle::Report); });
    connect(SmallIconsButton, &QToolButton::clicked, this, [this] { SetListStyle(ListStyle::SmallIcons); });
    return bar;
}

// Back and Forward ask the model to move in its history. It returns the folder to show, or
// nothing, and HistoryMove acts only on a folder.
QWidget* TLocalFile::BuildNavigationBar()
{
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    UpButton = ToolButton(QStringLiteral("UpButton"), QStringLiteral("Directory Up"),
        style()->standardIcon(QStyle::SP_FileDialogToParent));
    BackButton = ToolButton(QStringLiteral("BackButton"), QStringLiteral("Back"),
        style()->standardIcon(QStyle::SP_ArrowBack), false);
    ForwardButton = ToolButton(QStringLiteral("ForwardButton"), QStringLiteral("Forward"),
        style()->standardIcon(QStyle::SP_ArrowForward), false);
    RefreshButton = ToolButton(QStringLiteral("RefreshButton"), QStringLiteral("Refresh"),
        style()->standardIcon(QStyle::SP_BrowserReload));
    row->addWidget(UpButton);
    row->addWidget(BackButton);
    row->addWidget(ForwardButton);
    row->addWidget(RefreshButton);
    row->addStretch();
    connect(BackButton, &QToolButton::clicked, this, [this] { HistoryMove(model_->Back()); });
    connect(ForwardButton, &QToolButton::clicked, this, [this] { HistoryMove(model_->Forward()); });
    connect(RefreshButton, &QToolButton::clicked, this, &TLocalFile::RefreshButtonClick);
    return bar;
}

// Checks the button for the chosen style and unchecks the other three. It then sets FileList up
// for that style, or switches the stack to the report tree.
void TLocalFile::SetListStyle(ListStyle listStyle)
{
    const std::pair<QToolButton*, ListStyle> buttons[]
        = { { IconsButton, ListStyle::Icons }, { ListButton, ListStyle::List },
              { ReportButton, ListStyle::Report }, { SmallIconsButton, ListStyle::SmallIcons } };
    for (const auto& [button, style] : buttons)
        button->setChecked(style == listStyle);
    switch (listStyle) {
    case ListStyle::Icons:
        // Icons: large 48-pixel icons on a 104 by 84 grid with wrapped names.
        FileList->setViewMode(QListView::IconMode);
        FileList->setIconSize(QSize(48, 48));
        FileList->setGridSize(QSize(104, 84));
        FileList->setWordWrap(true);
        break;
    case ListStyle::List:
        // List mode flows top to bottom and wraps into columns. The empty QSize clears a grid left
        // by an icon style.
        FileList->setViewMode(QListView::ListMode);
        FileList->setFlow(QListView::TopToBottom);
        FileList->setWrapping(true);
        FileList->setIconSize(QSize(16, 16));
        FileList->setGridSize(QSize());
        break;
    // Small icons: 16-pixel icons in left-to-right rows on a 150 by 24 grid, names not wrapped.
    case ListStyle::SmallIcons:
        FileList->setViewMode(QListView::IconMode);
        FileList->setFlow(QListView::LeftToRight);
        FileList->setIconSize(QSize(16, 16));
        FileList->setGridSize(QSize(150, 24));
        FileList->setWordWrap(false);
        break;
    // Report leaves FileList's settings as they are and only switches the stack below.
    case ListStyle::Report:
        break;
    }
    // Static movement stops the user dragging items around inside the list's own layout, which
    // icon mode would otherwise allow.
    if (listStyle != ListStyle::Report)
        FileList->setMovement(QListView::Static);
    listStack_->setCurrentWidget(
        listStyle == ListStyle::Report ? static_cast<QWidget*>(FileReport) : FileList);
}

// The report when the stack shows it, otherwise the list, whichever of the three list styles is
// set.
QAbstractItemView* TLocalFile::CurrentListView() const
{
    return listStack_->currentWidget() == FileReport ? static_cast<QAbstractItemView*>(FileReport) : FileList;
}

// Copies the model's caption, name filters, labels and name-field state into the widgets.
void TLocalFile::SyncFromModel()
{
    setWindowTitle(model_->Caption());
    files_->setNameFilters(model_->NameFilters());
    ProcessLabel->setText(model_->ProcessLabel());
    FileTypeLabel->setText(model_->FileTypeLabel());
    FileNameEdit->setReadOnly(model_->NameReadOnly());
    // The name is set only when it differs, because setText moves the cursor to the end even when
    // nothing changed.
    if (FileNameEdit->text() != model_->FileNameEdit())
        FileNameEdit->setText(model_->FileNameEdit());
    DirectoryLabel->setText(model_->DirectoryLabel());
}

bool TLocalFile::Execute()
{
    // Setup prepares the model for the purpose the caller chose, then the widgets take its
    // captions and filters.
    model_->Setup();
    SyncFromModel();
    // Reopens at the folder the list showed last; an empty path, meaning no folder, falls back to
    // home.
    GoToFolder(ListFolder().isEmpty() ? QDir::homePath() : ListFolder());
    // restoreOverrideCursor pops one level per call, so this loop removes every cursor stacked by
    // callers, such as a wait cursor.
    while (QApplication::overrideCursor() != nullptr)
        QApplication::restoreOverrideCursor();
    CurrentListView()->setFocus();
    // exec blocks until accept or reject. accept comes from OkButtonClick or from Enter in the
    // name field.
    return exec() == QDialog::Accepted;
}

void TLocalFile::GoToFolder(const QString& folder)
{
    // The path must resolve to a valid index in the tree model and be a directory on disk.
    // Anything else leaves the tree and list unchanged.
    const QModelIndex index = folders_->index(folder);
    if (!index.isValid() || !QFileInfo(folder).isDir())
        return; // a folder that cannot be entered is ignored
    // Setting the current index emits currentChanged, so TreeChanged usually re-roots the list
    // first. The check below then finds nothing to do. When no signal comes, the list is re-rooted
    // here.
    ShellTree->setCurrentIndex(index);
    ShellTree->scrollTo(index);
    if (ListFolder() != folders_->filePath(index)) {
        const QString path = folders_->filePath(index);
        files_->setRootPath(path);
        const QModelIndex root = files_->index(path);
        FileList->setRootIndex(root);
        FileReport->setRootIndex(root);
    }
}

QString TLocalFile::ListFolder() const
{
    // The list's root index as a path. An empty result is treated by Execute and CreateNewFolder
    // as no folder.
    return files_->filePath(FileList->rootIndex());
}

QStringList TLocalFile::SelectedFiles() const
{
    QStringList paths;
    // The report view selects whole rows, the list only the name column.
    for (const QModelIndex& index : FileList->selectionModel()->selectedIndexes())
        if (index.column() == 0 && !files_->isDir(index))
            paths << files_->filePath(index);
    // Sorted by full path, with any repeated path dropped.
    paths.sort();
    paths.removeDuplicates();
    return paths;
}

void TLocalFile::TreeChanged()
{
    // The model gets the new folder before anything else, so its DirectoryLabel already reflects
    // it when the label is refreshed at the end.
    const QString folder = folders_->filePath(ShellTree->currentIndex());
    model_->TreeChanged(folder);
    // An empty path, meaning no current item, leaves the list where it is. So does a folder the
    // list already shows.
    if (!folder.isEmpty() && folder != ListFolder()) {
        files_->setRootPath(folder);
        const QModelIndex root = files_->index(folder);
        FileList->setRootIndex(root);
        FileReport->setRootIndex(root);
    }
    DirectoryLabel->setText(model_->DirectoryLabel());
}

void TLocalFile::ListSelectionChanged()
{
    const QItemSelectionModel* selection = FileList->selectionModel();
    // Uses the current item if it is selected, otherwise the first selected index. With nothing
    // selected the model is not told and the name field keeps its text.
    QModelIndex index = selection->currentIndex();
    if (!selection->isSelected(index))
        index = selection->selectedIndexes().value(0);
    if (!index.isValid())
        return;
    const QString path = files_->filePath(index);
    // The model gets the name, a type name for the path and whether the entry is a folder. It then
    // decides what the name field shows, which is copied back.
    model_->ListItemSelected(files_->fileName(index), core::ShellTypeName(path), files_->isDir(index));
    FileNameEdit->setText(model_->FileNameEdit());
}

void TLocalFile::ListActivated(const QModelIndex& index)
{
    // A double click on a file does nothing here; only folders are entered.
    if (!files_->isDir(index))
        return;
    model_->TreePressed(); // a folder opened by hand enters the history
    GoToFolder(files_->filePath(index));
}

void TLocalFile::HistoryMove(const std::optional<QString>& folder)
{
    // Nothing to show at either end of the history leaves the view where it is.
    if (folder)
        GoToFolder(*folder);
}

void TLocalFile::RefreshButtonClick()
{
    // The model returns the folder to show again; GoToFolder ignores it if it is not a folder.
    GoToFolder(model_->Refresh());
}

void TLocalFile::RenameSelected()
{
    QAbstractItemView* view = CurrentListView();
    const QModelIndex index = view->currentIndex();
    // Nothing happens without a current item or when the model does not allow renaming.
    if (!index.isValid() || !model_->RenameAllowed())
        return;
    // files_ is writable, so the name is edited in place. Column 0 makes the report edit the name
    // rather than the size or date cell under the cursor.
    view->edit(index.siblingAtColumn(0));
}

void TLocalFile::CreateNewFolder()
{
    const QString folder = ListFolder();
    // No folder shown means nowhere to create one.
    if (folder.isEmpty())
        return;
    QString name = QStringLiteral("New folder");
    // Tries "New folder", then "New folder (2)", "(3)" and so on. With "New folder" and "New
    // folder (2)" already present, the loop stops at "New folder (3)".
    for (int n = 2; QFileInfo::exists(QDir(folder).filePath(name)); ++n)
        name = QStringLiteral("New folder (%1)").arg(n);
    // mkdir creates the folder on disk through the file model. An invalid index means it failed,
    // and nothing more is done.
    const QModelIndex created = files_->mkdir(FileList->rootIndex(), name);
    if (!created.isValid())
        return;
    // The new folder becomes current and opens for editing so the user can name it at once.
    QAbstractItemView* view = CurrentListView();
    view->setCurrentIndex(created);
    view->edit(created);
}

void TLocalFile::OkButtonClick()
{
    // The model's Ok decides whether the choice stands. On refusal the dialog stays open and focus
    // goes back to the list.
    if (model_->Ok())
        accept();
    else
        CurrentListView()->setFocus();
}

bool TLocalFile::eventFilter(QObject* watched, QEvent* event)
{
    // Presses in the tree are only reported; returning false lets the view still handle the click.
    if (watched == ShellTree->viewport() && event->type() == QEvent::MouseButtonPress) {
        model_->TreePressed();
    } else if (watched == FileNameEdit && event->type() == QEvent::FocusIn) {
        // Entering the field empties it; coming back to the window does not.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            model_->NameFieldFocused();
            FileNameEdit->clear();
        }
    } else if (watched == FileNameEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter in the name field accepts the dialog at once and is consumed there. It does not
        // pass through OkButtonClick.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    // Everything not handled above goes on to QDialog's own filtering.
    return QDialog::eventFilter(watched, event);
}

void TLocalFile::keyPressEvent(QKeyEvent* event)
{
    // Enter anywhere else goes through the model's check in OkButtonClick instead of QDialog's
    // default handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OkButtonClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace vantry::gui
