/*
 * Qt Test suite that drives the debug text editor form through its widgets: captions and caret
 * panels, typing mode, search and replace, font formatting, rich text saving and loading, and
 * checking and sending through the service mail account. Each test gets a fresh process state, a
 * local file manager built on it and a form built on that file manager, plus a scripted prompter
 * installed globally so every question the form asks is recorded in prompter.asked instead of
 * shown. File dialogs are answered by AnswerFileManager, which must be queued before the action
 * that opens the file manager is triggered. Mail tests point the form at a settings file in a
 * temporary folder; the sending test also needs the loopback mail servers described by
 * MailServerFacts and skips without them.
 */
#include "core/mail/service_mail_sender.h"
#include "gui/common/prompts.h"
#include "gui/editors/text_edit_form.h"
#include "gui/packages/file_manager_form.h"
#include "gui/settings/indicator_lamp.h"

#include "core/mail/mail_server_settings.h"
#include "core/mail/mime_message.h"
#include "support/mail_server_facts.h"
#include "support/screenshots.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

#include <memory>

using namespace vantry;
using gui::TTextEditForm;
using vantry::test::ClosedPort;
using vantry::test::MailServerFacts;

namespace {

// Searches all descendants recursively and returns the first push button whose caption matches
// text exactly; returns nullptr when none matches.
QPushButton* Button(QWidget* panel, const QString& text)
{
    for (QPushButton* button : panel->findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// Reads the format of the character at a zero-based position: for position 8 the cursor goes to 9,
// so the format reported is that of the ninth character.
QTextCharFormat FormatAt(QTextEdit* editor, int position)
{
    QTextCursor cursor(editor->document());
    cursor.setPosition(position + 1); // the format of the character before the cursor
    return cursor.charFormat();
}

} // namespace

// Each private slot is a test; init and cleanup run around every one of them, so no test sees
// another's form, file manager or recorded prompts.
class TextEditFormTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before all tests; FontControlsFormatTheSelection saves a screenshot later.
    void initTestCase() { vantry::test::PrepareScreenshots(); }

    void init()
    {
        // The state is reset before the file manager is built on it.
        state = core::ProcessState();
        fileManager = std::make_unique<gui::TLocalFile>(nullptr, nullptr, state);
        // The form is built on the file manager, so it is created after it here and destroyed
        // before it in cleanup.
        form = std::make_unique<TTextEditForm>(*fileManager);
        shownPurposes.clear();
        // A fresh prompter starts with an empty asked list, and SetPrompter routes the form's
        // questions to it.
        prompter = core::ScriptedPrompter();
        gui::SetPrompter(&prompter);
    }

    void cleanup()
    {
        // The global pointer to the member prompter is removed before the objects that could still
        // ask are destroyed; form goes before the file manager, the reverse of creation.
        gui::SetPrompter(nullptr);
        form.reset();
        fileManager.reset();
    }

    // The start captions differ in format from the ones shown after the caret moves ("Row: 0"
    // here, " Row - 2" later), so both forms are pinned.
    void StartsWithItsCaptionsAndPanels()
    {
        QCOMPARE(form->windowTitle(), QStringLiteral("Debug editor"));
        QCOMPARE(form->RowPanel->text(), QStringLiteral("Row: 0"));
        QCOMPARE(form->ColumnPanel->text(), QStringLiteral(" Column - 0"));
        QCOMPARE(form->ModePanel->text(), QStringLiteral("Insert mode"));
        QCOMPARE(form->FontSize->currentText(), QStringLiteral("10"));
        QStringList sizes;
        for (int i = 0; i < form->FontSize->count(); ++i)
            sizes << form->FontSize->itemText(i);
        QCOMPARE(sizes, (QStringList { "8", "10", "12", "14", "18", "24" }));
        QCOMPARE(form->Editor->document()->defaultFont().family(), QStringLiteral("Arial"));
        QCOMPARE(form->CutAction->text(), QStringLiteral("Cut ...\tCtrl+X"));
        // The password, mail settings, sending, search and replace panels all start hidden.
        for (QWidget* panel : { form->PasswordPanel, form->MailSettingsPanel, form->SendMailPanel,
                 form->SearchPanel, form->ReplacePanel })
            QVERIFY(panel->isHidden());
        QVERIFY(form->EMailAction->isEnabled());
        QCOMPARE(form->ReadyIndicator->CurrentLook(), gui::IndicatorLamp::Look::Off);
        QCOMPARE(form->ProcessIndicator->CurrentLook(), gui::IndicatorLamp::Look::Off);

        // The View items show and hide their parts.
        const std::pair<QAction*, QWidget*> parts[] = { { form->ControlPanelItem, form->ControlPanel },
            { form->StatusPanelItem, form->StatusPanel }, { form->FontSettingsItem, form->FontPanel },
            { form->ProcessIndicatorsItem, form->IndicatorPanel } };
        // Each View item starts checked with its part shown; triggering it twice hides and then
        // shows the part again, so every pair ends in its start state.
        for (const auto& [item, part] : parts) {
            QVERIFY(item->isChecked());
            QVERIFY(!part->isHidden());
            item->trigger();
            QVERIFY(part->isHidden());
            item->trigger();
            QVERIFY(!part->isHidden());
        }
    }

    void GetsTheDebugLinesAndShowsTheCaret()
    {
        // DebugLines is a callback the form asks for its text; Alt+Delete in the editor loads it.
        form->DebugLines = [] { return QStringLiteral("first line\nsecond line"); };
        form->show();
        QTest::keyClick(form->Editor, Qt::Key_Delete, Qt::AltModifier);
        QCOMPARE(form->Editor->toPlainText(), QStringLiteral("first line\nsecond line"));
        QTextCursor cursor = form->Editor->textCursor();
        // "first line\n" takes 11 characters, so position 14 sits after "sec" on the second row;
        // the panels report the row as 2 and the column as 4.
        cursor.setPosition(14); // "sec|ond"
        form->Editor->setTextCursor(cursor);
        // The caret is moved in code, not by keys, so a Shift release is sent before the panels
        // are read.
        QTest::keyRelease(form->Editor, Qt::Key_Shift);
        QCOMPARE(form->RowPanel->text(), QStringLiteral(" Row - 2"));
        QCOMPARE(form->ColumnPanel->text(), QStringLiteral(" Column - 4"));
    }

    // Each Insert press flips both the editor's overwrite mode and the mode caption; two presses
    // return to "Insert mode".
    void InsertSwitchesTheTypingMode()
    {
        form->show();
        QTest::keyClick(form->Editor, Qt::Key_Insert);
        QCOMPARE(form->ModePanel->text(), QStringLiteral("Override mode"));
        QVERIFY(form->Editor->overwriteMode());
        QTest::keyClick(form->Editor, Qt::Key_Insert);
        QCOMPARE(form->ModePanel->text(), QStringLiteral("Insert mode"));
        QVERIFY(!form->Editor->overwriteMode());
    }

    // Ctrl+X with text selected hides the window and removes nothing from the editor.
    void CtrlXClosesTheWindow()
    {
        form->show();
        form->Editor->setPlainText(QStringLiteral("kept"));
        form->Editor->selectAll();
        QTest::keyClick(form->Editor, Qt::Key_X, Qt::ControlModifier);
        QVERIFY(!form->isVisible());
        QCOMPARE(form->Editor->toPlainText(), QStringLiteral("kept"));
    }

    // "abc Abc abc" matches at 0 and 8 only, since the search counts case; both matches get the
    // highlight colours and the last one is left selected.
    void SearchMarksEveryOccurrenceAndSelectsTheLast()
    {
        form->Editor->setPlainText(QStringLiteral("abc Abc abc"));
        form->SearchEdit->setText(QStringLiteral("abc"));
        Button(form->SearchPanel, QStringLiteral("Search"))->click();
        const QColor background(255, 255, 198);
        const QColor text(234, 117, 0);
        for (const int at : { 0, 8 }) {
            QCOMPARE(FormatAt(form->Editor, at).background().color(), background);
            QCOMPARE(FormatAt(form->Editor, at).foreground().color(), text);
        }
        QVERIFY(FormatAt(form->Editor, 4).background().color() != background); // "Abc": case counts
        QCOMPARE(form->Editor->textCursor().selectionStart(), 8);
        QCOMPARE(form->Editor->textCursor().selectedText(), QStringLiteral("abc"));

        QTextCursor caret = form->Editor->textCursor();
        caret.setPosition(2);
        form->Editor->setTextCursor(caret);
        // Neither a text with no match nor an empty search text may move the caret from position
        // 2.
        for (const char* absent : { "zzz", "" }) {
            form->SearchEdit->setText(QString::fromUtf8(absent));
            Button(form->SearchPanel, QStringLiteral("Search"))->click();
            QCOMPARE(form->Editor->textCursor().position(), 2);
        }
    }

    // Rows pin the search continuing after each inserted text: in "growing" each of the three "a"
    // becomes "aa" exactly once, giving six, and Restore turns each "aa" back into "a".
    void ReplaceGoesOnAfterTheInsertedTextAndRestoreTurnsItBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("oldText");
        QTest::addColumn<QString>("newText");
        QTest::addColumn<QString>("replaced");
        QTest::addColumn<QString>("restored");
        QTest::newRow("growing") << "aaa"
                                 << "a"
                                 << "aa"
                                 << "aaaaaa"
                                 << "aaa";
        // Replacing with an empty text removes every match; the test stops before Restore for this
        // row.
        QTest::newRow("removing") << "abab"
                                  << "ab"
                                  << ""
                                  << ""
                                  << "";
        // Only the lowercase "cat" is replaced, and Restore brings back the original.
        QTest::newRow("case counts") << "Cat cat"
                                     << "cat"
                                     << "dog"
                                     << "Cat dog"
                                     << "Cat cat";
        // An empty search text changes nothing in either direction.
        QTest::newRow("empty search") << "abc"
                                      << ""
                                      << "x"
                                      << "abc"
                                      << "abc";
    }

