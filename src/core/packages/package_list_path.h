#pragma once

#include "core/packages/file_manager_choice.h"

#include <optional>

namespace vantry::core {

// The package file a file manager choice names: nothing for a cancelled choice or
// an empty folder; "Result" for an empty name; ".flp" appended unless the path
// holds it already (case matters: "x.FLP" becomes "x.FLP.flp").
std::optional<QString> PackageListPath(const FileChoice& choice);

} // namespace vantry::core
