#pragma once

#include <QString>

namespace vantry::core {

// The text a tab of a new template project starts with (page 1 to 4); empty for
// another number.
QString EditorTemplate(int page);

} // namespace vantry::core
