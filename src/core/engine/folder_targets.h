#pragma once

#include <QString>

namespace vantry::core {

inline const QString kFileInFolderNote = QStringLiteral("File in folder");

// The result folder for a row of a folder run: the file's folder below the shown
// folder recreated below the result folder. Doubled separators become single.
QString FolderRowTargetFolder(const QString& fileName, const QString& resultFolder, const QString& shownFolder);

// Where a row's result goes: below its recreated folder for rows of a folder run,
// side by side in the result folder for rows added one by one.
QString RowTargetPath(const QString& fileName, const QString& note, const QString& resultFolder,
                      const QString& shownFolder);

} // namespace vantry::core
