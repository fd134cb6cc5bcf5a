// The browsing, file and information commands of the main window, the tray and
// the watch on mounted volumes.
#include "main_menu_form.h"

#include "gui/common/file_list_sort_model.h"
#include "gui/common/prompts.h"
#include "gui/common/shell_browser.h"
#include "gui/editors/text_edit_form.h"
#include "gui/editors/text_editor_form.h"
#include "gui/info/app_pictures.h"
#include "gui/info/open_with.h"
#include "gui/mail/mail_account_prompt.h"
#include "gui/mail/mail_form.h"
#include "gui/mail/mail_gate.h"
#include "gui/packages/file_manager_form.h"
#include "gui/report/report_form.h"
#include "gui/settings/system_settings_form.h"
#include "gui/standard/standard_encripting_form.h"

#include "core/engine/process_info_path.h"
#include "core/packages/file_manager_item_type.h"
#include "core/records/vantry_data.h"
#include "core/util/file_utils.h"
#include "core/util/removable_volumes.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <QWindowStateChangeEvent>

namespace vantry::gui {

QString TMainMenuForm::ShownFolder() const
{
    return browser_->ShownFolder();
}

void TMainMenuForm::ShowFolder(const QString& folder)
{
    browser_->ShowFolder(folder);
}

void TMainMenuForm::SelectItem(const QString& name)
{
    browser_->SelectItem(name);
}

QString TMainMenuForm::SelectedItemPath() const
{
    return browser_->SelectedItemPath();
}

void TMainMenuForm::FileListMenu(QAbstractItemView* view, const QPoint& at)
{
    const QModelIndex index = view->indexAt(at);
    const QString path = index.isValid() ? browser_->FilePath(index) : QString();
    QMenu menu(view);
    QAction* open = nullptr;
    QAction* copyPath = nullptr;
    if (!path.isEmpty()) {
        open = menu.addAction(QStringLiteral("Open"));
        menu.addSeparator();
        menu.addActions({ EncriptReadyAction, DecriptReadyAction });
        menu.addSeparator();
        menu.addActions({ RenameSelectedAction, DeleteSelectedAction });
        menu.addSeparator();
    }
    menu.addAction(CreateNewFolderAction);
    if (!path.isEmpty())
        copyPath = menu.addAction(QStringLiteral("Copy path"));
    QAction* chosen = menu.exec(view->viewport()->mapToGlobal(at));
    if (chosen == nullptr)
        return;
    if (chosen == open) {
        if (QFileInfo(path).isDir())
            browser_->ShowFolder(path);
        else
            QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    } else if (chosen == copyPath) {
        QApplication::clipboard()->setText(path);
    }
}

void TMainMenuForm::ShellTreeMousePressed()
{
    browser_->HistoryProcess = false;
}

void TMainMenuForm::BackActionExecute()
{
    browser_->Back();
}

void TMainMenuForm::ForwardActionExecute()
{
    browser_->Forward();
}

void TMainMenuForm::RefreshActionExecute()
{
    browser_->Refresh();
}

void TMainMenuForm::DirectoryUpActionExecute()
{
    browser_->Up();
}

void TMainMenuForm::CreateNewFolderActionExecute()
{
    QFileSystemModel* files = browser_->ListModel();
    const QModelIndex parent = files->index(ShownFolder());
    QString name = QStringLiteral("New Folder");
    for (int n = 2; QFileInfo::exists(ShownFolder() + QLatin1Char('/') + name); ++n)
        name = QStringLiteral("New Folder (%1)").arg(n);
    const QModelIndex created = browser_->ListSort()->mapFromSource(files->mkdir(parent, name));
    if (!created.isValid())
        return;
    QAbstractItemView* view = browser_->CurrentListView();
    view->setCurrentIndex(created);
    view->edit(created);
}

void TMainMenuForm::RenameSelectedActionExecute()
{
    if (parts_.state.SelectedType == QStringLiteral("Local Disk")
        || parts_.state.SelectedType == QStringLiteral("System Folder"))
        return;
    QAbstractItemView* view = browser_->CurrentListView();
    const QModelIndex current = view->currentIndex();
    if (current.isValid())
        view->edit(current.siblingAtColumn(0));
}

void TMainMenuForm::DeleteSelectedActionExecute()
{
    core::ProcessState& state = parts_.state;
    // Only the item selected in the shown folder is ever deleted.
    const QString path = SelectedItemPath();
    DebugLine(QStringLiteral("Permanent delete command for ") + path);
    if (path.isEmpty())
        return;
    const QString type = core::ShellTypeName(path);
    if (type == QStringLiteral("Local Disk") || type == QStringLiteral("System Folder"))
        return;
    LocalFileList->setSelectionMode(QAbstractItemView::SingleSelection);
    const bool folder = type == QStringLiteral("File folder");
    const QString question = (folder ? QStringLiteral("All files in selected folder will be deleted.\n\r")
                                     : QStringLiteral("The file will be permanently deleted.\n\r"))
        + path + QStringLiteral("\n\r") + QStringLiteral("Please confirm the action.");
    if (Prompts().Ask(core::PromptKind::Warning, question, core::Yes | core::Abort) == core::Yes) {
        try {
            const QFileInfo info(path);
            if (folder && info.isDir()) {
                if (!QDir(path).removeRecursively())
                    throw std::runtime_error(
                        QStringLiteral("The folder \"%1\" could not be deleted completely.")
                            .arg(path)
                            .toStdString());
            } else if (!folder && info.exists()) {
                core::WipeFile(path);
            }
            if (state.SourcePath == path)
                state.SourcePath.clear();
        } catch (const std::exception& error) {
            Prompts().Ask(core::PromptKind::Error, QString::fromStdString(error.what()), core::Ok);
        }
    }
    LocalFileList->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void TMainMenuForm::PrepeaToSearchActionExecute()
{
    RestoreAndRaise();
    SearchPanel->setVisible(!SearchPanel->isVisible());
    if (SearchPanel->isVisible())
        SearchFileEdit->setFocus();
}

void TMainMenuForm::SearchFileActionExecute()
{
    PageControl->setCurrentIndex(1);
    const QString pattern = SearchFileEdit->text().trimmed();
    browser_->SetNameFilters(
        { pattern.isEmpty() || pattern == QStringLiteral("*.*") ? QStringLiteral("*") : pattern });
}

void TMainMenuForm::LoadProcessInfoActionExecute()
{
    TLocalFile& dialog = parts_.fileManager;
    dialog.Model().FunctionIndex = 13;
    const bool accepted = dialog.Execute();
    if (const std::optional<QString> path = core::ProcessInfoPath(dialog.Model().Choice(accepted))) {
        try {
            parts_.data.LoadProcessInfo(*path);
        } catch (const std::exception& error) {
            DebugLine(QString::fromStdString(error.what()));
            Prompts().Ask(core::PromptKind::Error, QString::fromStdString(error.what()), core::Ok);
        }
    }
}

void TMainMenuForm::SaveProcessInfoActionExecute()
{
    TLocalFile& dialog = parts_.fileManager;
    dialog.Model().FunctionIndex = 14;
    const bool accepted = dialog.Execute();
    if (const std::optional<QString> path = core::ProcessInfoPath(dialog.Model().Choice(accepted))) {
        try {
            parts_.data.SaveProcessInfo(*path);
        } catch (const std::exception& error) {
            DebugLine(QString::fromStdString(error.what()));
            Prompts().Ask(core::PromptKind::Error, QString::fromStdString(error.what()), core::Ok);
        }
    }
}

void TMainMenuForm::ClearInformationActionExecute()
{
    ProcessStatusLabel->setText(QStringLiteral("Process status"));
    StartProcessButton->setEnabled(false);
    CancelButton->setEnabled(false);
    RefreshActionExecute();
    parts_.data.EmptyTable(core::RecordTable::ProcessDataSet);
    parts_.data.EmptyTable(core::RecordTable::HistoryDataSet);
    parts_.data.EmptyTable(core::RecordTable::FilesDataSet);
    DebugMemo->clear();
    CancelProcessActionExecute();
    parts_.engine.ResetCounters();
}

void TMainMenuForm::ReportActionExecute()
{
    if (parts_.data.RowCount(core::RecordTable::ProcessDataSet) == 0) {
        Prompts().Ask(core::PromptKind::Warning, QStringLiteral("No process information."), core::Ok);
        return;
    }
    if (report_ == nullptr) {
        report_ = new TReportForm(parts_.data, parts_.fileManager, parts_.state, this);
        report_->AddHelpActions({ HelpInformation, CheckForUpdates, ContactUs, AboutVantry });
    }
    report_->ReportKey = 1;
    report_->Execute();
}

void TMainMenuForm::dragEnterEvent(QDragEnterEvent* event)
{
    if (!DroppedPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TMainMenuForm::dropEvent(QDropEvent* event)
{
    const std::optional<OpenRequest> request = OpenRequestFromArguments(DroppedPaths(event->mimeData()));
    if (!request)
        return;
    event->acceptProposedAction();
    RestoreAndRaise();
    ShowAndSelect(*this, *request);
}

void TMainMenuForm::OutlookActionExecute()
{
    RestoreAndRaise();
    OpenMailWindow();
}

void TMainMenuForm::OpenMailWindow()
{
    if (shuttingDown_)
        return;
    if (mailGate_ == nullptr)
        mailGate_ = new TMailGate(this, parts_.state);
    if (mailGate_->AddressEdit->text().isEmpty())
        mailGate_->SetAddress(parts_.settings.Settings().MailAddressEdit());
    if (!EnsureMailAccount(parts_.settings, *mailGate_))
        return;
    if (mail_ == nullptr) {
        mail_ = new TMailForm(parts_, parts_.settings.BaseFolder(), this);
        mail_->AddHelpActions({ HelpInformation, CheckForUpdates, ContactUs, AboutVantry });
    }
    mail_->Execute();
    // The mail window may have changed the system settings.
    InitProcess();
}

void TMainMenuForm::DebugEditorActionExecute()
{
    if (debugEditor_ == nullptr) {
        debugEditor_ = new TTextEditForm(parts_.fileManager, this);
        debugEditor_->DebugLines = [this] { return DebugMemo->toPlainText(); };
        debugEditor_->MailSettingsFile = [this] { return parts_.settings.Settings().SettingsFilePath(); };
    }
    debugEditor_->Execute();
}

void TMainMenuForm::TextEditorActionExecute()
{
    RestoreAndRaise();
    if (editor_ == nullptr) {
        editor_ = new TTextEditorForm(
            parts_.state, parts_.engine, parts_.standard.Settings(), parts_.fileManager, this);
        editor_->HelpMenu->addActions({ HelpInformation, CheckForUpdates, ContactUs, AboutVantry });
    }
    editor_->Execute();
}

void TMainMenuForm::ToggleDebugInformation()
{
    parts_.state.DebugInfoOn = !parts_.state.DebugInfoOn;
    DebugInformationSwitch->setText(parts_.state.DebugInfoOn ? QStringLiteral("Debug information ON")
                                                             : QStringLiteral("Debug information OFF"));
}

void TMainMenuForm::BuildTray()
{
    TrayMenu = new QMenu(this);
    TrayMenu->setObjectName(QStringLiteral("TrayMenu"));
    auto entry = [this](const QString& text, QAction* target) {
        QAction* item = TrayMenu->addAction(text);
        item->setEnabled(target->isEnabled());
        connect(target, &QAction::enabledChanged, item, &QAction::setEnabled);
        connect(item, &QAction::triggered, target, &QAction::trigger);
    };
    entry(QStringLiteral("Create file package ..."), CreatePackageAction);
    entry(QStringLiteral("Mail messages ... "), OutlookAction);
    TrayMenu->addSeparator();
    entry(QStringLiteral("Search file ..."), SearchFileAction);
    entry(QStringLiteral("Delete permanently ..."), DeleteSelectedAction);
    TrayMenu->addSeparator();
    entry(QStringLiteral("Protect selected ..."), EncriptReadyAction);
    entry(QStringLiteral("Unlock selected ..."), DecriptReadyAction);
    TrayMenu->addSeparator();
    entry(QStringLiteral("Start process ..."), StartProcessAction);
    entry(QStringLiteral("Strop process ..."), CancelProcessAction);
    TrayMenu->addSeparator();
    entry(QStringLiteral("Process report ..."), ReportAction);
    TrayMenu->addSeparator();
    entry(QStringLiteral("System settings ..."), SystemSettingsAction);
    entry(QStringLiteral("Standard encription settings ..."), StandardEncryptionSettingsAction);
    TrayMenu->addSeparator();
    entry(QStringLiteral("Exit ..."), ExitAction);

    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    trayIcon_ = new QSystemTrayIcon(ApplicationIcon(), this);
    trayIcon_->setToolTip(QStringLiteral("Vantry"));
    connect(trayIcon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            TrayMenu->popup(QCursor::pos());
    });
    trayIcon_->show();
}

void TMainMenuForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Minimising leaves only the notification icon, where there is one.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && trayIcon_ != nullptr)
        QTimer::singleShot(0, this, &QWidget::hide);
}

namespace {
// Only the user's removable media count; the system mounts and unmounts much
// else (tmpfs, loop, overlay, bind mounts) that is none of the user's business.
QList<QStorageInfo> UserRemovableVolumes()
{
    QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    volumes.removeIf([](const QStorageInfo& volume) { return !core::IsUserRemovableVolume(volume); });
    return volumes;
}
} // namespace

void TMainMenuForm::WatchVolumes()
{
    volumes_ = UserRemovableVolumes();
    volumeTimer_ = new QTimer(this);
    volumeTimer_->setInterval(2000);
    connect(volumeTimer_, &QTimer::timeout, this, &TMainMenuForm::CheckVolumes);
    volumeTimer_->start();
}

void TMainMenuForm::CheckVolumes()
{
    if (shuttingDown_)
        return;
    const QList<QStorageInfo> now = UserRemovableVolumes();
    auto contains = [](const QList<QStorageInfo>& list, const QStorageInfo& volume) {
        return std::any_of(list.begin(), list.end(),
            [&](const QStorageInfo& v) { return v.rootPath() == volume.rootPath(); });
    };
    QString text;
    for (const QStorageInfo& volume : now)
        if (!contains(volumes_, volume))
            text = QStringLiteral("New device added [ ") + volume.rootPath() + QStringLiteral(" ]")
                + QLatin1Char('\r') + QStringLiteral("Terminate application?");
    for (const QStorageInfo& volume : volumes_)
        if (!contains(now, volume))
            text = QStringLiteral("External USB ejected [ ") + volume.rootPath() + QStringLiteral(" ]")
                + QLatin1Char('\r') + QStringLiteral("Terminate application?");
    volumes_ = now;
    if (text.isEmpty())
        return;
    volumeTimer_->stop();
    if (Prompts().Ask(core::PromptKind::Information, text, core::Yes | core::No) == core::Yes) {
        ExitActionExecute();
        return;
    }
    ShellTree->setFocus();
    volumeTimer_->start();
}

} // namespace vantry::gui
