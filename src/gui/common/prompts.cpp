/*
 * Carries the core prompter interface over to Qt message boxes and keeps one optionally installed
 * prompter that replaces them for every caller of Prompts.
 */
#include "prompts.h"

#include <QApplication>
#include <QMessageBox>

namespace vantry::gui {

namespace {

class MessageBoxPrompter final : public core::Prompter {
public:
    core::PromptButton Ask(core::PromptKind kind, const QString& text, unsigned buttons) override
    {
        QMessageBox::Icon icon = QMessageBox::Information;
        switch (kind) {
        case core::PromptKind::Warning: icon = QMessageBox::Warning; break;
        case core::PromptKind::Error: icon = QMessageBox::Critical; break;
        case core::PromptKind::Information: icon = QMessageBox::Information; break;
        case core::PromptKind::Confirmation: icon = QMessageBox::Question; break;
        }
        QMessageBox box(icon, QApplication::applicationDisplayName(), text, QMessageBox::NoButton,
                        QApplication::activeWindow());
        // Pairs each core button flag with a Qt button: only the flags set in buttons are added,
        // and the same table turns the clicked Qt button back into the core value.
        const std::pair<unsigned, QMessageBox::StandardButton> map[] = {
            {core::Ok, QMessageBox::Ok},       {core::Cancel, QMessageBox::Cancel}, {core::Yes, QMessageBox::Yes},
            {core::No, QMessageBox::No},       {core::Abort, QMessageBox::Abort},   {core::Retry, QMessageBox::Retry},
            {core::Ignore, QMessageBox::Ignore},
        };
        for (const auto& [ours, theirs] : map)
            if (buttons & ours)
                box.addButton(theirs);
        const int result = box.exec();
        for (const auto& [ours, theirs] : map)
            if (result == theirs)
                return static_cast<core::PromptButton>(ours);
        // A result that matches no listed button reads as Cancel when Cancel was offered,
        // otherwise as NoButton.
        return buttons & core::Cancel ? core::Cancel : core::NoButton;
    }
};

core::Prompter* installed = nullptr;

} // namespace

core::Prompter& Prompts()
{
    // Built on first use and kept for the rest of the program; an installed prompter is consulted
    // on every call, so SetPrompter takes effect at once.
    static MessageBoxPrompter boxes;
    return installed != nullptr ? *installed : boxes;
}

void SetPrompter(core::Prompter* prompter) { installed = prompter; }

} // namespace vantry::gui
