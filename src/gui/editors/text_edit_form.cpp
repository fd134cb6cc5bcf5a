/*
 * Builds a modal rich-text window that shows the main window's debug lines. In it the user can
 * format, search, replace, load and save them as RTF, and mail them through a
 * core::ServiceMailSender. The constructor wires things in a fixed order: actions first, so menus,
 * toolbar and panel buttons can share them, then the widgets, then an event filter on every child
 * so the window's keys win over each control's own keys. Mailing runs in two asynchronous steps, a
 * server check and a send. A command starts each step, and a sender signal ends it by restoring
 * the cursor and re-enabling the controls. Which panels are visible shows how far the mail flow
 * has got.
 */
#include "text_edit_form.h"

#include "core/mail/service_mail_sender.h"
#include "gui/packages/file_manager_form.h"
#include "gui/settings/indicator_lamp.h"
#include "gui/settings/secret_field.h"

#include "gui/common/prompts.h"

#include "core/editors/rich_text_file.h"
#include "core/editors/rich_text_search.h"
#include "core/engine/process_state.h"
#include "core/packages/file_manager_choice.h"
#include "core/util/atomic_file.h"
#include "core/util/special_folders.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace vantry::gui {

namespace {

// The file manager dialog's purposes for this window's load and save, passed to ChooseFile.
constexpr std::uint16_t kLoadPurpose = 16;
constexpr std::uint16_t kSavePurpose = 17;

// Choices offered in the editable size box; any other positive whole number typed there is
// accepted too.
const char* const kFontSizes[] = { "8", "10", "12", "14", "18", "24" };

// Pairs the name shown in the colour box with the colour stored as that item's data.
struct NamedColor {
    const char* name;
    QColor color;
};

// Sixteen colours, listed in the colour box in this order, each with a 12 by 12 swatch.
const NamedColor kColors[] = {
    { "Black", Qt::black },
    { "Maroon", QColor(128, 0, 0) },
    { "Green", QColor(0, 128, 0) },
    { "Olive", QColor(128, 128, 0) },
    { "Navy", QColor(0, 0, 128) },
    { "Purple", QColor(128, 0, 128) },
    { "Teal", QColor(0, 128, 128) },
    { "Gray", QColor(128, 128, 128) },
    { "Silver", QColor(192, 192, 192) },
    { "Red", Qt::red },
    { "Lime", Qt::green },
    { "Yellow", Qt::yellow },
    { "Blue", Qt::blue },
    { "Fuchsia", Qt::magenta },
    { "Aqua", Qt::cyan },
    { "White", Qt::white },
};

} // namespace

