#pragma once

#include <QString>

namespace vantry::core {

// The type name a file list shows for an item and the windows test against:
// "Local Disk" for a file-system root or mount point, "System Folder" for the
// kernel's virtual folders, "File folder" for any other folder, and for a file
// the description of its extension.
QString ShellTypeName(const QString& path);

} // namespace vantry::core
