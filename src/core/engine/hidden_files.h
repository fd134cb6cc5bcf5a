#pragma once

#include <QString>

namespace vantry::core {

// Hides a file the way Linux file managers understand: its name is listed in the
// ".hidden" file of its folder. Listing it twice is avoided. Throws
// std::runtime_error when the list cannot be written.
void HideFile(const QString& path);

// True when the file's name is listed in its folder's ".hidden" file.
bool IsListedHidden(const QString& path);

} // namespace vantry::core
