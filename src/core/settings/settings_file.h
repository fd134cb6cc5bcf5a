#pragma once

#include <QString>

#include <cstdint>

namespace vantry::core {

// Everything "Vantry.ini" holds. Defaults are what a missing file or key reads as.
struct SettingsRecord {
    std::uint16_t ProcessMode = 1;
    bool ObjectEncryption = false;
    bool UseControlString = false;
    bool UseStandardEncryption = true;
    bool HideEncryptedFile = false;
    bool HideDecryptedFile = false;
    bool AutoDeletedSourceFile = false;
    QString EncryptedFolder;
    QString DecryptedFolder;
    QString PackageFolder;
    QString BackupFolder;
    QString ObjectFolder;
    QString OutlookAddress;
};

// Writes the record into the INI file at the path, section by section in a fixed
// order; other lines of an existing file stay. The file is replaced whole or not
// at all; throws std::runtime_error naming the path and the reason.
void WriteSettingsFile(const QString& path, const SettingsRecord& record);

// Reads the INI file at the path; a missing file or key gives the default.
// "Process mode" is read too, though the method is always derived from the boxes.
SettingsRecord ReadSettingsFile(const QString& path);

} // namespace vantry::core
