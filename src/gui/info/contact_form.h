#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace vantry::gui {

// How to reach the makers of Vantry.
inline constexpr char kContactAddress[] = "support@vantry.app";
inline constexpr char kContactPage[] = "https://www.vantry.app/contact/";

// The contact window: the address and the web page as text the user can select
// and copy.
class TContactForm : public QDialog {
    Q_OBJECT
public:
    explicit TContactForm(QWidget* parent = nullptr);

    bool Execute();

    QPlainTextEdit* ContactText = nullptr;
    QPushButton* CopyButton = nullptr;
};

} // namespace vantry::gui