    // After Replace the form keeps the pair in OldString and NewString; Restore then replaces the
    // new text by the old one, as the restored column shows.
    void ReplaceGoesOnAfterTheInsertedTextAndRestoreTurnsItBack()
    {
        QFETCH(QString, text);
        QFETCH(QString, oldText);
        QFETCH(QString, newText);
        QFETCH(QString, replaced);
        QFETCH(QString, restored);
        form->Editor->setPlainText(text);
        form->OldStrEdit->setText(oldText);
        form->NewStrEdit->setText(newText);
        Button(form->ReplacePanel, QStringLiteral("Replace"))->click();
        QCOMPARE(form->Editor->toPlainText(), replaced);
        QCOMPARE(form->OldString, oldText);
        QCOMPARE(form->NewString, newText);
        if (newText.isEmpty())
            return; // restoring from an empty text replaces nothing
        Button(form->ReplacePanel, QStringLiteral("Restore"))->click();
        QCOMPARE(form->Editor->toPlainText(), restored);
    }

    void FontControlsFormatTheSelection()
    {
        form->Editor->setPlainText(QStringLiteral("plain bold"));
        QTextCursor cursor = form->Editor->textCursor();
        // Selects positions 6 to 10, the word "bold".
        cursor.setPosition(6);
        cursor.setPosition(10, QTextCursor::KeepAnchor);
        form->Editor->setTextCursor(cursor);
        form->FontSize->setCurrentText(QStringLiteral("18"));
        // QComboBox emits activated and textActivated only on user choice, so the test sets the
        // value and emits the signal itself.
        emit form->FontSize->textActivated(QStringLiteral("18"));
        const int red = form->FontColor->findText(QStringLiteral("Red"));
        form->FontColor->setCurrentIndex(red);
        emit form->FontColor->activated(red);
        // Position 7 lies inside the selection and position 1 outside it, so only the selection
        // may change.
        QCOMPARE(FormatAt(form->Editor, 7).fontPointSize(), 18.0);
        QCOMPARE(FormatAt(form->Editor, 7).foreground().color(), QColor(Qt::red));
        QVERIFY(FormatAt(form->Editor, 1).fontPointSize() != 18.0);
        // A size text that is not a number falls back to 8 points on the still selected text.
        emit form->FontSize->textActivated(QStringLiteral("big"));
        QCOMPARE(FormatAt(form->Editor, 7).fontPointSize(), 8.0);
        vantry::test::SaveScreenshot(*form, QStringLiteral("debug_editor.png"));
    }

