#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace vantry::core {

// What recording a finished process reads from the shared process state. The
// engine copies these from its state when the end notification is handled.
struct ProcessRecordInput {
    std::uint16_t kind = 0; // process kind: 1, 3, 5 encrypt; 2, 4, 6 decrypt
    QString sourcePath;
    QString targetPath;
    QDateTime processStart; // local time; an invalid value counts as midnight of day zero
    QDateTime processEnd;
    QString userId; // CurrentUserID
};

// The texts a process record takes from the standard cipher settings: the chosen
// cipher's and hash's names, and the file hash of a path.
class ProcessRecordSources {
public:
    virtual ~ProcessRecordSources() = default;
    virtual QString CipherText() const = 0;
    virtual QString HashText() const = 0;
    virtual QString FileHash(const QString& path) const = 0;
};

// What adding one row to the file list reads from the shared state.
struct FileRecordInput {
    QString sourcePath;
    QString fileNote; // "File in folder" during folder runs, else empty
    QString userId;
};

// The outcome of a walk that fills the file list.
struct FolderWalkResult {
    int added = 0; // rows appended
    // The whole path of every row appended, in the order of the rows: the file
    // list's FileName holds at most 256 characters of it.
    QStringList paths;
    QString lastPath; // the last path examined, for SourcePath; empty when none
    bool cancelled = false;
};

} // namespace vantry::core
