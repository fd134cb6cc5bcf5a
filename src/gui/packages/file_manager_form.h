#pragma once

#include "core/engine/process_state.h"
#include "core/packages/file_manager_model.h"
#include "gui/settings/current_prompter.h"

#include <QDialog>

#include <memory>

class QAbstractItemView;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QTreeView;

namespace vantry::gui {

// "File Manager": the one open-and-save chooser. A caller sets the purpose on
// Model().FunctionIndex (and Model().SelectedFilter for 20 and 21), runs Execute
// and reads Model().Choice(accepted), or DirectoryLabel and FileNameEdit.
class TLocalFile : public QDialog {
    Q_OBJECT
public:
    // Without a history of the caller's the dialog keeps its own.
    explicit TLocalFile(QWidget* parent = nullptr, core::FolderHistory* history = nullptr,
        core::ProcessState& state = core::SharedProcessState());
    ~TLocalFile() override;

    core::FileManagerModel& Model() { return *model_; }

    // Sets the dialog up for the purpose and shows it modally; true for OK.
    bool Execute();

    // Shows a folder in the tree and the list, as a click in the tree would.
    void GoToFolder(const QString& folder);
    // The list's current folder.
    QString ListFolder() const;
    // The files (not folders) selected in the list, sorted.
    QStringList SelectedFiles() const;

    QTreeView* ShellTree = nullptr;
    QListView* FileList = nullptr;
    QTreeView* FileReport = nullptr;
    QLabel* FileTypeLabel = nullptr;
    QLabel* DirectoryLabel = nullptr;
    QLineEdit* FileNameEdit = nullptr;
    QLabel* ProcessLabel = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QToolButton* UpButton = nullptr;
    QToolButton* BackButton = nullptr;
    QToolButton* ForwardButton = nullptr;
    QToolButton* RefreshButton = nullptr;
    QToolButton* NewFolderButton = nullptr;
    QToolButton* RenameButton = nullptr;
    QToolButton* FindButton = nullptr;
    QToolButton* IconsButton = nullptr;
    QToolButton* ListButton = nullptr;
    QToolButton* ReportButton = nullptr;
    QToolButton* SmallIconsButton = nullptr;
    QWidget* SearchPanel = nullptr;

    enum class ListStyle { Icons, List, Report, SmallIcons };
    void SetListStyle(ListStyle style);
    QAbstractItemView* CurrentListView() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* BuildTopBar();
    QWidget* BuildNavigationBar();
    void SyncFromModel();
    void OkButtonClick();
    void TreeChanged();
    void ListSelectionChanged();
    void ListActivated(const QModelIndex& index);
    void HistoryMove(const std::optional<QString>& folder);
    void RefreshButtonClick();
    void RenameSelected();
    void CreateNewFolder();

    CurrentPrompter prompter_;
    std::unique_ptr<core::MemoryFolderHistory> ownHistory_;
    std::unique_ptr<core::FileManagerModel> model_;
    QFileSystemModel* folders_ = nullptr;
    QFileSystemModel* files_ = nullptr;
    QStackedWidget* listStack_ = nullptr;
};

} // namespace vantry::gui