TTextEditForm::TTextEditForm(TLocalFile& fileManager, QWidget* parent)
    : QDialog(parent)
    , fileManager_(fileManager)
{
    setWindowTitle(QStringLiteral("Debug editor"));
    // Resolved at each send attempt rather than now, so a settings path set in the shared process
    // state after construction is still used; an empty path falls back to the fixed file under the
    // base folder.
    MailSettingsFile = [] {
        const QString chosen = core::SharedProcessState().SettingsPath;
        return chosen.isEmpty() ? core::BaseFolder() + QStringLiteral("/Vantry/System/Vantry.ini") : chosen;
    };
    // Owned by the dialog as its Qt parent; its two finished signals close the check and send
    // steps started by PrepareToSendMessageActionExecute and SendMessageActionExecute.
    ServiceMail = new core::ServiceMailSender(this);
    connect(ServiceMail, &core::ServiceMailSender::CheckFinished, this, &TTextEditForm::ServiceCheckFinished);
    connect(ServiceMail, &core::ServiceMailSender::SendFinished, this, &TTextEditForm::MessageSendFinished);
    resize(800, 560);
    // Actions must exist before the menus, toolbar and panels, which take them or copy their text.
    BuildActions();
    BuildMenus();

    Editor = new QTextEdit(this);
    Editor->setAcceptRichText(true);
    // Both the document default and the caret format are set, so empty text and the first typed
    // characters both start as Arial 10, matching the size box's initial "10".
    QTextCharFormat start;
    start.setFontFamilies({ QStringLiteral("Arial") });
    start.setFontPointSize(10);
    Editor->document()->setDefaultFont(QFont(QStringLiteral("Arial"), 10));
    Editor->setCurrentCharFormat(start);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setMenuBar(MainMenu);
    layout->addWidget(ControlPanel);
    layout->addWidget(BuildFontPanel());
    layout->addWidget(BuildPanels());
    layout->addWidget(Editor, 1);

    StatusPanel = new QStatusBar(this);
    StatusPanel->setSizeGripEnabled(false);
    RowPanel = new QLabel(QStringLiteral(" Row - 0"), StatusPanel);
    ColumnPanel = new QLabel(QStringLiteral(" Column - 0"), StatusPanel);
    ModePanel = new QLabel(QStringLiteral("Insert mode"), StatusPanel);
    for (QLabel* panel : { RowPanel, ColumnPanel, ModePanel }) {
        panel->setMinimumWidth(120);
        StatusPanel->addWidget(panel);
    }
    layout->addWidget(StatusPanel);
    connect(StatusPanelItem, &QAction::toggled, StatusPanel, &QWidget::setVisible);
    RowPanel->setText(QStringLiteral("Row: 0"));

    FontName->setCurrentFont(Editor->document()->defaultFont());
    // Keeps the font box showing the caret's family. The blocker stops the box's change signal,
    // which would otherwise apply that family back onto the text through ApplyFormat each time the
    // caret moves. When the format names no family, the document default family is shown.
    connect(Editor, &QTextEdit::currentCharFormatChanged, this, [this](const QTextCharFormat& format) {
        const QSignalBlocker blocker(FontName);
        const QStringList families = format.fontFamilies().toStringList();
        FontName->setCurrentFont(
            QFont(families.isEmpty() ? Editor->document()->defaultFont().family() : families.first()));
    });

    // Must run last: only widgets that exist now get the filter, so a child created later would
    // neither see the window's keys nor update the row and column labels.
    for (QWidget* widget : findChildren<QWidget*>())
        widget->installEventFilter(this);
}

// Creates a command with an optional key; keys_ keeps, in creation order, the single action that
// owns each key.
QAction* TTextEditForm::MakeAction(const QString& text, const QKeySequence& key)
{
    auto* action = new QAction(text, this);
    // Commands without a key get no shortcut and no entry in keys_.
    if (key.isEmpty())
        return action;
    const bool taken
        = std::any_of(keys_.begin(), keys_.end(), [&](const auto& entry) { return entry.first == key; });
    if (taken) {
        // The command first in the menu order keeps the key; this one only shows it.
        action->setText(text + QLatin1Char('\t') + key.toString(QKeySequence::NativeText));
        // The shown text now carries a tab and the key, so the icon text is set on its own; with "
        // ..." removed, a toolbar button shows "Cut" for "Cut ...".
        action->setIconText(QString(text).remove(QStringLiteral(" ...")));
        return action;
    }
    action->setShortcut(key);
    // Fires while focus is anywhere inside the dialog; the event filter also dispatches through
    // keys_, so the key reaches the action before the focused control.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
    keys_.append({ key, action });
    return action;
}

