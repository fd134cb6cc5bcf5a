#pragma once

#include <QDialog>

namespace vantry::gui {

// The window that greets a new user with the three first steps.
class TWelcomeForm : public QDialog {
    Q_OBJECT
public:
    // True until MarkShown was called for this settings file.
    static bool ShouldShow(const QString& settingsPath);
    // Throws std::runtime_error when the settings file cannot be written.
    static void MarkShown(const QString& settingsPath);

    explicit TWelcomeForm(QWidget* parent = nullptr);

    bool Execute();
};

} // namespace vantry::gui
