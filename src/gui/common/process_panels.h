#pragma once

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace vantry::gui {

class TStandardEncriptingForm;

// The password box of a window that starts processes: the field masked with
// stars, "Preview password", and "Standard settings password", which is offered
// once the standard cipher settings confirmed a password and copies it in.
struct PasswordPanelParts {
    QGroupBox* panel = nullptr;
    QLineEdit* edit = nullptr;
    QCheckBox* preview = nullptr;
    QCheckBox* useStandard = nullptr;
};
PasswordPanelParts BuildPasswordPanel(QWidget* owner, TStandardEncriptingForm& standard);

// The names of the cipher and hash every standard-cipher process uses.
struct CipherPanelParts {
    QGroupBox* panel = nullptr;
    QLabel* cipher = nullptr;
    QLabel* hash = nullptr;
};
CipherPanelParts BuildCipherPanel(QWidget* owner);

// A read-only memo for the debug lines in a captioned box; returns the box.
QGroupBox* BuildDebugPage(QWidget* owner, const char* caption, QPlainTextEdit*& memo);

} // namespace vantry::gui
