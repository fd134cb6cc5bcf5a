/*
 * Maps the two supported shell folder ids to the user's documents location, creating it, and any
 * other id to an empty path.
 */
#include "special_folders.h"

#include <QDir>
#include <QStandardPaths>

namespace vantry::core {

QString SpecialFolderPath(std::uint16_t folderId)
{
    QString folder;
    switch (folderId) {
    case kCommonDocumentsFolderId:
    case kPersonalFolderId:
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        break;
    default:
        return {};
    }
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return {};
    // Trailing slashes go, but a lone "/" stays as the root.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

QString BaseFolder() { return SpecialFolderPath(kCommonDocumentsFolderId); }

} // namespace vantry::core