    void SavedRichTextLoadsBackWithItsFormats()
    {
        QTemporaryDir dir;
        // The text mixes a non-ASCII character, braces and a backslash, all of which RTF must
        // escape; positions 13 to 16 are "red".
        form->Editor->setPlainText(QString::fromUtf8("plain \xE2\x82\xAC {x}\\ red"));
        QTextCursor cursor(form->Editor->document());
        cursor.setPosition(13);
        cursor.setPosition(16, QTextCursor::KeepAnchor);
        QTextCharFormat red;
        red.setForeground(QColor(Qt::red));
        red.setFontPointSize(18);
        red.setFontWeight(QFont::Bold);
        cursor.mergeCharFormat(red);
        QTextCursor end(form->Editor->document());
        end.movePosition(QTextCursor::End);
        // A second block with a tab checks that block breaks and tabs survive the round trip.
        end.insertBlock();
        end.insertText(QStringLiteral("second\tline"));

        AnswerFileManager(dir.path(), QString()); // an empty name saves "Result.rtf"
        form->SaveAction->trigger();
        const QString saved = dir.filePath(QStringLiteral("Result.rtf"));
        QVERIFY(QFile::exists(saved));
        const QString text = form->Editor->toPlainText();

        // New empties the editor, so the later text can only have come from the file.
        form->NewAction->trigger();
        QCOMPARE(form->Editor->toPlainText(), QString());
        AnswerFileManager(dir.path(), QStringLiteral("Result"));
        form->LoadAction->trigger();
        // Save showed the file manager first and Load second, each with its own function index.
        QCOMPARE(shownPurposes, (QList<int> { 17, 16 }));
        // Loading by the bare name "Result" reads the file that was saved as "Result.rtf".
        QCOMPARE(form->Editor->toPlainText(), text);
        QCOMPARE(form->Editor->document()->blockCount(), 2);
        const QTextCharFormat loaded = FormatAt(form->Editor, 14);
        QCOMPARE(loaded.foreground().color(), QColor(Qt::red));
        QCOMPARE(loaded.fontPointSize(), 18.0);
        // A weight at or above Bold is accepted, since the round trip may come back heavier.
        QVERIFY(loaded.fontWeight() >= QFont::Bold);
        QVERIFY(FormatAt(form->Editor, 1).fontWeight() < QFont::Bold);
        // Unformatted text keeps the editor's default family.
        QCOMPARE(FormatAt(form->Editor, 1).fontFamilies().toStringList().value(0), QStringLiteral("Arial"));
    }

