#pragma once

#include "core/info/update_check.h"

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace vantry::gui {

// The update window: checks the version text while it is open and says whether a
// newer version exists. "Download page" (OK) is offered only then; the caller opens
// the page when Execute returns true.
class TUpdateForm : public QDialog {
    Q_OBJECT
public:
    explicit TUpdateForm(QWidget* parent = nullptr);

    // Checks the address the settings file names against the running version.
    bool Execute(const QString& settingsPath);

    // Starts a check without showing the window; Execute and the tests use it.
    void StartCheck(const QUrl& address, const QString& currentVersion);
    core::UpdateCheck& Check() { return check_; }

    QLabel* StatusLabel = nullptr;
    QProgressBar* BusyBar = nullptr;
    QPushButton* DownloadButton = nullptr;
    QPushButton* RetryButton = nullptr;

private:
    void CheckFinished();

    core::UpdateCheck check_;
    QUrl address_;
    QString currentVersion_;
};

} // namespace vantry::gui
