/*
 * Turns a file manager choice into the path of a saved report or of an export, or nothing when the
 * choice names no file.
 */
#include "report_paths.h"

namespace vantry::core {

std::optional<QString> ReportFilePath(const FileChoice& choice)
{
    if (!choice.Accepted || choice.Folder.isEmpty())
        return std::nullopt;
    QString path = JoinFolderAndName(
        choice.Folder, choice.FileName.isEmpty() ? QStringLiteral("Vantry_Report") : choice.FileName);
    if (!path.contains(QStringLiteral(".fpr")))
        path += QStringLiteral(".fpr");
    return path;
}

std::optional<QString> ReportExportPath(const FileChoice& choice)
{
    // Unlike a saved report, an export gets neither a default name nor a suffix; the chosen name
    // is joined as given.
    if (!choice.Accepted || choice.Folder.isEmpty() || choice.FileName.isEmpty())
        return std::nullopt;
    return JoinFolderAndName(choice.Folder, choice.FileName);
}

} // namespace vantry::core
