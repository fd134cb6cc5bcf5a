#pragma once

#include "core/common/prompter.h"
#include "core/engine/process_state.h"
#include "core/packages/file_manager_choice.h"
#include "core/util/special_folders.h"
#include "digital_object_tab.h"

#include <QString>

#include <functional>

namespace vantry::core {

// The five working folders the settings lay out and show.
enum class SettingsFolder { Backup, Encrypted, Decrypted, Package, Object };

// Look of the mail test lamp: out, lit while the check runs, or showing success.
enum class MailTestLook { Off, Testing, Ready };

// Checks a mail account: true when the mail service accepts the address and the
// password.
using MailAccountCheck = std::function<bool(const QString& username, const QString& password)>;

// The system settings window without its widgets: the boxes with their
// reactions, the folder, address and password fields, the indicators, the
// "Digital object" tab, and the settings file. Working values go to the process
// state as the boxes and commands change them.
class SystemSettings {
public:
    // The file manager dialog's purposes for saving and loading settings files.
    static constexpr std::uint16_t kSaveAsPurpose = 19;
    static constexpr std::uint16_t kLoadFromPurpose = 18;

    SystemSettings(ProcessState& state, Prompter& prompter,
        std::array<QImage, DigitalObjectTab::kObjectCount> objects, QString baseFolder = BaseFolder());

    QString MainSettingsPath() const;
    // The file Save and Load use: SettingsPath, or the main settings file while
    // SettingsPath is empty (a first start, before any file exists).
    QString SettingsFilePath() const;
    QString DefaultFolderPath(SettingsFolder folder) const;

    // Boxes; setting a box to another state runs its reaction.
    bool UseObjectEncription() const { return useObjectEncription_; }
    bool UseControlString() const { return useControlString_; }
    bool UseStandardEncription() const { return useStandardEncription_; }
    bool HideProtectedFiles() const { return hideProtectedFiles_; }
    bool HideUnlockFiles() const { return hideUnlockFiles_; }
    bool AutoDeleteSourceFile() const { return autoDeleteSourceFile_; }
    void SetUseObjectEncription(bool ticked);
    void SetUseControlString(bool ticked);
    void SetUseStandardEncription(bool ticked);
    void SetHideProtectedFiles(bool ticked) { hideProtectedFiles_ = ticked; }
    void SetHideUnlockFiles(bool ticked) { hideUnlockFiles_ = ticked; }
    // Ticking asks for confirmation; Abort unticks the box again.
    void SetAutoDeleteSourceFile(bool ticked);

    // Folder fields. Typing changes only the field; the working value follows
    // through a pick, DefaultFolders or Load.
    const QString& FolderEdit(SettingsFolder folder) const;
    void SetFolderEdit(SettingsFolder folder, const QString& text);
    const QString& EncryptFolderEdit() const { return FolderEdit(SettingsFolder::Encrypted); }
    const QString& DecriptFolderEdit() const { return FolderEdit(SettingsFolder::Decrypted); }
    const QString& PackageEdit() const { return FolderEdit(SettingsFolder::Package); }
    const QString& BackupFolderEdit() const { return FolderEdit(SettingsFolder::Backup); }
    const QString& KeyFolderEdit() const { return FolderEdit(SettingsFolder::Object); }

    // The mail account of the current run; never written to any file.
    const QString& MailAddressEdit() const { return mailAddressEdit_; }
    const QString& MailPasswordEdit() const { return mailPasswordEdit_; }
    void SetMailAddressEdit(const QString& text) { mailAddressEdit_ = text; }
    void SetMailPasswordEdit(const QString& text) { mailPasswordEdit_ = text; }

    bool StandardEncryptionIndicator() const { return standardEncryptionIndicator_; }
    bool ReadyIndicator() const { return readyIndicator_; }
    MailTestLook MailTestIndicator() const { return mailTestIndicator_; }

    DigitalObjectTab& DigitalObject() { return digitalObject_; }
    const DigitalObjectTab& DigitalObject() const { return digitalObject_; }
    const QString& ControlStringEdit() const { return digitalObject_.ControlStringEdit(); }

    ProcessState& State() { return state_; }

    // Creates the five default folders and makes them the working folders.
    void DefaultFolders();
    // Reads the settings file in use into the boxes, fields and working values.
    // Never reports an error: what cannot be read gives the defaults.
    void LoadSettingsAction();
    // Writes the boxes and fields to the settings file in use. A failure is told
    // to the user and gives false; the file is then unchanged.
    bool SaveSettingsAction();
    // Saves to the main settings file; true when the window may close with OK.
    bool Apply();
    // Back to the main settings file, the tab cleared, and Load.
    void Refresh();
    // Clears the "Digital object" tab; boxes and folders stay.
    void ClearSettingsAction() { digitalObject_.Clear(); }
    // Save as and Load from, given what the file manager dialog returned.
    void SaveSettingsAs(const FileChoice& choice);
    void LoadSettingsFrom(const FileChoice& choice);
    // A folder chosen with a folder picker; an empty text is a cancelled pick.
    void FolderPicked(SettingsFolder folder, const QString& chosen);

    // Without a check the user is told that mail is not available yet.
    void SetMailAccountCheck(MailAccountCheck check) { mailAccountCheck_ = std::move(check); }
    bool MailAvailable() const { return static_cast<bool>(mailAccountCheck_); }
    // Checks the address and password fields; beforeCheck lets the window show
    // the lit lamp before the check blocks.
    void TestMailAction(const std::function<void()>& beforeCheck = {});

private:
    void DeriveMethod();
    QString& WorkingFolder(SettingsFolder folder);
    QString SystemFolderPath() const;

    ProcessState& state_;
    Prompter& prompter_;
    QString baseFolder_;
    DigitalObjectTab digitalObject_;

    bool useObjectEncription_ = false;
    bool useControlString_ = false;
    bool useStandardEncription_ = true;
    bool hideProtectedFiles_ = false;
    bool hideUnlockFiles_ = false;
    bool autoDeleteSourceFile_ = false;
    std::array<QString, 5> folderEdits_;
    QString mailAddressEdit_;
    QString mailPasswordEdit_;
    bool standardEncryptionIndicator_ = true;
    bool readyIndicator_ = false;
    MailTestLook mailTestIndicator_ = MailTestLook::Off;
    MailAccountCheck mailAccountCheck_;
};

} // namespace vantry::core
