#pragma once

#include <QDialog>
#include <QUrl>

class QTextBrowser;

namespace vantry::gui {

// The help window: the bundled help page with its table of contents, shown in a
// browser that follows the page's own links and opens outside ones in the
// desktop's web browser.
class THelpForm : public QDialog {
    Q_OBJECT
public:
    static QUrl HelpPage();

    explicit THelpForm(QWidget* parent = nullptr);

    // Shows the page from its start, or at anchor when one is given.
    bool Execute(const QString& anchor = QString());

    QTextBrowser* Browser = nullptr;
};

} // namespace vantry::gui
