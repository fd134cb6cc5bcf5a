#include "process_start_checks.h"

#include "core/util/atomic_file_writer.h"
#include "core/util/file_utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace vantry::core {

namespace {

// What stat says of a path, looked at once.
struct FileIdentity {
    bool exists = false;
    bool regular = false;
    dev_t device = 0;
    ino_t inode = 0;
};

FileIdentity Identify(const QString& path)
{
    struct stat st { };
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return { true, S_ISREG(st.st_mode), st.st_dev, st.st_ino };
}

// One file under two names: the same file (hard links too) when both exist,
// else the same path once cleaned.
bool SameFile(const QString& a, const FileIdentity& first, const QString& b, const FileIdentity& second)
{
    if (first.exists && second.exists)
        return first.device == second.device && first.inode == second.inode;
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath())
        == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

bool IsPasswordKind(std::uint16_t kind)
{
    return kind == kPasswordEncrypt || kind == kPasswordDecrypt;
}

bool IsKeyFileKind(std::uint16_t kind)
{
    return kind == kKeyFileEncrypt || kind == kKeyFileDecrypt;
}

} // namespace

QString ResultFolderOf(const ProcessState& state, std::uint16_t kind)
{
    return IsDecryptingKind(kind) ? state.DecryptedFolder : state.EncryptedFolder;
}

bool SamePath(const QString& a, const QString& b)
{
    return SameFile(a, Identify(a), b, Identify(b));
}

// The checks of a start that need no window; any thread may make them.
ProcessEngine::StartOutcome CheckStart(std::uint16_t kind, const QString& source, const QString& target,
    const QString& keyFile, const QString& password)
{
    using Outcome = ProcessEngine::StartOutcome;
    if (kind < kStandardEncrypt || kind > kKeyFileDecrypt)
        return Outcome::NothingToStart;
    const FileIdentity sourceId = Identify(source);
    if (!sourceId.regular)
        return Outcome::SourceMissing;
    const FileIdentity targetId = Identify(target);
    if (SameFile(source, sourceId, target, targetId))
        return Outcome::TargetIsSource;
    if (IsKeyFileKind(kind)) {
        // The key-file transform would read the key while it writes over it, or
        // wipe it as an earlier result.
        const FileIdentity keyId = Identify(keyFile);
        if (SameFile(keyFile, keyId, source, sourceId) || SameFile(keyFile, keyId, target, targetId))
            return Outcome::KeyFileInUse;
    }
    if (IsPasswordKind(kind) && password.isEmpty())
        return Outcome::EmptyPassword;
    return Outcome::Started;
}

// Automatic deletion behind a result: only a complete result lets the source go,
// and only once it is on disk. Empty when the source was wiped or kept.
QString WipeBehindResult(const WorkerInputs& inputs, const WorkerResult& result, bool& kept)
{
    kept = FileSize64(inputs.targetPath) != result.bytesWritten
        || SamePath(inputs.sourcePath, inputs.targetPath);
    if (kept)
        return {};
    try {
        if (inputs.control.deferFlush)
            FlushFileToDisk(inputs.targetPath);
    } catch (const std::exception& error) {
        return QString::fromStdString(error.what()) + QStringLiteral("; the source was kept.");
    }
    try {
        WipeFile(inputs.sourcePath);
    } catch (const std::exception& error) {
        return QString::fromStdString(error.what());
    }
    return {};
}
} // namespace vantry::core
