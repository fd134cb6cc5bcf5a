/*
 * Maps a SettingsRecord to and from an INI file through IniFile. Both directions use the same
 * named key constants, so their spellings cannot drift apart. Writing sets every key across four
 * sections (process settings, result folders, system folders and public mail) and then saves once.
 * Reading starts from a default record and takes each key's fallback from it.
 */
#include "settings_file.h"

#include "core/util/ini_file.h"

namespace vantry::core {

namespace {

// These section names are what existing files contain; renaming one makes its keys read as
// defaults.
const QString kProcessSection = QStringLiteral("PROCESS SETTINGS");
const QString kResultSection = QStringLiteral("RESULT FOLDERS");
const QString kSystemSection = QStringLiteral("SYSTEM FOLDERS");
const QString kMailSection = QStringLiteral("PUBLIC MAIL");

// Each key is spelled once here and shared by the write and the read, so a rename affects both.
const QString kProcessMode = QStringLiteral("Process mode");
const QString kObjectEncryption = QStringLiteral("Object encryption");
const QString kUseControlString = QStringLiteral("Use control string");
const QString kUseStandardEncryption = QStringLiteral("Use standard encryption");
// The next three keys keep the singular "file" that files in use already carry.
const QString kHideEncryptedFile = QStringLiteral("Hide encrypted file");
const QString kHideDecryptedFile = QStringLiteral("Hide decrypted file");
const QString kAutoDeletedSourceFile = QStringLiteral("Auto deleted source file");
const QString kEncryptedFolder = QStringLiteral("Encrypted folder");
const QString kDecryptedFolder = QStringLiteral("Decrypted folder");
const QString kPackageFolder = QStringLiteral("Package folder");
const QString kBackupFolder = QStringLiteral("Backup folder");
const QString kObjectFolder = QStringLiteral("Object folder");
const QString kOutlookAddress = QStringLiteral("Outlook address");

} // namespace

void WriteSettingsFile(const QString& path, const SettingsRecord& record)
{
    IniFile ini(path);
    // The mode is stored as a plain integer, while the boxes are stored as booleans.
    ini.WriteInteger(kProcessSection, kProcessMode, record.ProcessMode);
    ini.WriteBool(kProcessSection, kObjectEncryption, record.ObjectEncryption);
    ini.WriteBool(kProcessSection, kUseControlString, record.UseControlString);
    ini.WriteBool(kProcessSection, kUseStandardEncryption, record.UseStandardEncryption);
    ini.WriteBool(kProcessSection, kHideEncryptedFile, record.HideEncryptedFile);
    ini.WriteBool(kProcessSection, kHideDecryptedFile, record.HideDecryptedFile);
    ini.WriteBool(kProcessSection, kAutoDeletedSourceFile, record.AutoDeletedSourceFile);
    ini.WriteString(kResultSection, kEncryptedFolder, record.EncryptedFolder);
    ini.WriteString(kResultSection, kDecryptedFolder, record.DecryptedFolder);
    ini.WriteString(kResultSection, kPackageFolder, record.PackageFolder);
    ini.WriteString(kSystemSection, kBackupFolder, record.BackupFolder);
    ini.WriteString(kSystemSection, kObjectFolder, record.ObjectFolder);
    ini.WriteString(kMailSection, kOutlookAddress, record.OutlookAddress);
    // Nothing reaches the file until this single Save, which is where the header says failures are
    // thrown.
    ini.Save();
}

SettingsRecord ReadSettingsFile(const QString& path)
{
    // The file is opened for reading only and is never saved back, so a missing file simply leaves
    // every default.
    const IniFile ini(path);
    SettingsRecord record;
    // The current default is passed as the fallback, so a missing key reads as 1.
    const int mode = ini.ReadInteger(kProcessSection, kProcessMode, record.ProcessMode);
    // Stored values outside 1..3, such as 0 or 7, are discarded in favour of the default 1.
    record.ProcessMode = mode >= 1 && mode <= 3 ? static_cast<std::uint16_t>(mode) : record.ProcessMode;
    record.ObjectEncryption = ini.ReadBool(kProcessSection, kObjectEncryption, record.ObjectEncryption);
    record.UseControlString = ini.ReadBool(kProcessSection, kUseControlString, record.UseControlString);
    record.UseStandardEncryption
        = ini.ReadBool(kProcessSection, kUseStandardEncryption, record.UseStandardEncryption);
    record.HideEncryptedFile = ini.ReadBool(kProcessSection, kHideEncryptedFile, record.HideEncryptedFile);
    record.HideDecryptedFile = ini.ReadBool(kProcessSection, kHideDecryptedFile, record.HideDecryptedFile);
    record.AutoDeletedSourceFile
        = ini.ReadBool(kProcessSection, kAutoDeletedSourceFile, record.AutoDeletedSourceFile);
    // Folders and the address default to empty strings. An empty encrypted or decrypted folder is
    // later replaced by its default path when the settings are loaded.
    record.EncryptedFolder = ini.ReadString(kResultSection, kEncryptedFolder, QString());
    record.DecryptedFolder = ini.ReadString(kResultSection, kDecryptedFolder, QString());
    record.PackageFolder = ini.ReadString(kResultSection, kPackageFolder, QString());
    record.BackupFolder = ini.ReadString(kSystemSection, kBackupFolder, QString());
    record.ObjectFolder = ini.ReadString(kSystemSection, kObjectFolder, QString());
    record.OutlookAddress = ini.ReadString(kMailSection, kOutlookAddress, QString());
    return record;
}

} // namespace vantry::core
