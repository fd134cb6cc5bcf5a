#pragma once

#include "core/settings/digital_object_tab.h"

#include <QImage>

#include <array>

namespace vantry::gui {

// The four object images shipped with the program ("Object No1" to "Object No4").
std::array<QImage, core::DigitalObjectTab::kObjectCount> ObjectImages();

} // namespace vantry::gui
