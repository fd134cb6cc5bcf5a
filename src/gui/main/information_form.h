#pragma once

#include <QDialog>

class QLabel;

namespace vantry::gui {

// The result window: one line of text and a Close button.
class TInformationForm : public QDialog {
    Q_OBJECT
public:
    explicit TInformationForm(QWidget* parent = nullptr);
    QLabel* ResultLabel = nullptr;
    // Shows the window modally with its current text.
    void Execute();
};

} // namespace vantry::gui
