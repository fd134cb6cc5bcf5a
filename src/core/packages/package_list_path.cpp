/*
 * Turns a file manager choice into a package list path, named "Result.flp" when the name field was
 * empty.
 */
#include "package_list_path.h"

namespace vantry::core {

std::optional<QString> PackageListPath(const FileChoice& choice)
{
    if (!choice.Accepted || choice.Folder.isEmpty())
        return std::nullopt;
    QString path = JoinFolderAndName(
        choice.Folder, choice.FileName.isEmpty() ? QStringLiteral("Result") : choice.FileName);
    if (!path.contains(QStringLiteral(".flp")))
        path += QStringLiteral(".flp");
    return path;
}

} // namespace vantry::core
