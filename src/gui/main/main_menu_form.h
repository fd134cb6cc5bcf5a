#pragma once

#include "core/engine/process_engine.h"
#include "core/engine/process_state.h"
#include "core/engine/progress_meter.h"
#include "gui/main/window_parts.h"

#include <QMainWindow>
#include <QStorageInfo>

#include <memory>

class QAbstractItemView;
class QAction;
class QCheckBox;
class QDragEnterEvent;
class QDropEvent;
class QFileSystemModel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QSystemTrayIcon;
class QTabWidget;
class QTableView;
class QTimer;
class QToolBar;
class QTreeView;

namespace vantry::core {
class TVantryData;
}

namespace vantry::gui {

class ShellBrowser;
class TMailForm;
class TMailGate;
class TPackageForm;
class TReportForm;
class TTextEditForm;
class TTextEditorForm;
class IndicatorLamp;
class TInformationForm;
class TLocalFile;
class TStandardEncriptingForm;
class TSystemSettingsForm;

// The main window: a file browser with the process panels. The user arms a
// direction, selects a file or a folder, and starts a process; the engine runs
// it and the window shows its progress, counters and result.
class TMainMenuForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainMenuForm(MainWindowParts parts, QWidget* parent = nullptr);
    ~TMainMenuForm() override;

    // Appends one dated line to the debug memo while debug lines are switched on.
    void DebugLine(const QString& text);

    // What the first show does: settings or default folders, the cipher choice,
    // the codec table and the user identifier.
    void FirstShow();
    void InitProcess();
    void ShowFolder(const QString& folder);
    QString ShownFolder() const;
    // Selects an item of the shown folder, as a click in the file list would.
    void SelectItem(const QString& name);

    // Commands.
    void EncriptReadyActionExecute();
    void DecriptReadyActionExecute();
    void StartProcessActionExecute();
    void CancelProcessActionExecute();
    void BackActionExecute();
    void ForwardActionExecute();
    void RefreshActionExecute();
    void DirectoryUpActionExecute();
    void CreateNewFolderActionExecute();
    void RenameSelectedActionExecute();
    void DeleteSelectedActionExecute();
    void PrepeaToSearchActionExecute();
    void SearchFileActionExecute();
    void LoadProcessInfoActionExecute();
    void SaveProcessInfoActionExecute();
    void ClearInformationActionExecute();
    void ReportActionExecute();
    // Opens the package window; it is made on first use and kept.
    void CreatePackageActionExecute();
    // Open the report preview and the text editor; each is made on first use and kept.
    void TextEditorActionExecute();
    // The debug editor, with this window's debug lines at hand.
    void DebugEditorActionExecute();
    TPackageForm* PackageForm() const { return package_; }
    // The mail window, after the account check; made on first use and kept.
    void OutlookActionExecute();
    void OpenMailWindow();
    TMailForm* MailForm() const { return mail_; }
    void SystemSettingsActionExecute();
    void StandardEncryptionSettingsActionExecute();
    void SelectDigitalObjectActionExecute();
    void ToggleDebugInformation();
    void ExitActionExecute();
    // A press of the mouse in the folder tree: visits count for the history again.
    void ShellTreeMousePressed();

    // The main window's own fields.
    QString SelectedFile;
    bool SortKey = true;

    // Controls other windows, the tests and the screenshots look at.
    QTreeView* ShellTree = nullptr;
    QListView* LocalFileList = nullptr;
    QTreeView* LocalFileReport = nullptr;
    QLabel* DirectoryLabel = nullptr;
    QTabWidget* PageControl = nullptr;
    QTableView* ProcessGrid = nullptr;
    QPlainTextEdit* DebugMemo = nullptr;
    QGroupBox* CryptoProcessPanel = nullptr;
    QLabel* ProcessLabel = nullptr;
    QPushButton* StartProcessButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QLabel* EncryptFilesNo = nullptr;
    QLabel* DecryptFilesNo = nullptr;
    QLabel* ReadyLabel = nullptr;
    IndicatorLamp* ReadyIndicator = nullptr;
    QLabel* ProcessStatusLabel = nullptr;
    IndicatorLamp* ProcessIndicator = nullptr;
    QProgressBar* CryptoProgressBar = nullptr;
    QGroupBox* PasswordPanel = nullptr;
    QLineEdit* PasswordEdit = nullptr;
    QCheckBox* PreviewPassword = nullptr;
    QCheckBox* UseStabdardPassword = nullptr;
    QGroupBox* KeyFilePanel = nullptr;
    QLineEdit* KeyFileEdit = nullptr;
    QCheckBox* PreviewKeyFile = nullptr;
    QLineEdit* ObjectDestinationEdit = nullptr;
    QGroupBox* DestinationFilePanel = nullptr;
    QLineEdit* FileNameEdit = nullptr;
    QWidget* SearchPanel = nullptr;
    QLineEdit* SearchFileEdit = nullptr;
    QGroupBox* CipherInfoPanel = nullptr;
    QLabel* CipherLabel = nullptr;
    QLabel* HashLabel = nullptr;
    QToolBar* ControlPanel = nullptr;