void TTextEditForm::BuildActions()
{
    using K = QKeySequence;
    // In menu order: a key shared by two commands belongs to the first.
    NewAction = MakeAction(QStringLiteral("New ..."), K());
    LoadAction = MakeAction(QStringLiteral("Load information ..."), K(QStringLiteral("Ctrl+O")));
    SaveAction = MakeAction(QStringLiteral("Save information ..."), K(QStringLiteral("Ctrl+S")));
    GetDebugInfoAction
        = MakeAction(QStringLiteral("Get debug information ..."), K(QStringLiteral("Alt+Del")));
    EMailAction = MakeAction(QStringLiteral("Send debug information ..."), K(QStringLiteral("Alt+M")));
    ExitAction = MakeAction(QStringLiteral("Exit ..."), K(QStringLiteral("Ctrl+X")));
    UndoAction = MakeAction(QStringLiteral("Undo ..."), K(QStringLiteral("Ctrl+Z")));
    CutAction = MakeAction(QStringLiteral("Cut ..."), K(QStringLiteral("Ctrl+X")));
    CopyAction = MakeAction(QStringLiteral("Copy ..."), K(QStringLiteral("Ctrl+C")));
    PasteAction = MakeAction(QStringLiteral("Paste ..."), K(QStringLiteral("Ctrl+V")));
    DeleteAction = MakeAction(QStringLiteral("Delete ..."), K(QStringLiteral("Ctrl+Del")));
    SelectAllAction = MakeAction(QStringLiteral("Select all ..."), K(QStringLiteral("Ctrl+A")));
    FindAction = MakeAction(QStringLiteral("Find ..."), K(QStringLiteral("Ctrl+F")));
    ReplaceAction = MakeAction(QStringLiteral("Replace ..."), K(QStringLiteral("Ctrl+R")));
    // Triggered by the password row's button and by Enter in the password field; its text "OK" is
    // copied onto that button.
    PrepareToSendMessageAction = MakeAction(QStringLiteral("OK"), K());
    SendMessageAction = MakeAction(QStringLiteral("Send message"), K());
    CancelProcessAction = MakeAction(QStringLiteral("Cancel"), K());
    UndoAction->setStatusTip(QStringLiteral("Undo|Reverts the last action"));
    CutAction->setStatusTip(QStringLiteral("Cut|Cuts the selection and puts it on the Clipboard"));
    CopyAction->setStatusTip(QStringLiteral("Copy|Copies the selection and puts it on the Clipboard"));
    connect(EMailAction, &QAction::triggered, this, &TTextEditForm::EMailActionExecute);
    connect(PrepareToSendMessageAction, &QAction::triggered, this,
        &TTextEditForm::PrepareToSendMessageActionExecute);
    connect(SendMessageAction, &QAction::triggered, this, &TTextEditForm::SendMessageActionExecute);
    connect(CancelProcessAction, &QAction::triggered, this, &TTextEditForm::CancelProcessActionExecute);

    connect(NewAction, &QAction::triggered, this, [this] { Editor->clear(); });
    connect(LoadAction, &QAction::triggered, this, &TTextEditForm::LoadActionExecute);
    connect(SaveAction, &QAction::triggered, this, &TTextEditForm::SaveActionExecute);
    connect(GetDebugInfoAction, &QAction::triggered, this, &TTextEditForm::GetDebugInfoActionExecute);
    connect(ExitAction, &QAction::triggered, this, &QDialog::reject);
    connect(UndoAction, &QAction::triggered, this, [this] { Editor->undo(); });
    connect(CutAction, &QAction::triggered, this, [this] { Editor->cut(); });
    connect(CopyAction, &QAction::triggered, this, [this] { Editor->copy(); });
    connect(PasteAction, &QAction::triggered, this, [this] { Editor->paste(); });
    connect(DeleteAction, &QAction::triggered, this, [this] { Editor->textCursor().removeSelectedText(); });
    connect(SelectAllAction, &QAction::triggered, this, [this] { Editor->selectAll(); });
    connect(FindAction, &QAction::triggered, this, [this] { SearchPanel->show(); });
    connect(ReplaceAction, &QAction::triggered, this, [this] { ReplacePanel->show(); });

    ControlPanelItem = new QAction(QStringLiteral("Control panel"), this);
    StatusPanelItem = new QAction(QStringLiteral("Status panel"), this);
    FontSettingsItem = new QAction(QStringLiteral("Font settings"), this);
    ProcessIndicatorsItem = new QAction(QStringLiteral("Process indicators"), this);
    // Checked at start because every panel they govern starts visible; each is connected to its
    // panel's setVisible where that panel is built.
    for (QAction* item : { ControlPanelItem, StatusPanelItem, FontSettingsItem, ProcessIndicatorsItem }) {
        item->setCheckable(true);
        item->setChecked(true);
    }
}

