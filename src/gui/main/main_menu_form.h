#pragma once

#include <QMainWindow>

class QPlainTextEdit;
class QTabWidget;

namespace vantry::gui {

// The main window: the folder tree, the file list, the process panels and the
// process history live here.
class TMainMenuForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainMenuForm(QWidget* parent = nullptr);

    // Appends one dated line to the debug memo while debug lines are switched on.
    void DebugLine(const QString& text);
    QPlainTextEdit* DebugMemo() const { return debugMemo_; }

private:
    QTabWidget* tabs_ = nullptr;
    QPlainTextEdit* debugMemo_ = nullptr;
};

} // namespace vantry::gui
