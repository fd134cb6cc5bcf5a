#pragma once

#include <QDialog>

class QLabel;

namespace vantry::gui {

// "Digital Objects": the four object images side by side; no commands.
class TImageForm : public QDialog {
    Q_OBJECT
public:
    explicit TImageForm(QWidget* parent = nullptr);

    QLabel* I1 = nullptr;
    QLabel* I2 = nullptr;
    QLabel* I3 = nullptr;
    QLabel* I4 = nullptr;
};

} // namespace vantry::gui
