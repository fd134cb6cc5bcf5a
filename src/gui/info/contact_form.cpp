/*
 * A modal window that shows the contact mail address and web page, both taken from the header's
 * constants, in a read-only text box. The Copy button copies that text and leaves the window open.
 * Only OK closes it with acceptance, and Execute returns true in that case.
 */
#include "contact_form.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantry::gui {

TContactForm::TContactForm(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Contact us"));
    setModal(true);
    resize(440, 220);

    auto* intro = new QLabel(
        QStringLiteral(
            "Questions, ideas and reports of faults are welcome. Please say which version of Vantry "
            "you use (Help, About Vantry)."),
        this);
    intro->setWordWrap(true);

    ContactText = new QPlainTextEdit(this);
    ContactText->setReadOnly(true);
    // Read-only alone would still let the text be selected, but naming the flags keeps mouse and
    // keyboard selection available for copying by hand while blocking edits.
    ContactText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    ContactText->setPlainText(
        QStringLiteral("Mail: %1\nWeb: %2")
            .arg(QString::fromLatin1(kContactAddress), QString::fromLatin1(kContactPage)));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    CopyButton = buttons->addButton(QStringLiteral("Copy"), QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // An ActionRole button is not wired to accept or reject, so copying does not close the dialog.
    connect(CopyButton, &QPushButton::clicked, this,
        [this] { QGuiApplication::clipboard()->setText(ContactText->toPlainText()); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(ContactText, 1);
    layout->addWidget(buttons);
}

bool TContactForm::Execute()
{
    return exec() == QDialog::Accepted;
}

} // namespace vantry::gui
