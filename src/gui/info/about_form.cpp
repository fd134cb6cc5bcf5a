/*
 * Builds the modal about dialog. Its header holds the shield picture, the name and the version
 * from ProgramVersion; below it is a text browser with licence HTML made from a fixed table of
 * libraries. Execute runs the dialog and reports whether it was closed with OK.
 */
#include "about_form.h"

#include "app_pictures.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QtGlobal>

namespace vantry::gui {

namespace {

// One row of the "Built with" table; its fields are ASCII literals read with fromLatin1.
struct Library {
    const char* name;
    const char* use;
    const char* licence;
};

constexpr Library kLibraries[] = {
    { "Qt", "windows, images, documents, networking", "GNU LGPL version 3" },
    { "QScintilla", "the code editor", "GNU GPL version 3" },
    { "SQLite", "process records and list files", "public domain" },
    { "libzip", "package archives", "BSD 3-clause licence" },
    { "GMime", "mail messages", "GNU LGPL version 2.1 or later" },
    { "libcurl", "mail transport", "curl licence (MIT/X style)" },
    { "OpenSSL", "TLS for mail", "Apache License 2.0" },
};

QString LicenceHtml()
{
    QString html = QStringLiteral(
        "<p>Vantry is a file-encryption workstation: it encrypts and decrypts files, folders and "
        "packages with a password, a key file or a standard cipher, and keeps a history of its work.</p>"
        "<p>Copyright &copy; 2026 the Vantry developers.</p>"
        "<p>This program is free software: you can redistribute it and/or modify it under the terms of the "
        "GNU General Public License as published by the Free Software Foundation, either version 3 of the "
        "License, or (at your option) any later version. It is distributed in the hope that it will be "
        "useful, "
        "but WITHOUT ANY WARRANTY; without even the implied warranty of MERCHANTABILITY or FITNESS FOR A "
        "PARTICULAR PURPOSE. See the GNU General Public License for more details.</p>"
        "<h3>Built with</h3><table cellspacing=\"0\" cellpadding=\"3\">");
    // The rows follow the order of kLibraries.
    for (const Library& library : kLibraries) {
        html += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td><td>%3</td></tr>")
                    .arg(QString::fromLatin1(library.name), QString::fromLatin1(library.use),
                        QString::fromLatin1(library.licence));
    }
    // qVersion gives the Qt library loaded at run time, which can differ from the one the program
    // was built against.
    html += QStringLiteral("</table><p>Qt version in use: %1.</p>").arg(QString::fromLatin1(qVersion()));
    return html;
}

} // namespace

QString ProgramVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    // An application that never set a version gets an empty string here.
    return version.isEmpty() ? QStringLiteral("unknown") : version;
}

TAboutForm::TAboutForm(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Vantry"));
    setModal(true);
    resize(520, 440);

    auto* picture = new QLabel(this);
    picture->setPixmap(ShieldPicture(72));
    auto* name
        = new QLabel(QStringLiteral("<span style=\"font-size:20pt; font-weight:600\">Vantry</span>"), this);
    VersionLabel = new QLabel(QStringLiteral("Version %1").arg(ProgramVersion()), this);
    // Selectable so the version can be copied.
    VersionLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* titles = new QVBoxLayout;
    titles->addWidget(name);
    titles->addWidget(VersionLabel);
    titles->addStretch();
    auto* header = new QHBoxLayout;
    header->addWidget(picture);
    header->addSpacing(12);
    header->addLayout(titles, 1);

    LicenceText = new QTextBrowser(this);
    // Links in the licence text open in the system browser.
    LicenceText->setOpenExternalLinks(true);
    LicenceText->setHtml(LicenceHtml());

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // OK is the only button; closing the window any other way makes Execute return false.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(LicenceText, 1);
    layout->addWidget(buttons);
}

bool TAboutForm::Execute()
{
    return exec() == QDialog::Accepted;
}

} // namespace vantry::gui