// Menus and toolbar hold the same action objects, so enabling or disabling a command affects every
// place it appears.
void TTextEditForm::BuildMenus()
{
    MainMenu = new QMenuBar(this);
    QMenu* file = MainMenu->addMenu(QStringLiteral("File"));
    file->addActions({ NewAction, LoadAction, SaveAction });
    file->addSeparator();
    file->addActions({ GetDebugInfoAction, EMailAction });
    file->addSeparator();
    file->addAction(ExitAction);
    QMenu* edit = MainMenu->addMenu(QStringLiteral("Edit"));
    edit->addActions({ UndoAction, CutAction, CopyAction, PasteAction, DeleteAction });
    edit->addSeparator();
    edit->addAction(SelectAllAction);
    QMenu* search = MainMenu->addMenu(QStringLiteral("Search"));
    search->addActions({ FindAction, ReplaceAction });
    QMenu* view = MainMenu->addMenu(QStringLiteral("View"));
    view->addActions({ ControlPanelItem, StatusPanelItem, FontSettingsItem, ProcessIndicatorsItem });
    HelpMenu = MainMenu->addMenu(QStringLiteral("Help"));

    ControlPanel = new QToolBar(this);
    ControlPanel->addActions({ NewAction, GetDebugInfoAction, EMailAction });
    ControlPanel->addSeparator();
    ControlPanel->addActions({ UndoAction, CutAction, CopyAction, PasteAction, DeleteAction });
    connect(ControlPanelItem, &QAction::toggled, ControlPanel, &QWidget::setVisible);
}

QWidget* TTextEditForm::BuildFontPanel()
{
    FontPanel = new QWidget(this);
    auto* row = new QHBoxLayout(FontPanel);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("Font params"), FontPanel));
    FontName = new QFontComboBox(FontPanel);
    row->addWidget(FontName);
    FontColor = new QComboBox(FontPanel);
    for (const NamedColor& named : kColors) {
        QPixmap swatch(12, 12);
        swatch.fill(named.color);
        FontColor->addItem(QIcon(swatch), QString::fromUtf8(named.name), named.color);
    }
    row->addWidget(FontColor);
    row->addWidget(new QLabel(QStringLiteral("Size"), FontPanel));
    FontSize = new QComboBox(FontPanel);
    FontSize->setEditable(true);
    for (const char* size : kFontSizes)
        FontSize->addItem(QString::fromUtf8(size));
    FontSize->setCurrentText(QStringLiteral("10"));
    row->addWidget(FontSize);
    row->addStretch(1);

    // Each control merges only the attribute it changes, so picking a family keeps the selection's
    // size and colour.
    connect(FontName, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
        QTextCharFormat format;
        format.setFontFamilies({ font.family() });
        ApplyFormat(format);
    });
    // Uses activated rather than an index change, so choosing the colour already shown still
    // applies it to a new selection.
    connect(FontColor, &QComboBox::activated, this, [this](int index) {
        QTextCharFormat format;
        format.setForeground(FontColor->itemData(index).value<QColor>());
        ApplyFormat(format);
    });
    connect(FontSize, &QComboBox::textActivated, this, [this](const QString& text) {
        bool ok = false;
        // Example: " 14 " gives 14 points; "abc", "0" or "-3" fall back to 8 points.
        const int size = text.trimmed().toInt(&ok);
        QTextCharFormat format;
        format.setFontPointSize(ok && size > 0 ? size : 8);
        ApplyFormat(format);
    });
    connect(FontSettingsItem, &QAction::toggled, FontPanel, &QWidget::setVisible);
    return FontPanel;
}

