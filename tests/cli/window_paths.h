#pragma once

#include "core/engine/folder_targets.h"
#include "core/engine/process_engine.h"
#include "core/engine/xor_transform.h"
#include "core/records/vantry_data.h"
#include "core/standard/standard_cipher_settings.h"
#include "core/standard/standard_file_routines.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QMap>

#include <optional>

namespace vantry::test {

// The main window's folder process, as its start command runs it: the folder's
// files collected by the records module's walk, the process engine with the
// window's hooks, the folder shown in the tree (the one holding the selected
// folder) and the window's result folders.
inline core::FolderRunReport WindowFolderRun(std::uint16_t kind, const QString& folder,
    const QString& resultFolder, const QString& password, const QString& keyFile,
    core::StandardCipherSettings& standard)
{
    core::TVantryData data;
    const core::FolderWalkResult walk = data.SetAllFilesToDB(folder, core::kFileInFolderNote, QString());
    QList<core::FileRow> rows;
    for (const QString& path : walk.paths)
        rows.append({ path, core::kFileInFolderNote });

    core::ProcessState state;
    state.EncryptedFolder = resultFolder + QLatin1Char('/');
    state.DecryptedFolder = resultFolder + QLatin1Char('/');
    state.ProcessKind = kind;
    state.CurrentPassword = password;
    state.KeyFilePath = keyFile;
    state.FileNote = core::kFileInFolderNote;
    state.FolderRun = true;
    core::ProcessEngine engine(state);
    core::ProcessEngine::Hooks hooks;
    hooks.cipherName = [&standard] { return standard.CipherText(); };
    hooks.hashName = [&standard] { return standard.HashText(); };
    hooks.standardEncrypt = [&standard] { return standard.ProtectJob(); };
    hooks.standardDecrypt = [&standard] { return standard.UnprotectJob(); };
    engine.SetHooks(hooks);
    std::optional<core::FolderRunReport> report;
    QObject::connect(&engine, &core::ProcessEngine::FolderRunEnded,
        [&report](const core::FolderRunReport& ended) { report = ended; });
    engine.StartFolderRun(rows, [shown = QFileInfo(folder).absolutePath()] { return shown; });
    engine.WaitForIdle();
    return report.value_or(core::FolderRunReport {});
}

// One file through the job the window's worker runs for the kind.
inline core::WorkerResult WindowFileProcess(std::uint16_t kind, const QString& source, const QString& target,
    const QString& password, const QString& keyFile, core::StandardCipherSettings& standard)
{
    core::WorkerInputs inputs;
    inputs.kind = kind;
    inputs.sourcePath = source;
    inputs.targetPath = target;
    inputs.password = password;
    inputs.keyFilePath = keyFile;
    switch (kind) {
    case core::kStandardEncrypt:
        return standard.ProtectJob()(inputs, {});
    case core::kStandardDecrypt:
        return standard.UnprotectJob()(inputs, {});
    case core::kPasswordEncrypt:
    case core::kPasswordDecrypt:
        return core::PasswordTransform(source, target, password,
            kind == core::kPasswordEncrypt ? core::PasswordDirection::Encrypt
                                           : core::PasswordDirection::Decrypt,
            {});
    default:
        return core::KeyFileTransform(source, target, keyFile);
    }
}

// Every file below a folder, hidden ones too, by its path below the folder.
inline QMap<QString, QByteArray> TreeFiles(const QString& root)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        files[QDir(root).relativeFilePath(path)]
            = file.open(QIODevice::ReadOnly) ? file.readAll() : "<unreadable>";
    }
    return files;
}

// The files of a tree that a folder run takes: the empty ones are left out.
inline QMap<QString, QByteArray> NonEmpty(QMap<QString, QByteArray> files)
{
    files.removeIf([](const auto& file) { return file.value().isEmpty(); });
    return files;
}

} // namespace vantry::test
