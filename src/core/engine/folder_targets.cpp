#include "folder_targets.h"

#include <QFileInfo>

namespace vantry::core {

namespace {
QString SingleSeparators(QString path)
{
    while (path.contains(QLatin1String("//")))
        path.replace(QLatin1String("//"), QLatin1String("/"));
    return path;
}

QString FolderPart(const QString& path)
{
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}
QString NamePart(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}
} // namespace

QString FolderRowTargetFolder(
    const QString& fileName, const QString& resultFolder, const QString& shownFolder)
{
    const QString folder = FolderPart(fileName);
    // A file outside the shown folder (the user browsed on after adding it) keeps
    // its whole folder path below the result folder: cutting another folder's
    // length off its path would give a name that means nothing, or one that climbs
    // out of the result folder.
    const QString below = folder.startsWith(shownFolder) ? folder.mid(shownFolder.size()) : folder;
    return SingleSeparators(resultFolder + QLatin1Char('/') + below);
}

QString RowTargetPath(
    const QString& fileName, const QString& note, const QString& resultFolder, const QString& shownFolder)
{
    if (note == kFileInFolderNote)
        return SingleSeparators(
            FolderRowTargetFolder(fileName, resultFolder, shownFolder) + NamePart(fileName));
    return SingleSeparators(resultFolder + NamePart(fileName));
}

} // namespace vantry::core
