#pragma once

#include <QDialog>

class QLabel;
class QTextBrowser;

namespace vantry::gui {

// The about window: the program's name and version, its licence, and the libraries
// it is built on with theirs.
class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent = nullptr);

    // Shows the window modally; true when it was closed with OK.
    bool Execute();

    QLabel* VersionLabel = nullptr;
    QTextBrowser* LicenceText = nullptr;
};

// The running program's version: the application's version, or "unknown" when
// none was set.
QString ProgramVersion();

} // namespace vantry::gui