    void RichTextFromOtherProgramsLoadsWithItsFormats()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("wordpad.rtf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}"
            "{\\f1\\fswiss Arial;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
            "{\\*\\generator Riched20 10.0.19041}{\\info{\\title hidden}}\\viewkind4\\uc1 \r\n"
            "\\pard\\sa200\\f0\\fs22 Caf\\'e9 \\cf1\\b red\\cf0\\b0  and \\u8364?\\{x\\}\\par\r\n"
            "{\\f1\\fs36\\cf2\\highlight1 big\\line blue}\\tab end\\par\r\n}\r\n");
        file.close();
        AnswerFileManager(dir.path(), QStringLiteral("wordpad.rtf"));
        form->LoadAction->trigger();
        const QTextDocument* document = form->Editor->document();
        QCOMPARE(document->blockCount(), 2);
        QCOMPARE(document->firstBlock().text(), QString::fromUtf8("Caf\xC3\xA9 red and \xE2\x82\xAC{x}"));
        QCOMPARE(document->lastBlock().text(),
            QStringLiteral("big") + QChar(QChar::LineSeparator) + QStringLiteral("blue\tend"));
        // Position 5 is the "r" of "red" in "Café red"; \fs counts half points, so \fs22 gives 11
        // points, and \cf1 picks the first real colour table entry.
        const QTextCharFormat red = FormatAt(form->Editor, 5);
        QCOMPARE(red.foreground().color(), QColor(Qt::red));
        QVERIFY(red.fontWeight() >= QFont::Bold);
        QCOMPARE(red.fontPointSize(), 11.0);
        QCOMPARE(red.fontFamilies().toStringList().value(0), QStringLiteral("Calibri"));
        const int big = document->lastBlock().position();
        // The group at the start of the last block sets Arial, 36 half points (18), text colour 2
        // and highlight 1, which becomes the background.
        const QTextCharFormat blue = FormatAt(form->Editor, big);
        QCOMPARE(blue.foreground().color(), QColor(Qt::blue));
        QCOMPARE(blue.background().color(), QColor(Qt::red));
        QCOMPARE(blue.fontPointSize(), 18.0);
        QCOMPARE(blue.fontFamilies().toStringList().value(0), QStringLiteral("Arial"));
        // "big", the line separator, "blue" and the tab take offsets 0 to 8, so big + 10 is inside
        // "end", after the group has closed.
        QVERIFY(FormatAt(form->Editor, big + 10).foreground().color() != QColor(Qt::blue)); // after the group
    }

    void AFileThatIsNotRichTextLoadsAsPlainText()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("notes.rtf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Content that is not RTF, even in a .rtf file, loads literally, keeping braces, backslash
        // and the final newline.
        file.write("just {text}\\ here\n");
        file.close();
        AnswerFileManager(dir.path(), QStringLiteral("notes.rtf"));
        form->LoadAction->trigger();
        QCOMPARE(form->Editor->toPlainText(), QStringLiteral("just {text}\\ here\n"));
    }

    void AccountCheckAgainstAClosedPortFails()
    {
        QTemporaryDir dir;
        core::ServiceMailSettings service;
        service.ServiceAddress = QStringLiteral("debug@vantry.test");
        service.ServiceSMTPServer = QStringLiteral("127.0.0.1");
        service.ServiceSMTPPort = ClosedPort();
        const QString settings = dir.filePath(QStringLiteral("Vantry.ini"));
        core::SaveServiceMailSettings(settings, service);
        // MailSettingsFile is a callback, so the form reads the settings written here instead of
        // its usual file.
        form->MailSettingsFile = [settings] { return settings; };

        // E-mail asks for the password first and lights the ready lamp while waiting.
        form->EMailAction->trigger();
        QVERIFY(!form->PasswordPanel->isHidden());
        QCOMPARE(form->ReadyIndicator->CurrentLook(), gui::IndicatorLamp::Look::Lit);
        QTest::keyClicks(form->PasswordEdit, QStringLiteral("secret"));
        QSignalSpy checked(form->ServiceMail, &core::ServiceMailSender::CheckFinished);
        QTest::keyClick(form->PasswordEdit, Qt::Key_Return);
        // The check runs in the background, so it is still running right after Return and the test
        // waits for CheckFinished.
        QVERIFY(form->ServiceMail->IsRunning());
        QVERIFY(checked.wait(60000));
        // A failed check asks exactly one question, then hides both mail panels, clears the
        // password and restores the normal cursor.
        QCOMPARE(prompter.asked, QStringList { kNoConnection });
        QCOMPARE(form->ReadyIndicator->CurrentLook(), gui::IndicatorLamp::Look::Off);
        QVERIFY(form->PasswordPanel->isHidden());
        QVERIFY(form->MailSettingsPanel->isHidden());
        QVERIFY(form->PasswordEdit->text().isEmpty());
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void SendsThroughTheServiceAccount()
    {
        const QMap<QString, QString> servers = MailServerFacts();
        if (!servers.contains(QStringLiteral("smtp_port")))
            QSKIP("needs the loopback mail servers (run under CTest)");
        QTemporaryDir dir;
        const QString settings = dir.filePath(QStringLiteral("Vantry.ini"));
        core::ServiceMailSettings service;
        service.ServiceAddress = servers.value(QStringLiteral("user1"));
        service.ServiceSMTPServer = QStringLiteral("127.0.0.1");
        service.ServiceSMTPPort = static_cast<quint16>(servers.value(QStringLiteral("smtp_port")).toUInt());
        core::SaveServiceMailSettings(settings, service);
        core::MailServerSettings trust;
        trust.ExtraCAFile = servers.value(QStringLiteral("ca_file"));
        core::SaveMailServerSettings(settings, trust);
        // A snapshot of the settings file, compared at the end to show the password was never
        // written into it.
        const QByteArray settingsBefore = ReadFile(settings);
        form->MailSettingsFile = [settings] { return settings; };
        const QString password = servers.value(QStringLiteral("password1"));
        const QString inbox
            = servers.value(QStringLiteral("maildir_root")) + QStringLiteral("/user2/Maildir/new");
        // The inbox listing from before lets the newly delivered file be found by difference.
        const QStringList before = QDir(inbox).entryList(QDir::Files);

        // The check logs in: a wrong password fails there, before any text is written.
        form->EMailAction->trigger();
        QTest::keyClicks(form->PasswordEdit, QStringLiteral("wrong"));
        QSignalSpy refused(form->ServiceMail, &core::ServiceMailSender::CheckFinished);
        QTest::keyClick(form->PasswordEdit, Qt::Key_Return);
        QVERIFY(refused.wait(60000));
        QCOMPARE(prompter.asked, QStringList { kNoConnection });
        QVERIFY(form->PasswordPanel->isHidden());
        prompter.asked.clear();

        form->EMailAction->trigger();
        QTest::keyClicks(form->PasswordEdit, password);
        QSignalSpy checked(form->ServiceMail, &core::ServiceMailSender::CheckFinished);
        // The OK button starts the same check as Return in the password field.
        Button(form->PasswordPanel, QStringLiteral("OK"))->click();
        QVERIFY(checked.wait(60000));
        QVERIFY(prompter.asked.isEmpty());
        // On success the ready lamp shows Ready and the mail panels take the place of the status
        // panel.
        QCOMPARE(form->ReadyIndicator->CurrentLook(), gui::IndicatorLamp::Look::Ready);
        QVERIFY(form->PasswordPanel->isHidden());
        QVERIFY(!form->MailSettingsPanel->isHidden());
        QVERIFY(!form->SendMailPanel->isHidden());
        QVERIFY(form->StatusPanel->isHidden());

        // The body holds a tab and a non-ASCII character; the check later matches the text after
        // the tab.
        form->Editor->setPlainText(QStringLiteral("Date: 13.12.2026\tline one\nline two \u0435"));
        QTest::keyClicks(form->RecipientEdit, servers.value(QStringLiteral("user2")));
        QTest::keyClicks(form->SubjectEdit, QStringLiteral("Debug lines"));
        QSignalSpy sent(form->ServiceMail, &core::ServiceMailSender::SendFinished);
        Button(form->SendMailPanel, QStringLiteral("Send message"))->click();
        // While sending, the process lamp is lit and sending again is disabled until SendFinished.
        QCOMPARE(form->ProcessIndicator->CurrentLook(), gui::IndicatorLamp::Look::Lit);
        QVERIFY(!form->SendMessageAction->isEnabled());
        QVERIFY(sent.wait(60000));
        QCOMPARE(prompter.asked,
            QStringList { QStringLiteral("Message successfully sent\n\rto specified e-mail address.") });
        QCOMPARE(form->ProcessIndicator->CurrentLook(), gui::IndicatorLamp::Look::Off);
        QVERIFY(QApplication::overrideCursor() == nullptr);
        // Delivery into the maildir happens after SendFinished, so the count is polled for up to
        // 30 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(QDir(inbox).entryList(QDir::Files).size(), before.size() + 1, 30000);
        QString arrived;
        for (const QString& name : QDir(inbox).entryList(QDir::Files))
            if (!before.contains(name))
                arrived = name;
        // The arrived file is parsed as MIME so subject and decoded body can be compared; the body
        // is printed on failure.
        const core::mime::ParsedMessage message
            = core::mime::Parse(ReadFile(inbox + QLatin1Char('/') + arrived).toStdString());
        QCOMPARE(QString::fromStdString(message.subject), QStringLiteral("Debug lines"));
        QVERIFY2(QString::fromStdString(message.text).contains(QStringLiteral("line one\nline two \u0435")),
            message.text.c_str());

        // The panels stay: the same text can go again, and errors are told with
        // their kind. The recipient is not checked beforehand.
        struct Failing {
            QString recipient;
            QString password;
            QString kind;
        };
        // An empty recipient fails while building the message and a wrong password fails in
        // transport; each error is prefixed with its kind.
        const Failing failing[] = {
            { QString(), password, QStringLiteral("[MimeError] ") },
            { servers.value(QStringLiteral("user2")), QStringLiteral("wrong"),
                QStringLiteral("[MailTransportError] ") },
        };
        for (const Failing& f : failing) {
            prompter.asked.clear();
            form->RecipientEdit->setText(f.recipient);
            // The password is set straight in the field, and the send uses whatever the field
            // holds at that moment.
            form->PasswordEdit->setText(f.password);
            form->SendMessageAction->trigger();
            QVERIFY(sent.wait(60000));
            QCOMPARE(prompter.asked.size(), 1);
            QVERIFY2(
                prompter.asked.front().startsWith(QStringLiteral("The message was not sent!\r") + f.kind),
                qPrintable(prompter.asked.front()));
            // The failure prompt must not repeat the password.
            QVERIFY(!prompter.asked.front().contains(QStringLiteral("wrong")));
            QCOMPARE(form->ProcessIndicator->CurrentLook(), gui::IndicatorLamp::Look::Off);
            QVERIFY(!form->SendMailPanel->isHidden());
        }
        // Neither failure delivered anything, so there is still exactly one new message.
        QCOMPARE(QDir(inbox).entryList(QDir::Files).size(), before.size() + 1);

        // Cancel hides the mail panels, shows the status panel again, turns off the ready lamp and
        // clears recipient and password.
        Button(form->SendMailPanel, QStringLiteral("Cancel"))->click();
        QVERIFY(form->MailSettingsPanel->isHidden());
        QVERIFY(form->SendMailPanel->isHidden());
        QVERIFY(!form->StatusPanel->isHidden());
        QCOMPARE(form->ReadyIndicator->CurrentLook(), gui::IndicatorLamp::Look::Off);
        QVERIFY(form->RecipientEdit->text().isEmpty());
        QVERIFY(form->PasswordEdit->text().isEmpty());
        // The password never reached the settings file.
        QCOMPARE(ReadFile(settings), settingsBefore);
    }

private:
    // Queues a zero-delay callback that re-queues itself until the file manager is visible, then
    // records its function index, opens folder, types name and accepts; using fileManager as the
    // timer context drops the callback if the file manager is destroyed first.
    void AnswerFileManager(const QString& folder, const QString& name)
    {
        QTimer::singleShot(0, fileManager.get(), [this, folder, name] {
            if (!fileManager->isVisible())
                return AnswerFileManager(folder, name);
            shownPurposes << fileManager->Model().FunctionIndex;
            fileManager->GoToFolder(folder);
            fileManager->Model().SetFileNameEdit(name);
            fileManager->accept();
        });
    }

    // The exact prompt for a failed account check, compared by two tests.
    static inline const QString kNoConnection
        = QStringLiteral("You have no connection to the mail server.\n\rCheck password or system settings.");

    // Returns an empty array when the file cannot be opened.
    static QByteArray ReadFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    core::ScriptedPrompter prompter;
    // Function indexes of the file manager, one per time AnswerFileManager answered it, in order.
    QList<int> shownPurposes;
    // Declared before fileManager and form so it is destroyed after both, since members are
    // destroyed in reverse order.
    core::ProcessState state;
    std::unique_ptr<gui::TLocalFile> fileManager;
    std::unique_ptr<TTextEditForm> form;
};

// QTEST_MAIN creates the application and runs every private slot; the moc include is needed
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TextEditFormTest)
#include "text_edit_form_test.moc"
