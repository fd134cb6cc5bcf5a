#pragma once

#include "gui/common/prompts.h"

namespace vantry::gui {

// Hands every question to the prompter installed at the moment it is asked, so
// that a core model made once still reaches a prompter a test installs later.
class CurrentPrompter final : public core::Prompter {
public:
    core::PromptButton Ask(core::PromptKind kind, const QString& text, unsigned buttons) override
    {
        return Prompts().Ask(kind, text, buttons);
    }
};

} // namespace vantry::gui
