/*
 * The first-run greeting window and the flag that controls it. ShouldShow and MarkShown only pass
 * the settings path on to core::WelcomeShown and core::MarkWelcomeShown, so whether the greeting
 * appears depends only on that flag. The window itself pairs a 64-pixel shield picture with a
 * large title and shows a rich-text guide to the first steps above a single OK button. Execute
 * returns true when OK closes it.
 */
#include "welcome_form.h"

#include "app_pictures.h"

#include "core/info/welcome_flag.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vantry::gui {

bool TWelcomeForm::ShouldShow(const QString& settingsPath)
{
    // True exactly while the settings file lacks the shown mark.
    return !core::WelcomeShown(settingsPath);
}

void TWelcomeForm::MarkShown(const QString& settingsPath)
{
    core::MarkWelcomeShown(settingsPath);
}

TWelcomeForm::TWelcomeForm(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Welcome to Vantry"));
    setModal(true);
    resize(520, 320);

    auto* picture = new QLabel(this);
    picture->setPixmap(ShieldPicture(64));
    auto* title = new QLabel(
        QStringLiteral("<span style=\"font-size:16pt; font-weight:600\">Welcome to Vantry</span>"), this);
    auto* header = new QHBoxLayout;
    header->addWidget(picture);
    header->addSpacing(12);
    // The stretch factor 1 lets the title take the spare width, keeping the picture at its own
    // size on the left.
    header->addWidget(title, 1);

    auto* text = new QLabel(
        QStringLiteral(
            "<p>Vantry keeps your files private: it writes an encrypted copy of a file or a folder, "
            "and a decrypted copy when you need the original back.</p>"
            "<ol>"
            "<li><b>Choose how to protect.</b> Tools, System settings (Alt+S): a password, a key file "
            "or a standard cipher; Tools, Cipher and hash settings (Alt+E) picks the cipher.</li>"
            "<li><b>Pick a file.</b> Choose a folder in the tree on the left and a file or folder in "
            "the list, then press F9 for encryption (F10 for decryption).</li>"
            "<li><b>Start.</b> Type your password and press F12. The result lands in the encrypted "
            "files folder, and the process history records it.</li>"
            "</ol>"
            "<p>Help, Help information (Alt+F1) explains every window.</p>"),
        this);
    text->setWordWrap(true);
    // Setting rich text explicitly makes the paragraph and list markup render, rather than leaving
    // the format to automatic detection.
    text->setTextFormat(Qt::RichText);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(text, 1);
    layout->addWidget(buttons);
}

bool TWelcomeForm::Execute()
{
    return exec() == QDialog::Accepted;
}

} // namespace vantry::gui
