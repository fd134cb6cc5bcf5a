/*
 * Backs the system settings window. It holds the boxes, folder fields and indicators, and writes
 * working values such as the method and folders into the shared ProcessState. Loading and saving
 * go through ReadSettingsFile and WriteSettingsFile. Box setters return early when nothing
 * changes; otherwise they run a reaction that can untick object encryption and rederive the
 * method, so the order of setter calls in LoadSettingsAction matters. Folder fields keep the text
 * as typed or loaded, while working folders get a trailing slash.
 */
#include "system_settings.h"

#include "core/util/file_utils.h"
#include "settings_file.h"

#include <stdexcept>

namespace vantry::core {

namespace {

QString WithSeparator(const QString& folder)
{
    // An empty folder stays empty, so later emptiness checks still see it as unset. "C:/x" becomes
    // "C:/x/".
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

// folderEdits_ is indexed in the enum's declared order, Backup 0 through Object 4, which matches
// its five slots.
std::size_t Index(SettingsFolder folder)
{
    return static_cast<std::size_t>(folder);
}

constexpr SettingsFolder kAllFolders[] = { SettingsFolder::Backup, SettingsFolder::Encrypted,
    SettingsFolder::Decrypted, SettingsFolder::Package, SettingsFolder::Object };

} // namespace

SystemSettings::SystemSettings(ProcessState& state, Prompter& prompter,
    std::array<QImage, DigitalObjectTab::kObjectCount> objects, QString baseFolder)
    : state_(state)
    , prompter_(prompter)
    , baseFolder_(std::move(baseFolder))
    , digitalObject_(std::move(objects))
{
}

QString SystemSettings::SystemFolderPath() const
{
    // baseFolder_ is used without a trailing slash, since every path appends "/Vantry/...".
    return baseFolder_ + QStringLiteral("/Vantry/System/");
}

QString SystemSettings::MainSettingsPath() const
{
    return SystemFolderPath() + QStringLiteral("Vantry.ini");
}

QString SystemSettings::DefaultFolderPath(SettingsFolder folder) const
{
    switch (folder) {
    case SettingsFolder::Backup:
        return baseFolder_ + QStringLiteral("/Vantry/BackupFilesFolder/");
    case SettingsFolder::Encrypted:
        return baseFolder_ + QStringLiteral("/Vantry/EncryptFilesFolder/");
    case SettingsFolder::Decrypted:
        return baseFolder_ + QStringLiteral("/Vantry/DecryptFilesFolder/");
    case SettingsFolder::Package:
        return baseFolder_ + QStringLiteral("/Vantry/Package/");
    case SettingsFolder::Object:
        return baseFolder_ + QStringLiteral("/Vantry/ControlFilesFolder/");
    }
    return {};
}

QString& SystemSettings::WorkingFolder(SettingsFolder folder)
{
    switch (folder) {
    case SettingsFolder::Backup:
        return state_.BackupFolder;
    case SettingsFolder::Encrypted:
        return state_.EncryptedFolder;
    case SettingsFolder::Decrypted:
        return state_.DecryptedFolder;
    case SettingsFolder::Package:
        return state_.PackageFolder;
    case SettingsFolder::Object:
        return state_.ObjectFolder;
    }
    // WorkingFolder must return a reference, so a value outside the enum falls back to
    // ObjectFolder.
    return state_.ObjectFolder;
}

const QString& SystemSettings::FolderEdit(SettingsFolder folder) const
{
    return folderEdits_[Index(folder)];
}

void SystemSettings::SetFolderEdit(SettingsFolder folder, const QString& text)
{
    folderEdits_[Index(folder)] = text;
}

void SystemSettings::DeriveMethod()
{
    // Object encryption wins over standard encryption; with both unticked the method is the
    // password one.
    state_.ProcessMethod = useObjectEncription_ ? kKeyFileMethod
        : useStandardEncription_                ? kStandardCipherMethod
                                                : kPasswordMethod;
}

void SystemSettings::SetUseStandardEncription(bool ticked)
{
    if (ticked == useStandardEncription_)
        return;
    useStandardEncription_ = ticked;
    // This inner call may rederive the method, but the assignment below then sets it from the new
    // standard state regardless.
    SetUseObjectEncription(false);
    standardEncryptionIndicator_ = ticked;
    state_.ProcessMethod = ticked ? kStandardCipherMethod : kPasswordMethod;
}

void SystemSettings::SetUseControlString(bool ticked)
{
    if (ticked == useControlString_)
        return;
    useControlString_ = ticked;
    SetUseObjectEncription(false);
    readyIndicator_ = ticked;
    // The method is reset from the standard box alone, because object encryption was just
    // unticked.
    state_.ProcessMethod = useStandardEncription_ ? kStandardCipherMethod : kPasswordMethod;
}

void SystemSettings::SetUseObjectEncription(bool ticked)
{
    if (ticked == useObjectEncription_)
        return;
    useObjectEncription_ = ticked;
    DeriveMethod();
}

void SystemSettings::SetAutoDeleteSourceFile(bool ticked)
{
    if (ticked == autoDeleteSourceFile_)
        return;
    autoDeleteSourceFile_ = ticked;
    // Unticking asks nothing; only ticking asks for confirmation.
    if (!ticked)
        return;
    const PromptButton answer = prompter_.Ask(PromptKind::Warning,
        QStringLiteral("The source files will be deleted.\n\rPlease confirm the action."), Yes | Abort);
    if (answer == Abort)
        SetAutoDeleteSourceFile(false);
}

void SystemSettings::DefaultFolders()
{
    for (SettingsFolder folder : kAllFolders) {
        const QString path = DefaultFolderPath(folder);
        ForceFolders(path);
        // The folder exists before it becomes a working value, and the field shows the same path.
        WorkingFolder(folder) = path;
        folderEdits_[Index(folder)] = path;
    }
}

QString SystemSettings::SettingsFilePath() const
{
    return state_.SettingsPath.isEmpty() ? MainSettingsPath() : state_.SettingsPath;
}

void SystemSettings::LoadSettingsAction()
{
    const SettingsRecord record = ReadSettingsFile(SettingsFilePath());

    // The standard box comes first: its reaction unticks object encryption, which
    // would otherwise turn a saved key-file method into the password method.
    // Ticking the control string still unticks object encryption.
    SetUseStandardEncription(record.UseStandardEncryption);
    SetUseObjectEncription(record.ObjectEncryption);
    SetUseControlString(record.UseControlString);
    SetHideProtectedFiles(record.HideEncryptedFile);
    SetHideUnlockFiles(record.HideDecryptedFile);
    // A saved ticked box prompts the user only when the box was unticked before loading.
    SetAutoDeleteSourceFile(record.AutoDeletedSourceFile);

    // Results are named folder + file name, so a folder typed without its
    // separator still gets one as a working value.
    folderEdits_[Index(SettingsFolder::Encrypted)] = record.EncryptedFolder;
    state_.EncryptedFolder = WithSeparator(record.EncryptedFolder);
    folderEdits_[Index(SettingsFolder::Decrypted)] = record.DecryptedFolder;
    state_.DecryptedFolder = WithSeparator(record.DecryptedFolder);
    folderEdits_[Index(SettingsFolder::Package)] = record.PackageFolder;
    // These three folders update only their fields; their working values keep what they had.
    folderEdits_[Index(SettingsFolder::Backup)] = record.BackupFolder;
    folderEdits_[Index(SettingsFolder::Object)] = record.ObjectFolder;

    state_.MailAddress = record.OutlookAddress;

    for (SettingsFolder folder : { SettingsFolder::Encrypted, SettingsFolder::Decrypted }) {
        // Because WithSeparator leaves empty text empty, a missing or blank key is caught here and
        // replaced by the default.
        if (WorkingFolder(folder).isEmpty()) {
            WorkingFolder(folder) = DefaultFolderPath(folder);
            folderEdits_[Index(folder)] = WorkingFolder(folder);
        }
    }
    // Both result folders are created on every load, even when they come from the file.
    ForceFolders(state_.EncryptedFolder);
    ForceFolders(state_.DecryptedFolder);

    readyIndicator_ = useControlString_;
    // Rederiving last makes the method match the final boxes, whatever the setters skipped.
    DeriveMethod();
}

bool SystemSettings::SaveSettingsAction()
{
    // The stored mode is always the derived method, not an independent value.
    DeriveMethod();
    SettingsRecord record;
    record.ProcessMode = state_.ProcessMethod;
    record.ObjectEncryption = useObjectEncription_;
    record.UseControlString = useControlString_;
    record.UseStandardEncryption = useStandardEncription_;
    record.HideEncryptedFile = hideProtectedFiles_;
    record.HideDecryptedFile = hideUnlockFiles_;
    record.AutoDeletedSourceFile = autoDeleteSourceFile_;
    // The field text is saved rather than the working value, so a folder typed but never picked is
    // saved as typed.
    record.EncryptedFolder = FolderEdit(SettingsFolder::Encrypted);
    record.DecryptedFolder = FolderEdit(SettingsFolder::Decrypted);
    record.PackageFolder = FolderEdit(SettingsFolder::Package);
    record.BackupFolder = FolderEdit(SettingsFolder::Backup);
    record.ObjectFolder = FolderEdit(SettingsFolder::Object);
    record.OutlookAddress = state_.MailAddress;
    // Until a settings file has been loaded or chosen, the main settings file is
    // the one in use; on a first start its folder does not exist yet.
    if (state_.SettingsPath.isEmpty())
        ForceFolders(SystemFolderPath());
    try {
        // On failure SettingsPath stays as set, so the next save targets the same file.
        WriteSettingsFile(SettingsFilePath(), record);
    } catch (const std::runtime_error& error) {
        prompter_.Ask(PromptKind::Error,
            QStringLiteral("The settings could not be saved.\n\r") + QString::fromStdString(error.what()),
            Ok);
        return false;
    }
    return true;
}

bool SystemSettings::Apply()
{
    // Apply always switches back to the main settings file, even after a Save as.
    ForceFolders(SystemFolderPath());
    state_.SettingsPath = MainSettingsPath();
    // An empty control string unticks the box, so Apply does not save it ticked with no string.
    if (useControlString_ && ControlStringEdit().isEmpty())
        SetUseControlString(false);
    return SaveSettingsAction();
}

void SystemSettings::Refresh()
{
    ForceFolders(SystemFolderPath());
    state_.SettingsPath = MainSettingsPath();
    ClearSettingsAction();
    LoadSettingsAction();
}

void SystemSettings::SaveSettingsAs(const FileChoice& choice)
{
    std::optional<QString> path = ChosenFilePath(choice, prompter_);
    if (!path)
        return;
    // This checks contains rather than endsWith: "notes" becomes "notes.ini", while "a.ini.bak"
    // keeps its name.
    if (!path->contains(QStringLiteral(".ini")))
        *path += QStringLiteral(".ini");
    state_.SettingsPath = *path;
    // The result is not used here; a failure has already been shown to the user.
    SaveSettingsAction();
}

void SystemSettings::LoadSettingsFrom(const FileChoice& choice)
{
    const std::optional<QString> path = ChosenFilePath(choice, prompter_);
    if (!path)
        return;
    state_.SettingsPath = *path;
    LoadSettingsAction();
}

void SystemSettings::FolderPicked(SettingsFolder folder, const QString& chosen)
{
    if (chosen.isEmpty())
        return;
    // A picked folder gets its separator in both the working value and the field.
    const QString path = WithSeparator(chosen);
    WorkingFolder(folder) = path;
    folderEdits_[Index(folder)] = path;
}

void SystemSettings::TestMailAction(const std::function<void()>& beforeCheck)
{
    // Without a check installed, the lamp keeps its look.
    if (!mailAccountCheck_) {
        prompter_.Ask(PromptKind::Information, QStringLiteral("Mail is not available yet."), Ok);
        return;
    }
    // The lamp is lit before beforeCheck runs, so the window can paint it before the blocking
    // check.
    mailTestIndicator_ = MailTestLook::Testing;
    if (beforeCheck)
        beforeCheck();
    // The check uses the address field, not state_.MailAddress, which comes from the settings
    // file.
    if (mailAccountCheck_(mailAddressEdit_, mailPasswordEdit_)) {
        mailTestIndicator_ = MailTestLook::Ready;
        prompter_.Ask(PromptKind::Information,
            QStringLiteral("The entered settings are correct.\n\rYou can use your \u0435-mail."), Ok);
    } else {
        mailTestIndicator_ = MailTestLook::Off;
        prompter_.Ask(PromptKind::Warning,
            QStringLiteral(
                "You have no connection to the mail server.\n\rCheck password or system settings."),
            Ok);
    }
}

} // namespace vantry::core
