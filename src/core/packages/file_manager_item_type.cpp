/*
 * Names an item's type from the file system. A file takes its extension's description, and a
 * folder is classed by the kind of file system it lies on and by whether it is that file system's
 * root.
 */
#include "file_manager_item_type.h"

#include "core/util/file_utils.h"

#include <QFileInfo>
#include <QStorageInfo>

namespace vantry::core {

namespace {

bool IsVirtualFileSystem(const QByteArray& type)
{
    // These are matched byte for byte against QStorageInfo::fileSystemType, and a folder on any of
    // them is shown as a system folder.
    static const QByteArray kVirtual[]
        = { "proc", "sysfs", "devtmpfs", "devpts", "cgroup", "cgroup2", "debugfs", "tracefs", "securityfs",
              "pstore", "bpf", "configfs", "fusectl", "mqueue", "hugetlbfs", "binfmt_misc", "autofs" };
    for (const QByteArray& name : kVirtual)
        if (type == name)
            return true;
    return false;
}

} // namespace

QString ShellTypeName(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isDir())
        return FileTypeName(path);
    // The canonical path resolves links, so a link to a mount point compares equal to the storage
    // root. "/" also counts as a disk when the storage is not valid.
    const QString folder = info.canonicalFilePath();
    const QStorageInfo storage(folder);
    if (storage.isValid() && IsVirtualFileSystem(storage.fileSystemType()))
        return QStringLiteral("System Folder");
    if (folder == QLatin1String("/") || (storage.isValid() && storage.rootPath() == folder))
        return QStringLiteral("Local Disk");
    return QStringLiteral("File folder");
}

} // namespace vantry::core