    QAction* CreateNewFolderAction = nullptr;
    QAction* RenameSelectedAction = nullptr;
    QAction* PrepeaToSearchAction = nullptr;
    QAction* ReportAction = nullptr;
    QAction* ClearInformationAction = nullptr;
    QAction* DeleteSelectedAction = nullptr;
    QAction* ExitAction = nullptr;
    QAction* ControlPanelVisible = nullptr;
    QAction* CipherInformationVisible = nullptr;
    QAction* ViewAsIcon = nullptr;
    QAction* ViewAsList = nullptr;
    QAction* ViewAsReport = nullptr;
    QAction* ViewAsSmallIcon = nullptr;
    QAction* DebugInformationSwitch = nullptr;
    // How far the file or the run in hand is, in words.
    QLabel* ProgressTextLabel = nullptr;
    QAction* TextEditorAction = nullptr;
    QAction* DebugEditorAction = nullptr;
    QAction* OutlookAction = nullptr;
    QAction* CreatePackageAction = nullptr;
    QAction* StandardEncryptionSettingsAction = nullptr;
    QAction* SystemSettingsAction = nullptr;
    QAction* EncriptReadyAction = nullptr;
    QAction* DecriptReadyAction = nullptr;
    QAction* StartProcessAction = nullptr;
    QAction* CancelProcessAction = nullptr;
    QAction* HelpInformation = nullptr;
    QAction* CheckForUpdates = nullptr;
    QAction* ContactUs = nullptr;
    QAction* AboutVantry = nullptr;
    QAction* SearchFileAction = nullptr;
    QAction* LoadProcessInfoAction = nullptr;
    QAction* SaveProcessInfoAction = nullptr;
    QAction* RefreshAction = nullptr;
    QAction* BackAction = nullptr;
    QAction* ForwardAction = nullptr;
    QAction* DirectoryUpAction = nullptr;
    QAction* SelectDigitalObjectAction = nullptr;
    QMenu* TrayMenu = nullptr;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // A file or folder dropped on the window is shown selected in its folder.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildActions();
    void BuildMenus();
    void BuildControlPanel();
    void BuildLayout();
    void BuildTray();
    void ConnectEngine();
    void WatchVolumes();
    void CheckVolumes();

    void LocalFileListSelectItem();
    void RestoreAndRaise();
    void ArmDirection(bool encrypt);
    void OnSingleProcessEnded(std::uint16_t kind, bool ok);
    void OnFolderRunEnded(const core::FolderRunReport& report);
    void StartFolderProcess();
    bool IsBusy() const;
    void RefuseStart(const QString& reason);
    void RestoreCursor();
    // The window's size, place and pane splits: the last run's, or most of the screen.
    void RestoreLayout();
    void SaveLayout();
    // The file list's menu: open, protect, unlock, rename, delete, new folder.
    void FileListMenu(QAbstractItemView* view, const QPoint& at);
    // Stops every piece of work in hand before the program ends.
    void ShutDownWork();
    // The item selected in the shown folder; empty when none is.
    QString SelectedItemPath() const;
    void SetCounters(int lockNo, int unlockNo);
    QString ResultFolder(std::uint16_t kind) const;
    bool AskYesCancel(const QString& text);

    MainWindowParts parts_;
    ShellBrowser* browser_ = nullptr;
    TPackageForm* package_ = nullptr;
    TReportForm* report_ = nullptr;
    TTextEditorForm* editor_ = nullptr;
    TMailForm* mail_ = nullptr;
    TTextEditForm* debugEditor_ = nullptr;
    TMailGate* mailGate_ = nullptr;
    QSystemTrayIcon* trayIcon_ = nullptr;
    QTimer* volumeTimer_ = nullptr;
    QList<QStorageInfo> volumes_;
    bool shuttingDown_ = false;
    bool layoutRestored_ = false;
    core::ProgressMeter progressMeter_;
};

} // namespace vantry::gui