// Stacks the indicator lamps above five rows that stay hidden until a command shows them:
// password, recipient and subject, send buttons, search, and replace.
QWidget* TTextEditForm::BuildPanels()
{
    auto* panels = new QWidget(this);
    auto* layout = new QVBoxLayout(panels);
    layout->setContentsMargins(0, 0, 0, 0);

    IndicatorPanel = new QWidget(panels);
    auto* lamps = new QHBoxLayout(IndicatorPanel);
    lamps->setContentsMargins(0, 0, 0, 0);
    ReadyIndicator
        = new IndicatorLamp(QStringLiteral("Ready to send"), QColor(0x3c, 0xb3, 0x71), IndicatorPanel);
    ProcessIndicator
        = new IndicatorLamp(QStringLiteral("Sending a message"), QColor(0xe0, 0x7a, 0x10), IndicatorPanel);
    lamps->addWidget(ReadyIndicator);
    lamps->addWidget(ProcessIndicator);
    lamps->addStretch(1);
    layout->addWidget(IndicatorPanel);
    connect(ProcessIndicatorsItem, &QAction::toggled, IndicatorPanel, &QWidget::setVisible);

    PasswordPanel = new QWidget(panels);
    auto* password = new QHBoxLayout(PasswordPanel);
    password->setContentsMargins(0, 0, 0, 0);
    password->addWidget(new QLabel(QStringLiteral("Password"), PasswordPanel));
    PasswordEdit = new QLineEdit(PasswordPanel);
    // Hides the typed characters; the password is read from this field again for both the check
    // and the send.
    MaskWithStars(PasswordEdit);
    password->addWidget(PasswordEdit, 1);
    auto* confirm = new QPushButton(PasswordPanel);
    confirm->setText(PrepareToSendMessageAction->text());
    // Both the button and Enter go through the action, so PrepareToSendMessageActionExecute is the
    // single entry to the check.
    connect(confirm, &QPushButton::clicked, PrepareToSendMessageAction, &QAction::trigger);
    connect(PasswordEdit, &QLineEdit::returnPressed, PrepareToSendMessageAction, &QAction::trigger);
    password->addWidget(confirm);
    PreviewPasswordCheck = new QCheckBox(QStringLiteral("Preview password"), PasswordPanel);
    password->addWidget(PreviewPasswordCheck);
    PasswordPanel->hide();
    layout->addWidget(PasswordPanel);

    MailSettingsPanel = new QWidget(panels);
    auto* mail = new QHBoxLayout(MailSettingsPanel);
    mail->setContentsMargins(0, 0, 0, 0);
    mail->addWidget(new QLabel(QStringLiteral("Recipient"), MailSettingsPanel));
    RecipientEdit = new QLineEdit(MailSettingsPanel);
    mail->addWidget(RecipientEdit, 1);
    mail->addWidget(new QLabel(QStringLiteral("Subject"), MailSettingsPanel));
    SubjectEdit = new QLineEdit(MailSettingsPanel);
    mail->addWidget(SubjectEdit, 1);
    MailSettingsPanel->hide();
    layout->addWidget(MailSettingsPanel);

    SendMailPanel = new QWidget(panels);
    auto* send = new QHBoxLayout(SendMailPanel);
    send->setContentsMargins(0, 0, 0, 0);
    for (QAction* action : { SendMessageAction, CancelProcessAction }) {
        auto* button = new QPushButton(action->text(), SendMailPanel);
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        // Each button mirrors its action's enabled state, so both grey out while a send runs.
        connect(action, &QAction::enabledChanged, button, &QWidget::setEnabled);
        send->addWidget(button);
    }
    SendMailPanel->hide();
    layout->addWidget(SendMailPanel);

    SearchPanel = new QWidget(panels);
    auto* searchRow = new QHBoxLayout(SearchPanel);
    searchRow->setContentsMargins(0, 0, 0, 0);
    searchRow->addWidget(new QLabel(QStringLiteral("Search for"), SearchPanel));
    SearchEdit = new QLineEdit(SearchPanel);
    searchRow->addWidget(SearchEdit, 1);
    auto* searchButton = new QPushButton(QStringLiteral("Search"), SearchPanel);
    searchRow->addWidget(searchButton);
    connect(searchButton, &QPushButton::clicked, this, &TTextEditForm::SearchButtonClick);
    SearchPanel->hide();
    layout->addWidget(SearchPanel);

    ReplacePanel = new QWidget(panels);
    auto* replaceRow = new QHBoxLayout(ReplacePanel);
    replaceRow->setContentsMargins(0, 0, 0, 0);
    replaceRow->addWidget(new QLabel(QStringLiteral("Search for"), ReplacePanel));
    OldStrEdit = new QLineEdit(ReplacePanel);
    replaceRow->addWidget(OldStrEdit, 1);
    replaceRow->addWidget(new QLabel(QStringLiteral("Replace with"), ReplacePanel));
    NewStrEdit = new QLineEdit(ReplacePanel);
    replaceRow->addWidget(NewStrEdit, 1);
    auto* replaceButton = new QPushButton(QStringLiteral("Replace"), ReplacePanel);
    auto* restoreButton = new QPushButton(QStringLiteral("Restore"), ReplacePanel);
    replaceRow->addWidget(replaceButton);
    replaceRow->addWidget(restoreButton);
    connect(replaceButton, &QPushButton::clicked, this, &TTextEditForm::ReplaceButtonClick);
    connect(restoreButton, &QPushButton::clicked, this, &TTextEditForm::RestoreButtonClick);
    ReplacePanel->hide();
    layout->addWidget(ReplacePanel);
    return panels;
}

