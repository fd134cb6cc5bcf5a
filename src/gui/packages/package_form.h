#pragma once

#include "core/engine/process_engine.h"
#include "gui/main/window_parts.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QDragEnterEvent;
class QDropEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolBar;

namespace vantry::gui {

class IndicatorLamp;
class ShellBrowser;

// The package window: the user gathers files and whole folders from a shell
// browser into the package (the shared file list) and encrypts or decrypts them
// all in one run of the process engine; the package is saved and loaded as a
// protected file list, can be wiped from the disk, and the encrypted files
// folder can be packed into a ZIP archive.
class TPackageForm : public QDialog {
    Q_OBJECT
public:
    explicit TPackageForm(MainWindowParts parts, QWidget* parent = nullptr);
    ~TPackageForm() override;

    // Shows the window modally; true when it was left with Exit.
    bool Execute();

    // Appends one dated line to the window's log while debug lines are on.
    void DebugLine(const QString& text);
    void ShowFolder(const QString& folder);
    QString ShownFolder() const;
    // Selects an item of the shown folder, as a click in the list would.
    void SelectItem(const QString& name);
    // Adds the items selected in the list: a file by itself, a folder with every
    // file below it.
    void AddSelectedToPackage();
    void AddToPackage(const QString& path);
    bool RunActive() const { return ownRun_; }
    // The main window's help commands, under this window's Help menu.
    void AddHelpActions(const QList<QAction*>& actions);

    // Commands.
    void CreatePackageActionExecute();
    void CreateArchiveActionExecute();
    void PrepareToSearchActionExecute();
    void SearchFileActionExecute();
    void LoadPackageActionExecute();
    void SavePackageActionExecute();
    void DeleteSelectedActionExecute();
    void ExitActionExecute();
    void EncriptReadyActionExecute();
    void DecryptReadyActionExecute();
    void StartProcessActionExecute();
    void CancelProcessActionExecute();
    void SystemSettingsActionExecute();
    void EncryptionSettingsActionExecute();
    void ClearInformationActionExecute();
    void ToggleDebugInformation();

    // The window's own fields.
    QString SelectedFile;
    bool StopProcess = false;

    // Controls the tests and the screenshots look at.
    QToolBar* ControlPanel = nullptr;
    QLabel* DirectoryLabel = nullptr;
    QCheckBox* DeleteThenProcessComplete = nullptr;
    QTabWidget* PageControl = nullptr;
    QTableView* FileGrid = nullptr;
    QPlainTextEdit* DebugMemo = nullptr;
    QGroupBox* PasswordPanel = nullptr;
    QLineEdit* PasswordEdit = nullptr;
    QCheckBox* PreviewPassword = nullptr;
    QCheckBox* UseStabdardPassword = nullptr;
    QWidget* SearchPanel = nullptr;
    QLineEdit* SearchFileEdit = nullptr;
    QCheckBox* CreateFileList = nullptr;
    QLabel* ProcessStatusLabel = nullptr;
    QLabel* ReadyLabel = nullptr;
    QLabel* ProcessLabel = nullptr;
    IndicatorLamp* ModeIndicator = nullptr;
    IndicatorLamp* ProcessIndicator = nullptr;
    QGroupBox* CipherInfoPanel = nullptr;
    QLabel* ChipherName = nullptr;
    QLabel* HashName = nullptr;
    QProgressBar* CryptoProgressBar = nullptr;
    QPushButton* StartButton = nullptr;
    QPushButton* CancelButton = nullptr;
    ShellBrowser* Browser = nullptr;

    QAction* CreatePackageAction = nullptr;
    QAction* CreateArchiveAction = nullptr;
    QAction* PrepareToSearchAction = nullptr;
    QAction* SearchFileAction = nullptr;
    QAction* LoadPackageAction = nullptr;
    QAction* SavePackageAction = nullptr;
    QAction* DeleteSelectedAction = nullptr;
    QAction* ExitAction = nullptr;
    QAction* MailAction = nullptr;
    QAction* EncriptReadyAction = nullptr;
    QAction* DecryptReadyAction = nullptr;
    QAction* StartProcessAction = nullptr;
    QAction* CancelProcessAction = nullptr;
    QAction* SystemSettingsAction = nullptr;
    QAction* EncryptionSettingsAction = nullptr;
    QAction* ClearInformationAction = nullptr;
    QAction* BackAction = nullptr;
    QAction* ForwardAction = nullptr;
    QAction* DirectoryUpAction = nullptr;
    QAction* RefreshAction = nullptr;
    QAction* ControlPanelVisible = nullptr;
    QAction* CipherInformationVisible = nullptr;
    QAction* DebugInformationSwitch = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;
    // Files and folders dropped on the window join the package.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildActions();
    void BuildMenus(QLayout* into);
    void BuildLayout();
    void ConnectEngine();
    void ShowPanels();
    void ArmDirection(bool encrypt);
    void ListSelectItem();
    void OnRunEnded(const core::FolderRunReport& report);
    void SetProgressVisible(bool visible);
    void EmptyPackage();
    void RestoreCursor();
    bool Busy() const;
    void RefuseBusy();

    MainWindowParts parts_;
    // The run in hand is this window's: the engine's lines and progress are shown here.
    bool ownRun_ = false;
    bool shown_ = false;
    QMenuBar* menuBar_ = nullptr;
    // The kind Ready chose; Start runs it again after a stop.
    std::uint16_t armedKind_ = 0;
};

} // namespace vantry::gui
