#pragma once

#include "core/packages/file_manager_choice.h"

#include <optional>

namespace vantry::core {

// The process information file a file manager choice names: nothing for a
// cancelled choice or an empty folder; "Result" for an empty name; ".pir"
// appended unless the path holds it already.
std::optional<QString> ProcessInfoPath(const FileChoice& choice);

} // namespace vantry::core
