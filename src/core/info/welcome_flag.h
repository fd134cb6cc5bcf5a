#pragma once

#include <QString>

namespace vantry::core {

// Whether the welcome window has been shown, kept in the main settings file
// (section "Welcome", key "Shown"), so it greets a user once.
bool WelcomeShown(const QString& settingsPath);
// Writes the mark; throws std::runtime_error when the file cannot be written.
void MarkWelcomeShown(const QString& settingsPath);

} // namespace vantry::core
