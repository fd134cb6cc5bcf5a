#pragma once

#include <QLineEdit>

namespace vantry::gui {

// A field that holds a secret (a password, the control string) shows one "*" per
// character, whatever mask character the style would choose.
inline void MaskWithStars(QLineEdit* edit)
{
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
}

} // namespace vantry::gui
