// The mail window's commands: composing, the transfers on the worker thread,
// message files, printing, deleting, and the reactions to the selected records.
#include "mail_form.h"

#include "gui/common/prompts.h"
#include "gui/packages/file_manager_form.h"
#include "gui/report/report_form.h"
#include "gui/settings/indicator_lamp.h"
#include "gui/settings/system_settings_form.h"

#include "core/mail/mail_list_model.h"
#include "core/mail/mail_server_settings.h"
#include "core/mail/mail_store_file.h"
#include "core/packages/file_manager_choice.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QUrl>

namespace vantry::gui {

namespace {

// Purpose codes written to the file manager's FunctionIndex before its dialog opens.
// LoadMessageFile passes the first two, and SaveMessageFile uses the third.
constexpr std::uint16_t kLoadMessagePurpose = 22;
constexpr std::uint16_t kLoadReceivedPurpose = 23;
constexpr std::uint16_t kSaveMessagePurpose = 24;

// One text is shown for any std::exception from reading the stores, loading a message file or
// saving one; the exception's own text is never shown.
const QString kSystemError = QStringLiteral("A system error occurred.");

// A modal warning with only an OK button; the answer is ignored.
void Warn(const QString& text)
{
    Prompts().Ask(core::PromptKind::Warning, text, core::Ok);
}

// True only when the user answers Yes. Any other answer makes the delete commands return with both
// lists untouched.
bool ConfirmDelete()
{
    return Prompts().Ask(core::PromptKind::Warning,
               QStringLiteral("All messages will be deleted.\n\rPlease confirm the action."),
               core::Yes | core::Cancel)
        == core::Yes;
}

// Replaces the whole text as one edit, so Undo brings the previous text back.
void ReplaceText(QPlainTextEdit& editor, const QString& text)
{
    // A cursor over the whole document makes the replacement a single undo step. setPlainText
    // would clear the undo history instead.
    QTextCursor all(editor.document());
    all.select(QTextCursor::Document);
    all.insertText(text);
}

} // namespace

bool TMailForm::Execute()
{
    // A store that cannot be read ends here: Open has already warned, and the window is never
    // shown.
    if (!Open())
        return false;
    // setOverrideCursor stacks, so every level is popped. Otherwise a busy cursor left by the
    // caller would stay over the modal window.
    while (QApplication::overrideCursor() != nullptr)
        QApplication::restoreOverrideCursor();
    // Blocks until done() runs; closedByExit_ is only set by ExitActionExecute before accept.
    exec();
    return closedByExit_;
}

bool TMailForm::Open()
{
    try {
        // Any std::exception while reading the stores becomes the generic warning, and Open
        // returns false before touching the lists.
        mail_->InitMailDatabase();
    } catch (const std::exception&) {
        Warn(kSystemError);
        return false;
    }
    // Reset so an Exit from an earlier session does not make this one report true.
    closedByExit_ = false;
    // Both models get the same sort key on every Open, before the reloads below use it.
    SentModel->SortKey = 1;
    ReceivedModel->SortKey = 1;
    // Files queued by an earlier compose are dropped; ShowAttachments below then draws zero rows.
    Attachments().clear();
    ReloadSent();
    ReloadReceived();
    ShowAttachments();
    // The outcome text of the last transfer is not carried into a new session.
    ProgressLabel->clear();
    return true;
}

std::vector<core::AttachmentRecord>& TMailForm::Attachments()
{
    // A reference into the store itself, so clearing it changes the store's list. ShowAttachments
    // must follow to redraw the grid.
    return mail_->Attachments;
}

bool TMailForm::Composing() const
{
    // No separate flag: composing means the editor page is shown. That holds from a successful
    // server test until CloseComposer.
    return SentBodyStack->currentWidget() == SMTPEdit;
}

bool TMailForm::NetworkRunning() const
{
    // Set by StartNetwork and cleared by EndNetwork inside the runner's finish handlers.
    return networkBusy_;
}

void TMailForm::ExitActionExecute()
{
    // Set before accept so Execute returns true; closing by Escape or the title bar leaves it
    // false.
    closedByExit_ = true;
    accept();
}

void TMailForm::done(int result)
{
    // Closing never refuses: a transfer in hand is stopped, then both stores saved.
    closing_ = true;
    // Cancel only asks the worker to stop. Events are pumped, waiting up to 50 ms per pass, until
    // the finish handler runs EndNetwork. Because closing_ is set, that handler writes a label
    // instead of opening a message box.
    if (NetworkRunning()) {
        runner_->Cancel();
        while (NetworkRunning())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    // Cleared before CloseComposer, so the state after closing matches a normal close.
    closing_ = false;
    // Unsent composed text is discarded here, and the upper half returns to browsing.
    CloseComposer();
    // Runs only after any transfer has finished, so the worker is no longer mid-operation on the
    // store.
    mail_->CloseMailDatabase();
    // Empty root paths stop both models watching the attachment folders.
    sentFiles_->setRootPath(QString());
    receivedFiles_->setRootPath(QString());
    QDialog::done(result);
}

void TMailForm::SystemSettingsActionExecute()
{
    // Settings stay fixed while a transfer runs; PrepareOperation already copied what that
    // operation uses.
    if (NetworkRunning())
        return;
    parts_.settings.Execute();
}

// --- Composing ----------------------------------------------------------------

void TMailForm::NewMessageActionExecute()
{
    // A new message first runs a server test. The composer opens only in the TestFinished handler,
    // and only when the server answered.
    if (NetworkRunning())
        return;
    // Until the test succeeds, Send and Attach are refused because readyToSend_ is false.
    readyToSend_ = false;
    ReadyToSend->SetLook(IndicatorLamp::Look::Off);
    StartNetwork(QStringLiteral("Process"));
    runner_->StartTest();
}

void TMailForm::CloseComposer()
{
    // The label and lamp are left alone while a transfer runs, so its display is not switched off
    // mid-operation.
    if (!NetworkRunning())
        SetProcessRunning(false, QStringLiteral("Process"));
    readyToSend_ = false;
    ReadyToSend->SetLook(IndicatorLamp::Look::Off);
    SentGridStack->setCurrentWidget(SendingMessagesGrid);
    SentInfoLabel->setText(QStringLiteral("Sent messages"));
    SentBodyStack->setCurrentWidget(SMTPMemo);
    // Composed text is lost here, whether the message was sent, failed or was abandoned.
    SMTPEdit->clear();
    EnableCommands();
}

void TMailForm::SendMailActionExecute()
{
    // Only a successful server test sets readyToSend_, so Send does nothing in browsing mode.
    if (!readyToSend_ || NetworkRunning())
        return;
    // The body travels through the store, while recipient and subject are passed to StartSend
    // directly.
    mail_->SMTPEdit = SMTPEdit->toPlainText();
    core::MailOptions options;
    // The options are read once at start; ticking the boxes later does not affect a running send.
    options.EncryptMessages = EncryptMessages->isChecked();
    options.AddMessageToList = AddSentMessageToDB->isChecked();
    // StartNetwork runs PrepareOperation, so account and servers are set before the worker is
    // started.
    StartNetwork(QStringLiteral("Sending message"));
    runner_->StartSend(RecipientEdit->text(), SubjectEdit->text(), options);
}

void TMailForm::ReceiveMessageActionExecute()
{
    if (NetworkRunning())
        return;
    core::MailOptions options;
    options.DecryptMessages = DecryptMessage->isChecked();
    options.DeleteFromServer = DeleteFromServer->isChecked();
    StartNetwork(QStringLiteral("Receive messages"));
    runner_->StartReceive(options);
}

void TMailForm::AttachFilesActionExecute()
{
    if (!readyToSend_ || NetworkRunning())
        return;
    TLocalFile& dialog = parts_.fileManager;
    // The file manager is shared, so its purpose is set afresh before each use.
    dialog.Model().FunctionIndex = 11;
    const bool accepted = dialog.Execute();
    // Selected files come first. If the dialog was accepted with none selected, the single
    // folder-and-name choice is used, but only when both parts are non-empty.
    QStringList files = accepted ? dialog.SelectedFiles() : QStringList();
    if (accepted && files.isEmpty()) {
        const core::FileChoice choice = dialog.Model().Choice(accepted);
        if (!choice.Folder.isEmpty() && !choice.FileName.isEmpty())
            files << core::JoinFolderAndName(choice.Folder, choice.FileName);
    }
    // Only paths naming existing regular files are kept, so folders and vanished files are
    // dropped. With none left, the attachment list is untouched.
    QStringList existing;
    for (const QString& file : files)
        if (QFileInfo(file).isFile())
            existing << file;
    if (existing.isEmpty())
        return;
    mail_->AttachSelectedFile(existing);
    ShowAttachments();
}

void TMailForm::DeleteAttachmentsActionExecute()
{
    if (NetworkRunning())
        return;
    // Only the queued attachment list is emptied, then redrawn.
    Attachments().clear();
    ShowAttachments();
}

void TMailForm::ShowAttachments()
{
    const std::vector<core::AttachmentRecord>& files = mail_->Attachments;
    // Setting the row count to the list size drops surplus rows. Every remaining row is then
    // refilled with new items.
    AttachmentGrid->setRowCount(static_cast<int>(files.size()));
    for (int row = 0; row < AttachmentGrid->rowCount(); ++row) {
        const core::AttachmentRecord& file = files[static_cast<std::size_t>(row)];
        // The name column shows only the last path component, for example "/home/u/notes.txt"
        // gives "notes.txt". The full location appears in the Path column.
        const QString cells[] = { QString::number(file.No), QFileInfo(file.FileName).fileName(), file.Path,
            file.FileType, file.FileSize, file.FileDate, file.FileTime };
        for (int column = 0; column < 7; ++column)
            AttachmentGrid->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
}

void TMailForm::EncryptMessageActionExecute()
{
    TransformMessage(true);
}

void TMailForm::DecryptMessageActionExecute()
{
    TransformMessage(false);
}

void TMailForm::TransformMessage(bool encode)
{
    // Composed text that is non-empty is transformed. Otherwise, including while composing an
    // empty message, the current received record is transformed.
    if (NetworkRunning())
        return;
    if (Composing() && !SMTPEdit->toPlainText().isEmpty()) {
        mail_->SMTPEdit = SMTPEdit->toPlainText();
        // The store transforms its copy in place. The result goes back through ReplaceText, so
        // Undo restores the text as it was before.
        encode ? mail_->EncodingSentMessage() : mail_->DecodingSentMessage();
        ReplaceText(*SMTPEdit, mail_->SMTPEdit);
        return;
    }
    if (mail_->ReceiveMessages.Current() == nullptr)
        return;
    // The received view is redrawn only when the store reports that the body changed.
    const bool changed = encode ? mail_->EncodingReceiveMessage() : mail_->DecodingReceiveMessage();
    if (changed)
        ShowReceivedRecord();
}

// --- Transfers ------------------------------------------------------------------

void TMailForm::PrepareOperation()
{
    // Read afresh for each operation, so settings edited between operations take effect. The
    // account is cleared again in EndNetwork.
    const core::SystemSettings& settings = parts_.settings.Settings();
    operationAccount_ = { settings.MailAddressEdit(), settings.MailPasswordEdit() };
    mail_->Settings = core::LoadMailServerSettings(settings.SettingsFilePath());
}

void TMailForm::StartNetwork(const QString& label)
{
    // Set first so that EnableCommands below disables the commands. stopRequested_ is reset so an
    // earlier Stop does not mark this run as stopped.
    networkBusy_ = true;
    stopRequested_ = false;
    PrepareOperation();
    // One override cursor is pushed here and popped once by EndNetwork.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    SetProcessRunning(true, label);
    ProgressLabel->clear();
    StopButton->show();
    EnableCommands();
    // repaint draws the lit lamp at once rather than at the next event-loop pass.
    ProcessIndicator->repaint();
}

void TMailForm::EndNetwork()
{
    // EnableCommands is not called here. Each finish handler re-enables the commands itself,
    // directly or through CloseComposer.
    networkBusy_ = false;
    operationAccount_ = {};
    QApplication::restoreOverrideCursor();
    StopButton->hide();
    SetProcessRunning(false, QStringLiteral("Process"));
}

void TMailForm::StopNetwork()
{
    // Does nothing when idle. Cancel is only a request: the finish handler still runs and reads
    // stopRequested_ to choose a quiet label.
    if (!NetworkRunning())
        return;
    stopRequested_ = true;
    runner_->Cancel();
    ProgressLabel->setText(QStringLiteral("Stopping ..."));
}

void TMailForm::SetProcessRunning(bool running, const QString& label)
{
    // processRunning_ is also raised around message-file loads and saves. SentRecordChanged and
    // ReceivedRecordChanged read it.
    processRunning_ = running;
    ProcessLabel->setText(label);
    ProcessIndicator->SetLit(running);
}

void TMailForm::EnableCommands()
{
    // StopAction and the edit actions are not in this list, so Stop stays usable during a
    // transfer.
    const bool free = !NetworkRunning();
    for (QAction* action :
        { NewMessageAction, LoadSMTPAction, SaveSMTPAction, DeleteSMTPAction, LoadPOP3Action, SavePOP3Action,
            DeletePOPAction, DeleteAllAction, PrintAction, PrintMessageAction, AttachFilesAction,
            DeleteAttachmentsAction, SendMailAction, ReceiveMessageAction, EncryptMessageAction,
            DecryptMessageAction, SystemSettingsAction, CancelSendMessageAction })
        action->setEnabled(free);
    // The lists belong to the transfer while it runs.
    SendingMessagesGrid->setEnabled(free);
    ReceiveMessagesGrid->setEnabled(free);
    SendingMessagePanel->setEnabled(free);
}

void TMailForm::ConnectRunner()
{
    connect(runner_.get(), &core::MailRunner::TestFinished, this, [this](bool available) {
        EndNetwork();
        // On failure the composer is closed. A user Stop or a window close gives the quiet
        // "Stopped."; otherwise a warning is shown.
        if (!available) {
            CloseComposer();
            if (stopRequested_ || closing_)
                ProgressLabel->setText(QStringLiteral("Stopped."));
            else
                Warn(QStringLiteral("The mail server is unavailable.\n\rPlease check the settings."));
        } else if (closing_) {
            // The server answered, but the window is closing, so the composer is not opened.
            CloseComposer();
        } else {
            // On success the fields are cleared and made editable, queued attachments are emptied,
            // and both stacks switch to the attachment grid and editor.
            RecipientEdit->clear();
            SubjectEdit->clear();
            readyToSend_ = true;
            ReadyToSend->SetLook(IndicatorLamp::Look::Lit);
            // ShowFolder also keeps this panel hidden while composing.
            SentAttachmentsPanel->hide();
            SMTPEdit->clear();
            Attachments().clear();
            ShowAttachments();
            SentGridStack->setCurrentWidget(AttachmentGrid);
            SentInfoLabel->setText(QStringLiteral("Attachment files"));
            SentBodyStack->setCurrentWidget(SMTPEdit);
            RecipientEdit->setReadOnly(false);
            SubjectEdit->setReadOnly(false);
            SendingMessagePanel->show();
            RecipientEdit->setFocus();
        }
        // Needed on every branch, because EndNetwork does not re-enable the commands.
        EnableCommands();
        Q_EMIT NetworkFinished();
    });
    connect(runner_.get(), &core::MailRunner::SendFinished, this, [this](const core::SendOutcome& outcome) {
        EndNetwork();
        // A stop or close wins over the outcome message. An empty outcome message shows no box.
        if (stopRequested_ || closing_)
            ProgressLabel->setText(QStringLiteral("Sending stopped."));
        else if (!outcome.message.isEmpty())
            Warn(outcome.message);
        // The composer closes whatever the outcome, so after a failure the message has to be
        // written again.
        CloseComposer();
        ShowAttachments();
        // After a send, recipient and subject are read-only. ReloadSent below fills them from the
        // current sent record.
        if (outcome.status == core::SendStatus::Sent) {
            RecipientEdit->setReadOnly(true);
            SubjectEdit->setReadOnly(true);
            ProgressLabel->setText(QStringLiteral("Message sent."));
        }
        // Runs after EndNetwork, so SentRecordChanged sees processRunning_ false.
        ReloadSent();
        Q_EMIT NetworkFinished();
    });
    connect(runner_.get(), &core::MailRunner::Progress, this, [this](int done, int total) {
        // For example, Progress(3, 10) shows "3 of 10 messages looked at".
        ProgressLabel->setText(QStringLiteral("%1 of %2 messages looked at").arg(done).arg(total));
    });
    connect(
        runner_.get(), &core::MailRunner::ReceiveFinished, this, [this](const core::ReceiveOutcome& outcome) {
            EndNetwork();
            EnableCommands();
            // Must follow EndNetwork: ReceivedRecordChanged returns at once while processRunning_
            // is still true.
            ReloadReceived();
            // No message box, but the user sees how it went.
            QString text = QStringLiteral("%1 new of %2 messages on the server.")
                               .arg(outcome.stored)
                               .arg(outcome.total);
            // Cancelling wins over an error, and an error replaces the counts. For example, 2
            // stored of 5 while cancelled gives "Receiving stopped: 2 new of 5 messages on the
            // server."
            if (outcome.cancelled)
                text = QStringLiteral("Receiving stopped: ") + text;
            else if (!outcome.error.isEmpty())
                text = QStringLiteral("The mail server could not be read: ") + outcome.error;
            ProgressLabel->setText(text);
            Q_EMIT NetworkFinished();
        });
}

// --- Records ----------------------------------------------------------------------

void TMailForm::SelectCurrent(QTableView* grid, const core::MailListModel* model, int record)
{
    // The flag is raised only while the selection is moved here, not while the user moves it.
    showingRecord_ = true;
    // A negative row means the store's current record has no row, for example in an empty list, so
    // the selection is cleared instead.
    const int row = model->RowOf(record);
    if (row >= 0)
        grid->selectionModel()->setCurrentIndex(
            model->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        grid->selectionModel()->clear();
    showingRecord_ = false;
}

void TMailForm::ReloadSent()
{
    // Order matters: rows first, then the selection, then the detail fields for the current
    // record.
    SentModel->Reload();
    SelectCurrent(SendingMessagesGrid, SentModel, mail_->SendMessages.CurrentIndex());
    SentRecordChanged();
}

void TMailForm::ReloadReceived()
{
    ReceivedModel->Reload();
    SelectCurrent(ReceiveMessagesGrid, ReceivedModel, mail_->ReceiveMessages.CurrentIndex());
    ReceivedRecordChanged();
}

void TMailForm::SentRecordChanged()
{
    // The store decides whether the record's attachment folder is shown; processRunning_ is passed
    // through.
    const bool folder = mail_->SendMessagesAfterScroll(DecryptMessage->isChecked(), processRunning_);
    const core::MailRecord* record = mail_->SendMessages.Current();
    // With no current record, an empty folder is passed.
    ShowFolder(SentAttachmentsPanel, SentFileList, sentFiles_, record ? record->Path : QString(), folder);
    ShowSentRecord();
}

void TMailForm::ShowSentRecord()
{
    const core::MailRecord* record = mail_->SendMessages.Current();
    SMTPMemo->setPlainText(record ? record->Body : QString());
    RecipientEdit->setText(record ? record->Recipient : QString());
    SubjectEdit->setText(record ? record->Subject : QString());
}

void TMailForm::ReceivedRecordChanged()
{
    // The whole refresh is skipped while a load, save or transfer is running.
    if (processRunning_)
        return;
    const bool folder = mail_->ReceiveMessagesAfterScroll(DecryptMessage->isChecked(), false);
    const core::MailRecord* record = mail_->ReceiveMessages.Current();
    ShowFolder(
        ReceiveAttachmentsPanel, ReceiveFileList, receivedFiles_, record ? record->Path : QString(), folder);
    ShowReceivedRecord();
}

void TMailForm::ShowReceivedRecord()
{
    const core::MailRecord* record = mail_->ReceiveMessages.Current();
    POPMemo->setPlainText(record ? record->Body : QString());
    SenderLine->setText(record ? record->Sender : QString());
    SubjectLine->setText(record ? record->Subject : QString());
}

void TMailForm::ShowFolder(
    QWidget* panel, QListView* list, QFileSystemModel* model, const QString& folder, bool show)
{
    // The sent panel stays hidden while composing, even when the record has a folder.
    panel->setVisible(show && !(panel == SentAttachmentsPanel && Composing()));
    if (!show) {
        // An empty root path stops the model watching the previous folder.
        list->setRootIndex(model->setRootPath(QString()));
        return;
    }
    list->setRootIndex(model->setRootPath(folder));
}

void TMailForm::OpenAttachment(const QModelIndex& index)
{
    // The index comes from a list whose model ShowFolder roots, a QFileSystemModel.
    const auto* model = static_cast<const QFileSystemModel*>(index.model());
    // The list never leaves the message's folder: folders inside are not opened.
    if (model->isDir(index))
        return;
    // Opens the file with the desktop's default application.
    QDesktopServices::openUrl(QUrl::fromLocalFile(model->filePath(index)));
}

void TMailForm::AttachmentMenu(QListView* list, const QPoint& at)
{
    const QModelIndex index = list->indexAt(at);
    // A click on empty space opens no menu.
    if (!index.isValid())
        return;
    const auto* model = static_cast<const QFileSystemModel*>(index.model());
    // Copy uses the whole selection, falling back to the clicked item. Open acts on the clicked
    // item only.
    QStringList paths;
    for (const QModelIndex& selected : list->selectionModel()->selectedIndexes())
        paths << model->filePath(selected);
    if (paths.isEmpty())
        paths << model->filePath(index);
    QMenu menu(list);
    QAction* open = menu.addAction(QStringLiteral("Open"));
    open->setEnabled(!model->isDir(index));
    QAction* copy = menu.addAction(QStringLiteral("Copy path"));
    // at is in viewport coordinates, hence the mapping. exec blocks until a choice is made or the
    // menu is dismissed.
    QAction* chosen = menu.exec(list->viewport()->mapToGlobal(at));
    if (chosen == open)
        OpenAttachment(index);
    else if (chosen == copy)
        QApplication::clipboard()->setText(paths.join(QLatin1Char('\n')));
}

// --- Message files ---------------------------------------------------------------

void TMailForm::LoadSMTPActionExecute()
{
    LoadMessageFile(kLoadMessagePurpose, false);
}

void TMailForm::LoadPOP3ActionExecute()
{
    LoadMessageFile(kLoadReceivedPurpose, true);
}

void TMailForm::LoadMessageFile(std::uint16_t purpose, bool received)
{
    if (NetworkRunning())
        return;
    TLocalFile& dialog = parts_.fileManager;
    dialog.Model().FunctionIndex = purpose;
    const bool accepted = dialog.Execute();
    // Nothing happens unless a path is returned for an accepted choice.
    const std::optional<QString> path = core::ChosenFilePath(dialog.Model().Choice(accepted), Prompts());
    if (!path)
        return;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // The current label is kept and only the lamp is lit, so processRunning_ is true during the
    // load.
    SetProcessRunning(true, ProcessLabel->text());
    QString failure;
    try {
        // A failure is remembered but not shown yet. The cursor is restored and the list reloaded
        // first, so it shows whatever the store now holds.
        received ? mail_->LoadReceivedMessageFile(*path) : mail_->LoadSentMessageFile(*path);
    } catch (const std::exception&) {
        failure = kSystemError;
    }
    SetProcessRunning(false, ProcessLabel->text());
    QApplication::restoreOverrideCursor();
    received ? ReloadReceived() : ReloadSent();
    if (!failure.isEmpty())
        Warn(failure);
}

void TMailForm::SaveSMTPActionExecute()
{
    if (NetworkRunning())
        return;
    // The message of the sent record shown, whole as it went out.
    const core::MailRecord* record = mail_->SendMessages.Current();
    // With no current sent record, the warning is shown and no file dialog opens.
    if (record == nullptr) {
        Warn(QStringLiteral("No sending messages."));
        return;
    }
    // The stored message is saved, not the text shown in the memo.
    SaveMessageFile(record->Message);
}

void TMailForm::SavePOP3ActionExecute()
{
    if (NetworkRunning())
        return;
    if (mail_->ReceiveMessages.Current() == nullptr) {
        Warn(QStringLiteral("No receive messages."));
        return;
    }
    // Fills POPMessage from the current received record before it is saved.
    mail_->GetPOP3Message();
    SaveMessageFile(mail_->POPMessage);
}

void TMailForm::SaveMessageFile(const QByteArray& message)
{
    // There is no NetworkRunning check here; both callers make it first.
    TLocalFile& dialog = parts_.fileManager;
    dialog.Model().FunctionIndex = kSaveMessagePurpose;
    const bool accepted = dialog.Execute();
    const core::FileChoice choice = dialog.Model().Choice(accepted);
    // A cancelled dialog or an empty folder saves nothing; MessageFilePath builds the name from
    // folder and file name.
    if (!choice.Accepted || choice.Folder.isEmpty())
        return;
    const QString path = core::MessageFilePath(choice.Folder, choice.FileName);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    SetProcessRunning(true, ProcessLabel->text());
    bool failed = false;
    try {
        core::TPublicMail::SaveMessageFile(message, path);
    } catch (const std::exception&) {
        failed = true;
    }
    SetProcessRunning(false, ProcessLabel->text());
    QApplication::restoreOverrideCursor();
    if (failed)
        Warn(kSystemError);
}

// --- Printing and deleting ----------------------------------------------------------

void TMailForm::PrintActionExecute()
{
    // Print covers the received record, and PrintMessage covers the sent one.
    PrintRecord(mail_->ReceiveMessages, *POPMemo, QStringLiteral("No receive messages."));
}

void TMailForm::PrintMessageActionExecute()
{
    PrintRecord(mail_->SendMessages, *SMTPMemo, QStringLiteral("No sending messages."));
}

void TMailForm::PrintRecord(
    const core::MailMessages& list, const QPlainTextEdit& shownBody, const QString& emptyText)
{
    if (NetworkRunning())
        return;
    const core::MailRecord* record = list.Current();
    // Both an empty list and a missing current record give the warning.
    if (list.IsEmpty() || record == nullptr) {
        Warn(emptyText);
        return;
    }
    // The printed body is the memo's text as shown, for example after decrypting, not the stored
    // body.
    mail_->PreparePrint(*record, shownBody.toPlainText());
    const core::MailRecord& printed = mail_->PrintMessage.At(0);
    // Created on first print and parented to this window; the help actions are added once, at
    // creation.
    if (report_ == nullptr) {
        report_ = new TReportForm(parts_.data, parts_.fileManager, parts_.state, this);
        report_->AddHelpActions(HelpMenu->actions());
    }
    report_->SetMailMessage({ printed.Sender, printed.Subject, printed.Body });
    // ReportKey is set on every print, before Execute.
    report_->ReportKey = 2;
    report_->Execute();
}

void TMailForm::DeleteSMTPActionExecute()
{
    // Because of the short-circuit, the confirmation is only asked when no transfer runs.
    if (NetworkRunning() || !ConfirmDelete())
        return;
    mail_->DeleteSentList();
    ReloadSent();
}

void TMailForm::DeletePOPActionExecute()
{
    if (NetworkRunning() || !ConfirmDelete())
        return;
    mail_->DeleteReceivedList();
    ReloadReceived();
}

void TMailForm::DeleteAllActionExecute()
{
    if (NetworkRunning() || !ConfirmDelete())
        return;
    mail_->DeleteAllLists();
    // Both lists are reloaded and the attachment grid redrawn after everything is deleted.
    ReloadReceived();
    ReloadSent();
    ShowAttachments();
}

} // namespace vantry::gui
