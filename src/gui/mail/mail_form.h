#pragma once

#include "core/mail/mail_runner.h"
#include "core/mail/public_mail.h"
#include "gui/main/window_parts.h"

#include <QDialog>

#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTableWidget;
class QToolButton;

namespace vantry::core {
class MailListModel;
}

namespace vantry::gui {

class IndicatorLamp;
class TReportForm;

// "Tolvex": the user's sent and received mail. In browsing mode the upper half
// shows the sent list and the selected message; in composing mode the files to
// attach and the compose editor. The lower half always shows the received list.
// Sending, receiving and the server test run on a worker thread: the window
// stays free meanwhile and the operation can be stopped.
class TMailForm : public QDialog {
    Q_OBJECT
public:
    // The mail store lives in `baseFolder`; the account is the settings window's.
    TMailForm(MainWindowParts parts, const QString& baseFolder, QWidget* parent = nullptr);
    ~TMailForm() override;

    core::TPublicMail& Mail() { return *mail_; }

    // Reads both stores and shows the window modally; true when it was closed by
    // "Exit ...". A store that cannot be read is told and the window not shown.
    bool Execute();
    // What Execute does before showing: the stores read, the lists shown, the
    // sort keys set. False (after telling) when a store cannot be read.
    bool Open();
    // The main window's help commands, under this window's Help menu.
    void AddHelpActions(const QList<QAction*>& actions);

    bool Composing() const;
    bool NetworkRunning() const;
    bool ClosedByExit() const { return closedByExit_; }
    // "Row: R of N    Column: C" for a text area's caret.
    static QString CaretText(const QPlainTextEdit& area);

    // Commands.
    void NewMessageActionExecute();
    void CloseComposer();
    void SendMailActionExecute();
    void ReceiveMessageActionExecute();
    void AttachFilesActionExecute();
    void EncryptMessageActionExecute();
    void DecryptMessageActionExecute();
    void LoadSMTPActionExecute();
    void LoadPOP3ActionExecute();
    void SaveSMTPActionExecute();
    void SavePOP3ActionExecute();
    void DeleteSMTPActionExecute();
    void DeletePOPActionExecute();
    void DeleteAllActionExecute();
    void PrintActionExecute();
    void PrintMessageActionExecute();
    void DeleteAttachmentsActionExecute();
    void SystemSettingsActionExecute();
    void ExitActionExecute();
    // Stops a running send, receive or server test at its next step.
    void StopNetwork();

    QAction* NewMessageAction = nullptr;
    QAction* LoadSMTPAction = nullptr;
    QAction* SaveSMTPAction = nullptr;
    QAction* DeleteSMTPAction = nullptr;
    QAction* LoadPOP3Action = nullptr;
    QAction* SavePOP3Action = nullptr;
    QAction* DeletePOPAction = nullptr;
    QAction* DeleteAllAction = nullptr;
    QAction* PrintAction = nullptr;
    QAction* PrintMessageAction = nullptr;
    QAction* ExitAction = nullptr;
    QAction* AttachFilesAction = nullptr;
    QAction* UndoAction = nullptr;
    QAction* CutAction = nullptr;
    QAction* CopyAction = nullptr;
    QAction* PasteAction = nullptr;
    QAction* DeleteAction = nullptr;
    QAction* SelectAllAction = nullptr;
    QAction* DeleteAttachmentsAction = nullptr;
    QAction* SendMailAction = nullptr;
    QAction* ReceiveMessageAction = nullptr;
    QAction* EncryptMessageAction = nullptr;
    QAction* DecryptMessageAction = nullptr;
    QAction* SystemSettingsAction = nullptr;
    QAction* CancelSendMessageAction = nullptr;
    QAction* StopAction = nullptr;

