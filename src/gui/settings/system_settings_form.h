#pragma once

#include "core/engine/process_state.h"
#include "core/mail/public_mail.h"
#include "core/settings/system_settings.h"
#include "current_prompter.h"

#include <QDialog>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace vantry::core {
class MailRunner;
} // namespace vantry::core

namespace vantry::gui {

class DigitalObjectPage;
class IndicatorLamp;
class TLocalFile;

// "System Settings": the settings window over the SystemSettings model. Other
// windows read the model (Settings()) for the boxes, the control string and the
// mail account of the current run.
class TSystemSettingsForm : public QDialog {
    Q_OBJECT
public:
    // The file manager dialog serves Save as and Load from; without one the
    // window makes its own.
    explicit TSystemSettingsForm(QWidget* parent = nullptr, TLocalFile* fileManager = nullptr,
        core::ProcessState& state = core::SharedProcessState(),
        const QString& baseFolder = core::BaseFolder());
    ~TSystemSettingsForm() override;

    core::SystemSettings& Settings() { return *settings_; }
    // The folder the program's data lives in.
    const QString& BaseFolder() const { return baseFolder_; }

    // Shows the window modally; true when it was closed with Apply.
    bool Execute();
    // Start-up without a settings file, and with one.
    void DefaultFolders();
    void LoadSettingsActionExecute();

    // Chooses a folder for a folder picker; an empty text is a cancelled choice.
    using FolderChooser = std::function<QString(const QString& title, const QString& start)>;
    void SetFolderChooser(FolderChooser chooser) { folderChooser_ = std::move(chooser); }

    // Shows what the model holds.
    void SyncFromModel();

    // The mail test runs off the window thread; true while it runs.
    bool MailTestRunning() const;

Q_SIGNALS:
    // The mail test has ended and told its result.
    void MailTestFinished(bool passed);

public:
    QTabWidget* PageControl = nullptr;
    QCheckBox* UseStandardEncription = nullptr;
    QCheckBox* UseControlString = nullptr;
    QCheckBox* UseObjectEncription = nullptr;
    QCheckBox* HideProtectedFiles = nullptr;
    QCheckBox* HideUnlockFiles = nullptr;
    QCheckBox* AutoDeleteSourceFile = nullptr;
    QLineEdit* EncryptFolderEdit = nullptr;
    QLineEdit* DecriptFolderEdit = nullptr;
    QLineEdit* PackageEdit = nullptr;
    QLineEdit* BackupFolderEdit = nullptr;
    QLineEdit* KeyFolderEdit = nullptr;
    QToolButton* EncryptFolderButton = nullptr;
    QToolButton* DecryptFolderButton = nullptr;
    QToolButton* PackageFolderButton = nullptr;
    QToolButton* BackupFolderButton = nullptr;
    QToolButton* KeyFolderButton = nullptr;
    QLineEdit* MailAddressEdit = nullptr;
    QLineEdit* MailPasswordEdit = nullptr;
    IndicatorLamp* StandardEncryptionIndicator = nullptr;
    IndicatorLamp* ReadyIndicator = nullptr;
    IndicatorLamp* MailTestIndicator = nullptr;
    DigitalObjectPage* DigitalObject = nullptr;
    QPushButton* ApplyButton = nullptr;
    QPushButton* CancelButton = nullptr;

    QAction* RefreshSettingsAction = nullptr;
    QAction* ClearSettingsAction = nullptr;
    QAction* SaveSettingsAsAction = nullptr;
    QAction* LoadSettingsFromAction = nullptr;
    QAction* LoadSettingsAction = nullptr;
    QAction* SaveSettingsAction = nullptr;
    QAction* MailSettinsAction = nullptr;
    QAction* TestMailAction = nullptr;

    // The servers mail goes through, as the settings file names them.
    QLabel* PopServerLabel = nullptr;
    QLabel* PopPortLabel = nullptr;
    QLabel* SmtpServerLabel = nullptr;
    QLabel* SmtpPortLabel = nullptr;

private:
    void ShowMailServers();
    QWidget* BuildTopBar();
    QWidget* BuildProcessPage();
    QWidget* BuildMailPage();
    QLineEdit* AddFolderRow(QGridLayout* grid, int row, const QString& caption, core::SettingsFolder folder,
        QToolButton*& button);
    void BindBox(QCheckBox* box, void (core::SystemSettings::*setter)(bool));
    void PickFolder(core::SettingsFolder folder, const QString& caption);
    TLocalFile& FileManager();
    void ApplyButtonClick();
    void CancelButtonClick();
    void SaveSettingsAsActionExecute();
    void LoadSettingsFromActionExecute();
    void TestMailActionExecute();

    CurrentPrompter prompter_;
    std::unique_ptr<core::SystemSettings> settings_;
    TLocalFile* fileManager_ = nullptr;
    std::unique_ptr<TLocalFile> ownFileManager_;
    FolderChooser folderChooser_;
    core::ProcessState& state_;
    QString baseFolder_;
    // The transport of the mail test, made at its first use, and the account it
    // uses, copied when the test starts. The runner is declared last so that it
    // ends first and waits for its worker.
    core::MailAccount testAccount_;
    std::unique_ptr<core::TPublicMail> testMail_;
    std::unique_ptr<core::MailRunner> testRunner_;
};

} // namespace vantry::gui
