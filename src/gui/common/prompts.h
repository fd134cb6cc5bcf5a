#pragma once

#include "core/common/prompter.h"

namespace vantry::gui {

// The prompter every window asks through: message boxes on the screen, or the
// prompter a test installs.
core::Prompter& Prompts();
// Installs a prompter (not owned); nullptr restores the message boxes.
void SetPrompter(core::Prompter* prompter);

} // namespace vantry::gui
