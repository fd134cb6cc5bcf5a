#pragma once

#include "core/packages/file_manager_choice.h"

#include <cstdint>
#include <optional>

namespace vantry::core {

// The report file a file manager choice names: nothing for a cancelled choice or an
// empty folder; "Vantry_Report" for an empty name; ".fpr" appended unless the path
// holds it somewhere already (case matters, so ".FPR" gets it too).
std::optional<QString> ReportFilePath(const FileChoice& choice);

// The file an export writes: nothing for a cancelled choice, an empty folder or an
// empty name.
std::optional<QString> ReportExportPath(const FileChoice& choice);

// The purposes of the file manager dialog the report window uses.
inline constexpr std::uint16_t kPdfExportPurpose = 3;
inline constexpr std::uint16_t kRtfExportPurpose = 4;
inline constexpr std::uint16_t kHtmlExportPurpose = 5;
inline constexpr std::uint16_t kSaveReportPurpose = 20;
inline constexpr std::uint16_t kLoadReportPurpose = 21;

} // namespace vantry::core