bool TTextEditForm::Execute()
{
    return exec() == QDialog::Accepted;
}

void TTextEditForm::ApplyFormat(const QTextCharFormat& format)
{
    // On the selection, or on what is typed next.
    Editor->mergeCurrentCharFormat(format);
}

std::optional<QString> TTextEditForm::ChooseFile(std::uint16_t purpose)
{
    // The purpose must be set before Execute so the shared dialog opens for this use.
    fileManager_.Model().FunctionIndex = purpose;
    const bool accepted = fileManager_.Execute();
    const core::FileChoice choice = fileManager_.Model().Choice(accepted);
    // A cancelled dialog, or one that gives no folder, yields no path, and the callers then do
    // nothing.
    if (!choice.Accepted || choice.Folder.isEmpty())
        return std::nullopt;
    QString path = core::JoinFolderAndName(
        choice.Folder, choice.FileName.isEmpty() ? QStringLiteral("Result") : choice.FileName);
    // Tested with contains, not ends-with: "notes" becomes "notes.rtf", while "notes.rtf.bak" is
    // kept as it is.
    if (!path.contains(QStringLiteral(".rtf")))
        path += QStringLiteral(".rtf");
    return path;
}

void TTextEditForm::LoadActionExecute()
{
    const std::optional<QString> path = ChooseFile(kLoadPurpose);
    if (!path)
        return;
    QFile file(*path);
    // An unreadable file is reported with its path and the device's error text, and the editor
    // keeps its text.
    if (!file.open(QIODevice::ReadOnly)) {
        Prompts().Ask(
            core::PromptKind::Error, QStringLiteral("%1: %2").arg(*path, file.errorString()), core::Ok);
        return;
    }
    core::ReadRichTextInto(file.readAll(), *Editor->document());
}

void TTextEditForm::SaveActionExecute()
{
    const std::optional<QString> path = ChooseFile(kSavePurpose);
    if (!path)
        return;
    try {
        // Any std::exception from the write is shown as an error; the editor's content is not
        // touched either way.
        core::WriteFileAtomically(*path, core::RichTextOf(*Editor->document()));
    } catch (const std::exception& error) {
        Prompts().Ask(core::PromptKind::Error, QString::fromStdString(error.what()), core::Ok);
    }
}

void TTextEditForm::GetDebugInfoActionExecute()
{
    // With no DebugLines provider set, the editor is emptied.
    Editor->setPlainText(DebugLines ? DebugLines() : QString());
}

