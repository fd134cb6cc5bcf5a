#pragma once

#include "core/standard/standard_cipher_settings.h"

#include <QDialog>

#include <cstdint>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vantry::gui {

class TLocalFile;

// "Standard Encripting Settings": the choice of cipher and hash for the
// standard-cipher method, kept in "DAV.ini", with a test bench that encrypts and
// decrypts a chosen file and reports time, sizes and hashes. The window lives for
// the whole run; other windows read the choice through Settings().
class TStandardEncriptingForm : public QDialog {
    Q_OBJECT
public:
    explicit TStandardEncriptingForm(QWidget* parent = nullptr,
        const QString& settingsPath = core::StandardCipherSettings::DefaultSettingsPath());
    ~TStandardEncriptingForm() override;

    core::StandardCipherSettings& Settings() { return *settings_; }
    const QString& SelectedCipher() const { return settings_->SelectedCipher(); }
    const QString& SelectedHash() const { return settings_->SelectedHash(); }
    // Apply has confirmed a password since the program started.
    bool StandardPasswordConfirmed() const { return passwordApplied_; }

    // Shows the window modally; true when it was closed with Apply.
    bool Execute();
    // Selects the stored positions without running the lists' change handlers.
    void LoadEncryptionSettingsActionExecute();
    // Stores the two positions; false (after saying why) when the file cannot be written.
    bool SaveEncryptionSettingsActionExecute();
    QString GetFileHash(const QString& fileName) const { return settings_->GetFileHash(fileName); }

    // The test bench's routines over SourceFile, TargetFile and Password.
    bool EncriptProcess();
    bool DecriptProcess();

    // The file manager dialog's purposes for choosing the test bench's files.
    static constexpr std::uint16_t kSelectSourcePurpose = 10;
    static constexpr std::uint16_t kSelectTargetPurpose = 11;
    // The program's one file manager dialog, which the select actions open; without
    // one the window makes its own when first asked.
    void SetFileManager(TLocalFile* dialog) { fileManager_ = dialog; }

    enum class StatusPicture { NotReady, Waiting, Ready };
    StatusPicture CurrentStatusPicture() const { return statusPicture_; }

    QString SourceFile;
    QString TargetFile;
    QString Password; // a secret: used by the test bench only, never shown or stored

    QComboBox* CipherList = nullptr;
    QComboBox* HashList = nullptr;
    QLineEdit* PasswordEdit = nullptr;
    QLineEdit* ConfirmEdit = nullptr;
    QLabel* KeySizeLabel = nullptr;
    QLabel* BlockSizeLabel = nullptr;
    QLabel* HashSizeLabel = nullptr;
    QLabel* CipherModeLabel = nullptr;
    QLineEdit* SourceFileEdit = nullptr;
    QLineEdit* TargetFileEdit = nullptr;
    QPlainTextEdit* ResultMemo = nullptr;
    QLabel* StatusImage = nullptr;
    QLabel* StatusLabel = nullptr;
    QPushButton* EncryptFileButton = nullptr;
    QPushButton* DecryptFileButton = nullptr;
    QPushButton* NewTestButton = nullptr;
    QPushButton* ApplyButton = nullptr;
    QPushButton* CancelButton = nullptr;

    QAction* EncriptFileAction = nullptr;
    QAction* DecriptFileAction = nullptr;
    QAction* NewTestAction = nullptr;
    QAction* SelectSourceFileAction = nullptr;
    QAction* SelectTargetFileAction = nullptr;
    QAction* LoadEncryptionSettingsAction = nullptr;
    QAction* SaveEncryptionSettingsAction = nullptr;

    void CipherListChange();
    void HashListChange();
    void ApplyButtonClick();
    void CancelButtonClick();
    void EncriptFileActionExecute();
    void DecriptFileActionExecute();
    void NewTestActionExecute();
    void SelectSourceFileActionExecute();
    void SelectTargetFileActionExecute();

signals:
    // Apply was pressed: the main and package windows enable their "Standard settings
    // password" boxes.
    void StandardPasswordEnabled();

public slots:
    // Closing the window any other way than Apply undoes the list changes, as Cancel does.
    void reject() override;

private:
    QWidget* BuildTestSettings();
    QWidget* BuildMechanismSettings();
    QWidget* BuildBottomBar();
    QAction* MakeAction(
        const QString& name, const QString& caption, void (TStandardEncriptingForm::*handler)());
    void ShowSelection();
    void ShowProperties();
    void SetStatusPicture(StatusPicture picture);
    // The password confirmation every command starts with; false ends the command.
    bool PasswordConfirmed();
    void RunTest(bool encrypt);
    // The path picked in the file manager dialog; empty when it was cancelled or
    // gave no folder.
    QString ChooseFile(std::uint16_t purpose);
    TLocalFile& FileManager();
    bool RunRoutine(bool encrypt);

    bool passwordApplied_ = false;

    std::unique_ptr<core::StandardCipherSettings> settings_;
    TLocalFile* fileManager_ = nullptr;
    std::unique_ptr<TLocalFile> ownFileManager_;
    StatusPicture statusPicture_ = StatusPicture::NotReady;
    QString lastError_;
};

} // namespace vantry::gui
