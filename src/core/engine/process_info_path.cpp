/*
 * Builds the path of a process information file from a file manager choice.
 */
#include "process_info_path.h"

namespace vantry::core {

std::optional<QString> ProcessInfoPath(const FileChoice& choice)
{
    if (!choice.Accepted || choice.Folder.isEmpty())
        return std::nullopt;
    QString path = JoinFolderAndName(
        choice.Folder, choice.FileName.isEmpty() ? QStringLiteral("Result") : choice.FileName);
    // Any ".pir" in the joined path, folder included, counts as present.
    if (!path.contains(QStringLiteral(".pir")))
        path += QStringLiteral(".pir");
    return path;
}

} // namespace vantry::core
