/*
 * Builds the group boxes shared by process windows: a password box linked to the standard settings
 * form, a box naming the cipher and hash, and a captioned read-only debug memo. Every widget is
 * parented to its box or to the owner, so Qt deletes them together. The returned structs only
 * point at the widgets.
 */
#include "process_panels.h"

#include "gui/settings/secret_field.h"
#include "gui/standard/standard_encripting_form.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace vantry::gui {

PasswordPanelParts BuildPasswordPanel(QWidget* owner, TStandardEncriptingForm& standard)
{
    PasswordPanelParts parts;
    parts.panel = new QGroupBox(QStringLiteral("Password"), owner);
    parts.panel->setObjectName(QStringLiteral("PasswordPanel"));
    parts.edit = new QLineEdit(parts.panel);
    parts.edit->setObjectName(QStringLiteral("PasswordEdit"));
    MaskWithStars(parts.edit);
    parts.preview = new QCheckBox(QStringLiteral("Preview password"), parts.panel);
    parts.useStandard = new QCheckBox(QStringLiteral("Standard settings password"), parts.panel);
    // Enabled at once if a standard password was confirmed earlier; otherwise the
    // StandardPasswordEnabled connection below enables it when that happens.
    parts.useStandard->setEnabled(standard.StandardPasswordConfirmed());
    auto* layout = new QVBoxLayout(parts.panel);
    layout->addWidget(parts.edit);
    layout->addWidget(parts.preview);
    layout->addWidget(parts.useStandard);
    // The lambdas capture these pointers by value, not parts, which is a local gone once the
    // function returns.
    QLineEdit* edit = parts.edit;
    QObject::connect(parts.preview, &QCheckBox::toggled, edit,
        [edit](bool on) { edit->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password); });
    // Offered once the standard cipher settings were confirmed with Apply.
    QCheckBox* useStandard = parts.useStandard;
    QObject::connect(&standard, &TStandardEncriptingForm::StandardPasswordEnabled, useStandard,
        [useStandard] { useStandard->setEnabled(true); });
    // With edit as context the connection ends when the field is deleted, but standard is captured
    // by reference and must outlive the field. Unchecking empties the field instead of restoring
    // what was typed.
    QObject::connect(useStandard, &QCheckBox::toggled, edit, [edit, &standard](bool on) {
        if (on)
            edit->setText(standard.ConfirmEdit->text());
        else
            edit->clear();
    });
    return parts;
}

CipherPanelParts BuildCipherPanel(QWidget* owner)
{
    CipherPanelParts parts;
    parts.panel = new QGroupBox(QStringLiteral("Cipher and hash"), owner);
    parts.cipher = new QLabel(QStringLiteral("Advanced Encryption Standard [AES, Rijndael]"), parts.panel);
    parts.hash = new QLabel(QStringLiteral("Haval [256 Bit, 5 passes]"), parts.panel);
    // Long names wrap instead of pushing the captions out of the panel.
    parts.cipher->setWordWrap(true);
    parts.hash->setWordWrap(true);
    auto* layout = new QFormLayout(parts.panel);
    layout->addRow(QStringLiteral("Cipher:"), parts.cipher);
    layout->addRow(QStringLiteral("Hash:"), parts.hash);
    return parts;
}

// The editor is handed back through memo while the box is returned, so callers get both from one
// call.
QGroupBox* BuildDebugPage(QWidget* owner, const char* caption, QPlainTextEdit*& memo)
{
    memo = new QPlainTextEdit(owner);
    memo->setObjectName(QStringLiteral("DebugMemo"));
    memo->setReadOnly(true);
    auto* page = new QGroupBox(QString::fromUtf8(caption), owner);
    (new QVBoxLayout(page))->addWidget(memo);
    return page;
}

} // namespace vantry::gui
