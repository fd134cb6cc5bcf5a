#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>

namespace vantry::core {

// Which process is armed or running. Odd kinds encrypt, even kinds decrypt.
enum ProcessKindValue : std::uint16_t {
    kNoProcess = 0,
    kStandardEncrypt = 1,
    kStandardDecrypt = 2,
    kPasswordEncrypt = 3,
    kPasswordDecrypt = 4,
    kKeyFileEncrypt = 5,
    kKeyFileDecrypt = 6,
    kEditorCipherStep = 10,
};

// How a process protects a file, chosen in the system settings.
enum ProcessMethodValue : std::uint16_t {
    kStandardCipherMethod = 1,
    kPasswordMethod = 2,
    kKeyFileMethod = 3,
};

inline bool IsEncryptingKind(std::uint16_t kind)
{
    return kind == 1 || kind == 3 || kind == 5;
}
inline bool IsDecryptingKind(std::uint16_t kind)
{
    return kind == 2 || kind == 4 || kind == 6;
}
inline std::uint16_t EncryptingKindOf(std::uint16_t method)
{
    return static_cast<std::uint16_t>(2 * method - 1);
}
inline std::uint16_t DecryptingKindOf(std::uint16_t method)
{
    return static_cast<std::uint16_t>(2 * method);
}

// The state the windows hand work over with. Written on the window thread only;
// a worker gets its own copy of the fields it needs when it starts. Folder texts
// end with "/".
struct ProcessState {
    QString CurrentUserID;
    QString EncryptedFolder;
    QString DecryptedFolder;
    QString PackageFolder;
    QString BackupFolder;
    QString ObjectFolder;
    QString SourceFolder;
    QString SourcePath;
    QString TargetPath;
    QString CurrentPassword; // a secret: never logged, shown or stored
    QString KeyFilePath;
    QString SettingsPath;
    QDateTime ProcessStart;
    QDateTime ProcessEnd;
    QString SelectedType;
    QString FileNote;
    QString MailAddress;
    std::uint16_t ProcessKind = kNoProcess;
    std::uint16_t ProcessMethod = 0;
    bool DebugInfoOn = false;
    bool FolderRun = false;
};

// The one state of the running program.
ProcessState& SharedProcessState();

} // namespace vantry::core
