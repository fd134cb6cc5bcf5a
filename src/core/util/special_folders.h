#pragma once

#include <QString>

#include <cstdint>

namespace vantry::core {

// Shell folder ids the system asks for.
inline constexpr std::uint16_t kCommonDocumentsFolderId = 46;
inline constexpr std::uint16_t kPersonalFolderId = 5;

// The folder for a shell folder id, created when missing; no trailing separator;
// empty when the id is unknown or the folder cannot be made.
QString SpecialFolderPath(std::uint16_t folderId);

// The folder all of the system's data lives below: the user's documents folder.
QString BaseFolder();

} // namespace vantry::core