void TTextEditForm::UpdateCaretPosition()
{
    const QTextCursor cursor = Editor->textCursor();
    // Row and column are one-based: a caret at the very start shows "Row - 1" and "Column - 1";
    // rows count paragraphs, so a wrapped paragraph counts once.
    RowPanel->setText(QStringLiteral(" Row - %1").arg(cursor.blockNumber() + 1));
    ColumnPanel->setText(QStringLiteral(" Column - %1").arg(cursor.positionInBlock() + 1));
}

void TTextEditForm::SearchButtonClick()
{
    const auto [start, length]
        = core::MarkAllOccurrences(*Editor->document(), SearchEdit->text(), core::SearchMarkFormat());
    // A negative start means no match; the selection and the stored positions then stay as they
    // were.
    if (start < 0)
        return;
    // Example: start 40 and length 5 store 40 and 45 and select the five characters from 40 to 44.
    StartPosition = start;
    EndPosition = start + length;
    QTextCursor last(Editor->document());
    last.setPosition(start);
    last.setPosition(start + length, QTextCursor::KeepAnchor);
    Editor->setTextCursor(last);
}

void TTextEditForm::ReplaceAll()
{
    // Uses the stored pair, not the fields, so Restore can reverse the last replace even after the
    // fields were edited.
    core::ReplaceAllOccurrences(*Editor->document(), OldString, NewString);
}

void TTextEditForm::ReplaceButtonClick()
{
    OldString = OldStrEdit->text();
    NewString = NewStrEdit->text();
    ReplaceAll();
}

void TTextEditForm::RestoreButtonClick()
{
    // Swapping makes the last replacement text the search text: after "foo" was replaced with
    // "bar", Restore turns every "bar" into "foo", and a second Restore repeats the first replace.
    std::swap(OldString, NewString);
    ReplaceAll();
}

bool TTextEditForm::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Both events are handled. Accepting the ShortcutOverride tells Qt the key is wanted as a key
    // press, so Qt's own shortcut dispatch does not fire as well. The KeyPress that follows then
    // triggers the action exactly once.
    if (type == QEvent::ShortcutOverride || type == QEvent::KeyPress) {
        // The window's commands come before the focused control's own keys.
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad modifier is dropped, so Ctrl+Del from the number pad matches the same entry
        // as Ctrl+Del from the main keys.
        const QKeySequence pressed(
            QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
        for (const auto& [sequence, action] : keys_) {
            if (sequence != pressed)
                continue;
            // Each key has one owner in keys_, so a disabled owner ends the search and the key
            // goes on to normal handling by the focused control.
            if (!action->isEnabled())
                break;
            event->accept();
            if (type == QEvent::KeyPress)
                action->trigger();
            return true;
        }
        // Insert toggles overwrite only inside the editor; the mode label's text is the state, so
        // its wording must stay in step with the comparison below.
        if (type == QEvent::KeyPress && key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier
            && (watched == Editor || watched == Editor->viewport())) {
            // Example: the label reads "Insert mode", so overwrite becomes true and the label
            // "Override mode"; the next press compares false and switches back.
            const bool overwrite = ModePanel->text() == QStringLiteral("Insert mode");
            ModePanel->setText(overwrite ? QStringLiteral("Override mode") : QStringLiteral("Insert mode"));
            Editor->setOverwriteMode(overwrite);
            return true;
        }
    }
    // The caret labels refresh after each key release and on focus, so a caret moved only by the
    // mouse is shown after the next of these.
    if ((watched == Editor || watched == Editor->viewport())
        && (type == QEvent::KeyRelease || type == QEvent::FocusIn))
        UpdateCaretPosition();
    return QDialog::eventFilter(watched, event);
}

void TTextEditForm::EMailActionExecute()
{
    // Clears any earlier password so that each sending needs it typed again, then lights the ready
    // lamp and puts focus in the field.
    PasswordEdit->clear();
    PasswordPanel->show();
    ReadyIndicator->SetLit(true);
    PasswordEdit->setFocus();
}

