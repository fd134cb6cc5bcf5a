/*
 * A modal window that runs one core::UpdateCheck and reports its result. StartCheck stores the
 * address and version so Try again can repeat the same check, shows the busy bar, and disables
 * both action buttons. When the check's Finished signal arrives, CheckFinished shows the result
 * message. It enables Download page only for NewerAvailable and Try again only for Failed. Closing
 * the window cancels any check still running. Execute returns true only when Download page was
 * pressed.
 */
#include "update_form.h"

#include "about_form.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantry::gui {

TUpdateForm::TUpdateForm(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Check for updates"));
    setModal(true);
    resize(460, 160);

    StatusLabel = new QLabel(this);
    StatusLabel->setWordWrap(true);
    StatusLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    BusyBar = new QProgressBar(this);
    // A 0..0 range makes the progress bar show an indeterminate busy animation instead of a
    // percentage.
    BusyBar->setRange(0, 0);
    BusyBar->setTextVisible(false);

    auto* buttons = new QDialogButtonBox(this);
    // AcceptRole makes this button emit accepted, which is how Execute comes to return true.
    DownloadButton = buttons->addButton(QStringLiteral("Download page"), QDialogButtonBox::AcceptRole);
    RetryButton = buttons->addButton(QStringLiteral("Try again"), QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Retrying reuses the stored address_ and currentVersion_ rather than rereading the settings
    // file.
    connect(RetryButton, &QPushButton::clicked, this, [this] { StartCheck(address_, currentVersion_); });
    connect(&check_, &core::UpdateCheck::Finished, this, &TUpdateForm::CheckFinished);
    // A check still running when the window closes has nothing left to tell.
    connect(this, &QDialog::finished, &check_, &core::UpdateCheck::Cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(StatusLabel);
    layout->addWidget(BusyBar);
    layout->addStretch();
    layout->addWidget(buttons);
}

bool TUpdateForm::Execute(const QString& settingsPath)
{
    // The address comes from the settings file at settingsPath, and the version from
    // ProgramVersion.
    StartCheck(QUrl(core::UpdateAddress(settingsPath)), ProgramVersion());
    return exec() == QDialog::Accepted;
}

void TUpdateForm::StartCheck(const QUrl& address, const QString& currentVersion)
{
    address_ = address;
    currentVersion_ = currentVersion;
    StatusLabel->setText(QStringLiteral("Asking %1 for the latest version ...").arg(address.host()));
    BusyBar->show();
    // Both buttons stay disabled while the check runs, so a second check cannot start before the
    // first finishes.
    DownloadButton->setEnabled(false);
    RetryButton->setEnabled(false);
    check_.Start(address, currentVersion);
}

void TUpdateForm::CheckFinished()
{
    const core::UpdateCheckResult& result = check_.Result();
    BusyBar->hide();
    StatusLabel->setText(result.message);
    DownloadButton->setEnabled(result.status == core::UpdateStatus::NewerAvailable);
    RetryButton->setEnabled(result.status == core::UpdateStatus::Failed);
    if (DownloadButton->isEnabled())
        DownloadButton->setDefault(true);
}

} // namespace vantry::gui
