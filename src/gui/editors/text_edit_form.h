#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTextCharFormat;
class QTextEdit;
class QToolBar;

namespace vantry::core {
class ServiceMailSender;
}

namespace vantry::gui {

class IndicatorLamp;
class TLocalFile;

// "Debug editor": the main window's debug lines as rich text, with fonts and
// colours, search marks, replace and restore, saved and loaded as RTF, and sent
// as mail through the service account, whose password is typed for each
// sending and kept only in its field.
class TTextEditForm : public QDialog {
    Q_OBJECT
public:
    explicit TTextEditForm(TLocalFile& fileManager, QWidget* parent = nullptr);

    // Shows the window modally; true when closed with OK.
    bool Execute();

    // Gives the text of the main window's debug lines.
    std::function<QString()> DebugLines;
    // Gives the settings file that names the service account and the servers;
    // by default the main settings file.
    std::function<QString()> MailSettingsFile;

    // Checks and sends off the window thread.
    core::ServiceMailSender* ServiceMail = nullptr;

    QString OldString;
    QString NewString;
    int StartPosition = 0;
    int EndPosition = 0;
    int CurrentPosition = 0;

    QMenuBar* MainMenu = nullptr;
    QMenu* HelpMenu = nullptr; // the main window puts its help commands here
    QToolBar* ControlPanel = nullptr;
    QTextEdit* Editor = nullptr;
    QWidget* FontPanel = nullptr;
    QFontComboBox* FontName = nullptr;
    QComboBox* FontColor = nullptr;
    QComboBox* FontSize = nullptr;
    QStatusBar* StatusPanel = nullptr;
    QLabel* RowPanel = nullptr;
    QLabel* ColumnPanel = nullptr;
    QLabel* ModePanel = nullptr;
    QWidget* IndicatorPanel = nullptr;
    IndicatorLamp* ReadyIndicator = nullptr;
    IndicatorLamp* ProcessIndicator = nullptr;
    QWidget* PasswordPanel = nullptr;
    QLineEdit* PasswordEdit = nullptr;
    QCheckBox* PreviewPasswordCheck = nullptr;
    QWidget* MailSettingsPanel = nullptr;
    QLineEdit* RecipientEdit = nullptr;
    QLineEdit* SubjectEdit = nullptr;
    QWidget* SendMailPanel = nullptr;
    QWidget* SearchPanel = nullptr;
    QLineEdit* SearchEdit = nullptr;
    QWidget* ReplacePanel = nullptr;
    QLineEdit* OldStrEdit = nullptr;
    QLineEdit* NewStrEdit = nullptr;

    QAction* NewAction = nullptr;
    QAction* LoadAction = nullptr;
    QAction* SaveAction = nullptr;
    QAction* GetDebugInfoAction = nullptr;
    QAction* EMailAction = nullptr;
    QAction* ExitAction = nullptr;
    QAction* UndoAction = nullptr;
    QAction* CutAction = nullptr;
    QAction* CopyAction = nullptr;
    QAction* PasteAction = nullptr;
    QAction* DeleteAction = nullptr;
    QAction* SelectAllAction = nullptr;
    QAction* FindAction = nullptr;
    QAction* ReplaceAction = nullptr;
    QAction* PrepareToSendMessageAction = nullptr;
    QAction* SendMessageAction = nullptr;
    QAction* CancelProcessAction = nullptr;
    QAction* ControlPanelItem = nullptr;
    QAction* StatusPanelItem = nullptr;
    QAction* FontSettingsItem = nullptr;
    QAction* ProcessIndicatorsItem = nullptr;

    void LoadActionExecute();
    void SaveActionExecute();
    void GetDebugInfoActionExecute();
    void SearchButtonClick();
    void ReplaceButtonClick();
    void RestoreButtonClick();
    void UpdateCaretPosition();
    void EMailActionExecute();
    void PrepareToSendMessageActionExecute();
    void SendMessageActionExecute();
    void CancelProcessActionExecute();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildActions();
    void BuildMenus();
    QWidget* BuildFontPanel();
    QWidget* BuildPanels();
    QAction* MakeAction(const QString& text, const QKeySequence& key);
    void ApplyFormat(const QTextCharFormat& format);
    void ReplaceAll();
    void ServiceCheckFinished(bool connected);
    void MessageSendFinished(const QString& errorKind, const QString& errorText);
    // The dialog's choice as a path: "Result" for an empty name, ".rtf" appended
    // unless the path holds it.
    std::optional<QString> ChooseFile(std::uint16_t purpose);

    TLocalFile& fileManager_;
    QList<std::pair<QKeySequence, QAction*>> keys_;
};

} // namespace vantry::gui