void TTextEditForm::PrepareToSendMessageActionExecute()
{
    // A check or send already running is left alone, so the busy cursor is never set twice for one
    // finished signal.
    if (ServiceMail->IsRunning())
        return;
    const QString settingsFile = MailSettingsFile();
    // Settings are read again from the file on every attempt, so edits to that file take effect
    // without reopening the window.
    ServiceMail->Service = core::LoadServiceMailSettings(settingsFile);
    ServiceMail->ExtraCAFile = core::LoadMailServerSettings(settingsFile).ExtraCAFile;
    // The override cursor and the disabled action are both undone in ServiceCheckFinished; Qt
    // keeps override cursors on a stack, so each set here needs exactly one restore there.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    PrepareToSendMessageAction->setEnabled(false);
    ServiceMail->StartCheck(PasswordEdit->text());
}

// Success swaps the password row for the recipient and subject rows and the send buttons, hiding
// the status bar meanwhile. Failure puts the lamp out, warns, and drops the password and its row,
// so the user starts again from the mail command.
void TTextEditForm::ServiceCheckFinished(bool connected)
{
    PrepareToSendMessageAction->setEnabled(true);
    if (connected) {
        ReadyIndicator->SetLook(IndicatorLamp::Look::Ready);
        RecipientEdit->clear();
        SubjectEdit->clear();
        PasswordPanel->hide();
        MailSettingsPanel->show();
        SendMailPanel->show();
        StatusPanel->hide();
        QApplication::restoreOverrideCursor();
        RecipientEdit->setFocus();
        return;
    }
    ReadyIndicator->SetLit(false);
    QApplication::restoreOverrideCursor();
    Prompts().Tell(core::PromptKind::Warning,
        QStringLiteral("You have no connection to the mail server.\n\rCheck password or system settings."));
    PasswordEdit->clear();
    PasswordPanel->hide();
}

void TTextEditForm::SendMessageActionExecute()
{
    if (ServiceMail->IsRunning())
        return;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    ProcessIndicator->SetLit(true);
    // Paints the lamp at once, before the send starts, instead of waiting for the next pass of the
    // event loop.
    ProcessIndicator->repaint();
    // Both commands are disabled so that neither a second send nor a cancel that clears the fields
    // can run until MessageSendFinished enables them again.
    SendMessageAction->setEnabled(false);
    CancelProcessAction->setEnabled(false);
    // The body is the editor's plain text, so formatting is not carried into the mail.
    ServiceMail->StartSend(
        PasswordEdit->text(), RecipientEdit->text(), SubjectEdit->text(), Editor->toPlainText());
}

// An empty errorKind marks success; otherwise the kind and the text are shown as "[kind] text".
// The process lamp goes out in both cases.
void TTextEditForm::MessageSendFinished(const QString& errorKind, const QString& errorText)
{
    SendMessageAction->setEnabled(true);
    CancelProcessAction->setEnabled(true);
    QApplication::restoreOverrideCursor();
    if (errorKind.isEmpty()) {
        ProcessIndicator->SetLook(IndicatorLamp::Look::Ready);
        ProcessIndicator->repaint();
        Prompts().Tell(core::PromptKind::Information,
            QStringLiteral("Message successfully sent\n\rto specified e-mail address."));
    } else {
        Prompts().Tell(core::PromptKind::Warning,
            QStringLiteral("The message was not sent!\r[%1] %2").arg(errorKind, errorText));
    }
    ProcessIndicator->SetLit(false);
}

// Returns to the state before the mail command: fields cleared, mail rows hidden, ready lamp out,
// and the status bar shown again only if its View item is checked.
void TTextEditForm::CancelProcessActionExecute()
{
    RecipientEdit->clear();
    SubjectEdit->clear();
    PasswordEdit->clear();
    MailSettingsPanel->hide();
    SendMailPanel->hide();
    StatusPanel->setVisible(StatusPanelItem->isChecked());
    ReadyIndicator->SetLit(false);
}

} // namespace vantry::gui
