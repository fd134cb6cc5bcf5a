#pragma once

namespace vantry::gui {

class TMailGate;
class TSystemSettingsForm;

// The account check on the way to the mail window: with the settings window's
// address and password both filled, nothing is asked; otherwise the mail
// account dialog asks, and what it accepts becomes the settings window's
// account. False when the dialog was cancelled.
bool EnsureMailAccount(TSystemSettingsForm& settings, TMailGate& gate);

} // namespace vantry::gui