    QMenuBar* MainMenu = nullptr;
    QMenu* HelpMenu = nullptr;
    QLabel* SentInfoLabel = nullptr;
    QStackedWidget* SentGridStack = nullptr;
    QTableView* SendingMessagesGrid = nullptr;
    QTableWidget* AttachmentGrid = nullptr;
    QStackedWidget* SentBodyStack = nullptr;
    QPlainTextEdit* SMTPMemo = nullptr;
    QPlainTextEdit* SMTPEdit = nullptr;
    QWidget* SentAttachmentsPanel = nullptr;
    QListView* SentFileList = nullptr;
    QLineEdit* RecipientEdit = nullptr;
    QLineEdit* SubjectEdit = nullptr;
    QCheckBox* EncryptMessages = nullptr;
    QCheckBox* AddSentMessageToDB = nullptr;
    QWidget* SendingMessagePanel = nullptr;
    QLabel* SMTPEditLabel = nullptr;
    QTableView* ReceiveMessagesGrid = nullptr;
    QPlainTextEdit* POPMemo = nullptr;
    QPlainTextEdit* POPEdit = nullptr;
    QLabel* POPEditLabel = nullptr;
    QWidget* ReceiveAttachmentsPanel = nullptr;
    QListView* ReceiveFileList = nullptr;
    QLabel* SenderLine = nullptr;
    QLabel* SubjectLine = nullptr;
    QCheckBox* DecryptMessage = nullptr;
    QCheckBox* DeleteFromServer = nullptr;
    IndicatorLamp* ReadyToSend = nullptr;
    IndicatorLamp* ProcessIndicator = nullptr;
    QLabel* ProcessLabel = nullptr;
    // How far a receive is, and how the last transfer ended.
    QLabel* ProgressLabel = nullptr;
    QPushButton* StopButton = nullptr;
    core::MailListModel* SentModel = nullptr;
    core::MailListModel* ReceivedModel = nullptr;

Q_SIGNALS:
    // A send, receive or server test ended (after the window showed its outcome).
    void NetworkFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void BuildActions();
    void BuildMenus();
    QWidget* BuildSentHalf();
    QWidget* BuildReceivedHalf();
    QWidget* BuildStatusBar();
    QWidget* BuildFilePanel(QListView*& list, QFileSystemModel*& model);
    void ConnectRunner();
    void SetProcessRunning(bool running, const QString& label);
    void StartNetwork(const QString& label);
    void EndNetwork();
    void EnableCommands();
    // The account and the servers the worker uses for the next operation.
    void PrepareOperation();
    std::vector<core::AttachmentRecord>& Attachments();

    void SentRecordChanged();
    void ReceivedRecordChanged();
    void ShowSentRecord();
    void ShowReceivedRecord();
    void ReloadSent();
    void ReloadReceived();
    void SelectCurrent(QTableView* grid, const core::MailListModel* model, int record);
    void ShowFolder(
        QWidget* panel, QListView* list, QFileSystemModel* model, const QString& folder, bool show);
    void ShowAttachments();
    void UpdateCaret(QPlainTextEdit* area);
    void TransformMessage(bool encode);
    void PrintRecord(
        const core::MailMessages& list, const QPlainTextEdit& shownBody, const QString& emptyText);
    // The file manager dialog for a message file; nothing when it was cancelled.
    std::optional<QString> PickMessageFile(std::uint16_t purpose, bool saving);
    void LoadMessageFile(std::uint16_t purpose, bool received);
    void SaveMessageFile(const QByteArray& message);
    void OpenAttachment(const QModelIndex& index);
    void AttachmentMenu(QListView* list, const QPoint& at);

    MainWindowParts parts_;
    std::unique_ptr<core::TPublicMail> mail_;
    std::unique_ptr<core::MailRunner> runner_;
    core::MailAccount operationAccount_;
    TReportForm* report_ = nullptr;
    QFileSystemModel* sentFiles_ = nullptr;
    QFileSystemModel* receivedFiles_ = nullptr;
    bool readyToSend_ = false;
    bool processRunning_ = false;
    bool closedByExit_ = false;
    bool showingRecord_ = false;
    // A send, receive or server test is in hand; the user asked it to stop; the
    // window is closing (no messages then).
    bool networkBusy_ = false;
    bool stopRequested_ = false;
    bool closing_ = false;
};

} // namespace vantry::gui
