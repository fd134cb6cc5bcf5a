/*
 * A modal help browser that opens the bundled qrc help page. Contents, Back and Forward call the
 * browser's own history slots. The browser's backwardAvailable and forwardAvailable signals switch
 * the last two buttons on and off, so both start disabled until there is history. Execute reloads
 * the start page each time before the optional anchor is scrolled to, so a reused window does not
 * open where it was last left.
 */
#include "help_form.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace vantry::gui {

QUrl THelpForm::HelpPage()
{
    return QUrl(QStringLiteral("qrc:/help/index.html"));
}

THelpForm::THelpForm(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Vantry Help"));
    setModal(true);
    resize(760, 600);

    Browser = new QTextBrowser(this);
    // Links that leave the qrc page go to the desktop's browser instead of being loaded in this
    // view.
    Browser->setOpenExternalLinks(true);
    Browser->setSource(HelpPage());

    auto* contents = new QPushButton(QStringLiteral("Contents"), this);
    auto* back = new QPushButton(QStringLiteral("Back"), this);
    auto* forward = new QPushButton(QStringLiteral("Forward"), this);
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(contents, &QPushButton::clicked, Browser, &QTextBrowser::home);
    connect(back, &QPushButton::clicked, Browser, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, Browser, &QTextBrowser::forward);
    connect(Browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(Browser, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The box has only Close, which rejects; nothing here accepts the dialog.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* bar = new QHBoxLayout;
    bar->addWidget(contents);
    bar->addWidget(back);
    bar->addWidget(forward);
    bar->addStretch();
    bar->addWidget(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Browser, 1);
    layout->addLayout(bar);
}

bool THelpForm::Execute(const QString& anchor)
{
    Browser->setSource(HelpPage());
    if (!anchor.isEmpty())
        Browser->scrollToAnchor(anchor);
    return exec() == QDialog::Accepted;
}

} // namespace vantry::gui
