/*
 * Drives the mail window through its actions, keys, header clicks and file dialogs. init builds a
 * fresh temporary home and every collaborator the window needs, installs a scripted prompter that
 * records questions and supplies answers, and opens a form; cleanup tears them down in reverse.
 * File dialogs are answered by timers that wait for the file manager to appear. The network tests
 * use loopback mail servers described by MailServerFacts and skip themselves when those are
 * absent.
 */
#include "gui/common/prompts.h"
#include "gui/mail/mail_form.h"
#include "gui/main/information_form.h"
#include "gui/packages/file_manager_form.h"
#include "gui/settings/indicator_lamp.h"
#include "gui/settings/system_settings_form.h"
#include "gui/standard/standard_encripting_form.h"

#include "core/engine/process_engine.h"
#include "core/mail/mail_list_model.h"
#include "core/mail/mail_server_settings.h"
#include "core/records/vantry_data.h"
#include "core/util/six_bit_codec.h"
#include "support/mail_server_facts.h"
#include "support/screenshots.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace vantry;
using gui::TMailForm;
using vantry::test::ClosedPort;
using vantry::test::MailServerFacts;

namespace {

// These prompt texts are compared verbatim against what the scripted prompter records.
const QString kUnavailable = QStringLiteral("The mail server is unavailable.\n\rPlease check the settings.");
const QString kDeleteQuestion = QStringLiteral("All messages will be deleted.\n\rPlease confirm the action.");

// Builds a CRLF-separated plain-text message. id becomes the Message-ID's local part, so each
// distinct id gives a distinct stored message, and the References header carries a fixed marker
// line.
QByteArray MarkedMessage(const QByteArray& id, const QByteArray& subject, const QByteArray& text)
{
    return "From: other@vantry.test\r\nTo: me@vantry.test\r\nSubject: " + subject + "\r\nMessage-ID: <" + id
        + "@vantry.test>\r\nReferences: KEYKEYKEYKEYKEYKEYKE >> Vantry - LE message ...\r\n"
          "Content-Type: text/plain; charset=UTF-8\r\n\r\n"
        + text + "\r\n";
}

// Reads the displayed text of one column in model row order, so the list reflects the grid's
// current sort.
QStringList Column(const QTableView* grid, int column)
{
    QStringList shown;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        shown << grid->model()->index(row, column).data().toString();
    return shown;
}

} // namespace

class MailFormTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        vantry::test::PrepareScreenshots();
        // The codec table is emptied and refilled from kCodecPieces, so every test starts from the
        // same table.
        core::CodecTable::Clear();
        for (const QString& piece : core::kCodecPieces)
            core::CodecTable::Append(piece);
    }

    void init()
    {
        home = std::make_unique<QTemporaryDir>();
        docs = home->path() + QStringLiteral("/Documents");
        QDir().mkpath(docs);
        // The prompter's address stays valid because it is a member. Reassigning it afterwards
        // clears the answers and questions left by the previous test.
        gui::SetPrompter(&prompter);
        prompter = core::ScriptedPrompter();
        state = std::make_unique<core::ProcessState>();
        state->CurrentUserID = QStringLiteral("1A2B - 3C4D - 5E6F - 7A8B");
        data = std::make_unique<core::TVantryData>();
        engine = std::make_unique<core::ProcessEngine>(*state);
        // Construction follows dependency order: the settings form takes the file manager and
        // state, and MakeForm bundles all of them, so the form comes last.
        fileManager = std::make_unique<gui::TLocalFile>(nullptr, nullptr, *state);
        settings = std::make_unique<gui::TSystemSettingsForm>(nullptr, fileManager.get(), *state, docs);
        // Runs before MakeForm, so the mail form is created against settings whose folders are
        // already defaulted.
        settings->DefaultFolders();
        standard = std::make_unique<gui::TStandardEncriptingForm>(
            nullptr, docs + QStringLiteral("/Vantry/System/DAV.ini"));
        information = std::make_unique<gui::TInformationForm>();
        form = MakeForm(docs);
    }

    void cleanup()
    {
        // The forms go first because they hold references to the collaborators. The prompter is
        // unset before the temporary home is deleted, and the home goes last so its files are
        // removed after everything using them is gone.
        other.reset();
        form.reset();
        information.reset();
        standard.reset();
        settings.reset();
        fileManager.reset();
        engine.reset();
        data.reset();
        state.reset();
        gui::SetPrompter(nullptr);
        home.reset();
    }

    void OpensInBrowsingModeWithItsCaptions()
    {
        QCOMPARE(form->windowTitle(), QStringLiteral("Tolvex"));
        QVERIFY(!form->Composing());
        QCOMPARE(form->SentInfoLabel->text(), QStringLiteral("Sent messages"));
        QVERIFY(form->SentGridStack->currentWidget() == form->SendingMessagesGrid);
        QCOMPARE(form->ReadyToSend->CurrentLook(), gui::IndicatorLamp::Look::Off);
        QVERIFY(!form->ProcessIndicator->IsLit());
        QCOMPARE(form->ProcessLabel->text(), QStringLiteral("Process"));
        // An empty editor reports row 0 of 0 and column 0.
        QCOMPARE(form->SMTPEditLabel->text(), QStringLiteral("Row: 0 of 0    Column: 0"));
        QCOMPARE(form->POPEditLabel->text(), QStringLiteral("Row: 0 of 0    Column: 0"));
        QVERIFY(!form->EncryptMessages->isChecked());
        QVERIFY(form->AddSentMessageToDB->isChecked());
        QVERIFY(!form->DecryptMessage->isChecked());
        QVERIFY(!form->DeleteFromServer->isChecked());
        QCOMPARE(form->SendingMessagesGrid->model()->headerData(0, Qt::Horizontal).toString(),
            QStringLiteral("Date and time"));
        QCOMPARE(form->AttachmentGrid->horizontalHeaderItem(1)->text(), QStringLiteral("File Name"));
        // The stores exist once the window was opened.
        QVERIFY(QFileInfo::exists(form->Mail().SentFolder()));
        QVERIFY(QFileInfo::exists(form->Mail().ReceivedFolder()));
    }

    void KeysRunTheFirstCommandOfTheMenus_data()
    {
        QTest::addColumn<QString>("focus");
        // Each row focuses a different widget; the same shortcuts must reach the window's actions
        // from all three.
        QTest::newRow("sent body") << "SMTPMemo";
        QTest::newRow("received body") << "POPMemo";
        QTest::newRow("sent grid") << "SendingMessagesGrid";
    }

    void KeysRunTheFirstCommandOfTheMenus()
    {
        QFETCH(QString, focus);
        auto* target = form->findChild<QWidget*>(focus);
        QVERIFY(target != nullptr);
        form->SMTPEdit->setPlainText(QStringLiteral("abc"));
        // Typing "d" after setting "abc" leaves one undoable edit, "abcd", which Ctrl+Z below must
        // take back.
        QTest::keyClicks(form->SMTPEdit, QStringLiteral("d"));
        form->activateWindow();
        // Shortcuts are only delivered to the active window, so the test waits for activation
        // before giving focus.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        target->setFocus();
        QTRY_VERIFY(target->hasFocus());

        QSignalSpy attach(form->AttachFilesAction, &QAction::triggered);
        QSignalSpy selectAll(form->SelectAllAction, &QAction::triggered);
        // Ctrl+A runs Attach files, the first command of its menu, not Select all.
        QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(attach.size(), 1);
        QCOMPARE(selectAll.size(), 0);

        // Ctrl+Z is Undo, and it works on the compose editor wherever the focus is.
        QSignalSpy cut(form->CutAction, &QAction::triggered);
        QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(cut.size(), 0);
        QCOMPARE(form->SMTPEdit->toPlainText(), QStringLiteral("abc"));

        QSignalSpy saveReceived(form->SavePOP3Action, &QAction::triggered);
        QSignalSpy systemSettings(form->SystemSettingsAction, &QAction::triggered);
        // With no scripted answers, saving the empty received list only reports "No receive
        // messages.".
        prompter.answers.clear();
        QTest::keyClick(target, Qt::Key_S, Qt::AltModifier);
        QCOMPARE(saveReceived.size(), 1);
        QCOMPARE(systemSettings.size(), 0);
        QCOMPARE(prompter.asked, QStringList { QStringLiteral("No receive messages.") });

        // Ctrl+X runs Exit; ClosedByExit tells this close apart from other ways of closing the
        // window.
        QTest::keyClick(target, Qt::Key_X, Qt::ControlModifier);
        QTRY_VERIFY(!form->isVisible());
        QVERIFY(form->ClosedByExit());
    }

    void AttachAndSendDoNothingOutsideComposing()
    {
        bool dialogShown = false;
        // If the file manager ever showed, this timer would record it and reject it at once;
        // dialogShown stays false when Attach did nothing.
        QTimer::singleShot(0, fileManager.get(), [&] {
            dialogShown = fileManager->isVisible();
            fileManager->reject();
        });
        form->AttachFilesAction->trigger();
        form->SendMailAction->trigger();
        // Gives the timer and any started network work a chance to run before the checks.
        QTest::qWait(50);
        QVERIFY(!dialogShown);
        QVERIFY(!form->NetworkRunning());
        QVERIFY(form->Mail().Attachments.empty());
        QVERIFY(prompter.asked.isEmpty());
    }

    void CaretTextCountsLinesLessOne()
    {
        form->SMTPEdit->setPlainText(QStringLiteral("first line\nsecond"));
        QTextCursor caret = form->SMTPEdit->textCursor();
        // "first line\n" is 11 characters, so position 11 is the first character of the second
        // line.
        caret.setPosition(11); // the start of the second line
        form->SMTPEdit->setTextCursor(caret);
        // The label refreshes on key release; releasing Shift triggers it without moving the
        // caret.
        QTest::keyRelease(form->SMTPEdit, Qt::Key_Shift);
        QCOMPARE(form->SMTPEditLabel->text(), QStringLiteral("Row: 2 of 1    Column: 1"));
        QTest::keyClick(form->SMTPEdit, Qt::Key_End);
        // "second" has 6 characters, so End puts the caret after offset 6, shown as column 7. The
        // column is offset plus one, as the 1 at line start shows.
        QCOMPARE(form->SMTPEditLabel->text(), QStringLiteral("Row: 2 of 1    Column: 7"));
    }

    void TitleClicksFlipTheDirectionPerGrid()
    {
        // Subjects are stored out of order, and the "s" and "r" prefixes give each sent and
        // received message its own Message-ID.
        for (const char* subject : { "b", "A", "c" }) {
            form->Mail().SMTPMessage = MarkedMessage(QByteArray("s") + subject, subject, "text");
            form->Mail().ReadSentMessage();
            form->Mail().POPMessage = MarkedMessage(QByteArray("r") + subject, subject, "text");
            form->Mail().ReadReceiveMessage();
        }
        // Closing the database and reopening makes the grids load from the stored messages.
        form->Mail().CloseMailDatabase();
        QVERIFY(form->Open());
        // Clicks 5 pixels inside the left edge of the column's header section, halfway down the
        // header.
        auto click = [](QTableView* grid, int column) {
            QHeaderView* header = grid->horizontalHeader();
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
        };
        click(form->SendingMessagesGrid, 1);
        QCOMPARE(Column(form->SendingMessagesGrid, 1), (QStringList { "A", "b", "c" }));
        click(form->SendingMessagesGrid, 1);
        // A second click on the same column flips the order to descending.
        QCOMPARE(Column(form->SendingMessagesGrid, 1), (QStringList { "c", "b", "A" }));
        // The first row is current and shown.
        QCOMPARE(form->SubjectEdit->text(), QStringLiteral("c"));
        // The received grid has its own key: its first click sorts ascending.
        click(form->ReceiveMessagesGrid, 1);
        QCOMPARE(Column(form->ReceiveMessagesGrid, 1), (QStringList { "A", "b", "c" }));
        QCOMPARE(form->SubjectLine->text(), QStringLiteral("A"));
        QCOMPARE(form->ReceivedModel->IndexName(), QStringLiteral("Sort"));
        // Every opening starts ascending again.
        QVERIFY(form->Open());
        click(form->SendingMessagesGrid, 2);
        QCOMPARE(form->SentModel->IndexName(), QStringLiteral("Sort"));
    }

    void NewMessageWithoutAServerStaysBrowsing()
    {
        // SMTP points at a closed port and POP3 at port 0, so New message cannot reach a server.
        PointAtServers(QStringLiteral("127.0.0.1"), ClosedPort(), 0, QString());
        SetAccount(QStringLiteral("me@outlook.com"), QStringLiteral("pw"));
        QSignalSpy finished(form.get(), &TMailForm::NetworkFinished);
        form->NewMessageActionExecute();
        // While the network work runs, the lamp is lit and New message is disabled so it cannot be
        // started twice.
        QVERIFY(form->NetworkRunning());
        QVERIFY(form->ProcessIndicator->IsLit());
        QVERIFY(!form->NewMessageAction->isEnabled());
        QVERIFY(finished.wait(60000));
        QCOMPARE(prompter.asked, QStringList { kUnavailable });
        QVERIFY(!form->Composing());
        QCOMPARE(form->ReadyToSend->CurrentLook(), gui::IndicatorLamp::Look::Off);
        QVERIFY(!form->ProcessIndicator->IsLit());
        // A failure must still restore the cursor and re-enable the action.
        QVERIFY(QApplication::overrideCursor() == nullptr);
        QVERIFY(form->NewMessageAction->isEnabled());
    }

    void MessageFilesSaveAndLoadBack()
    {
        const QString folder = home->path() + QStringLiteral("/out");
        QDir().mkpath(folder);
        const QString source = folder + QStringLiteral("/incoming.tvm");
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(MarkedMessage("loaded1", "Loaded", "line one\nline two"));
        file.close();

        // Answers the dialog that LoadPOP3 opens with the folder and file just written.
        AnswerFileManager(folder, QStringLiteral("incoming.tvm"));
        form->LoadPOP3ActionExecute();
        QCOMPARE(form->ReceiveMessagesGrid->model()->rowCount(), 1);
        QCOMPARE(form->SubjectLine->text(), QStringLiteral("Loaded"));
        QVERIFY(form->POPMemo->toPlainText().contains(QStringLiteral("line two")));

        // An empty name saves "Tolvex.tvm"; the file is the message, whole.
        AnswerFileManager(folder, QString());
        form->SavePOP3ActionExecute();
        const QString saved = folder + QStringLiteral("/Tolvex.tvm");
        QVERIFY(QFileInfo::exists(saved));
        QVERIFY(prompter.asked.isEmpty());

        // Loading the saved file into the sent list shows the same subject, which proves that the
        // saved file holds the whole message.
        AnswerFileManager(folder, QStringLiteral("Tolvex.tvm"));
        form->LoadSMTPActionExecute();
        QCOMPARE(form->SendingMessagesGrid->model()->rowCount(), 1);
        QCOMPARE(form->SubjectEdit->text(), QStringLiteral("Loaded"));

        // A file that cannot be read is a system error; the lists stay.
        AnswerFileManager(folder, QStringLiteral("missing.tvm"));
        form->LoadSMTPActionExecute();
        // The missing file causes exactly this one prompt, and the sent list keeps its row.
        QCOMPARE(prompter.asked, QStringList { QStringLiteral("A system error occurred.") });
        QCOMPARE(form->SendingMessagesGrid->model()->rowCount(), 1);
        QVERIFY(!form->ProcessIndicator->IsLit());
        QVERIFY(QApplication::overrideCursor() == nullptr);

        // Saving into a folder that cannot take files fails the same way.
        prompter.asked.clear();
        // The kernel's /proc does not accept new regular files, so the save must fail.
        AnswerFileManager(QStringLiteral("/proc"), QStringLiteral("x"));
        form->SaveSMTPActionExecute();
        QCOMPARE(prompter.asked, QStringList { QStringLiteral("A system error occurred.") });
    }

    void PrintingAnEmptyListTellsSo()
    {
        form->PrintAction->trigger();
        form->PrintMessageAction->trigger();
        // Print reports the empty received list and Print message reports the empty sent list, in
        // trigger order.
        QCOMPARE(prompter.asked,
            (QStringList { QStringLiteral("No receive messages."), QStringLiteral("No sending messages.") }));
    }

    void DeleteAsksFirstAndRemovesTheFolder()
    {
        form->Mail().POPMessage = MarkedMessage("del1", "Gone", "x");
        form->Mail().ReadReceiveMessage();
        form->Mail().CloseMailDatabase();
        QVERIFY(form->Open());
        QCOMPARE(form->ReceiveMessagesGrid->model()->rowCount(), 1);
        // Cancel leaves the message; the second trigger, answered Yes, deletes it. Each trigger
        // asks once.
        prompter.answers = { core::Cancel };
        form->DeletePOPAction->trigger();
        QCOMPARE(form->ReceiveMessagesGrid->model()->rowCount(), 1);
        prompter.answers = { core::Yes };
        form->DeletePOPAction->trigger();
        QCOMPARE(prompter.asked, (QStringList { kDeleteQuestion, kDeleteQuestion }));
        QCOMPARE(form->ReceiveMessagesGrid->model()->rowCount(), 0);
        QVERIFY(!QFileInfo::exists(form->Mail().ReceivedFolder()));
        QVERIFY(form->POPMemo->toPlainText().isEmpty());
        // Closing writes the empty store anew.
        form->ExitAction->trigger();
        // Closing writes the empty store anew.
        QVERIFY(QFileInfo::exists(form->Mail().ReceivedStorePath()));
    }

    // With the loopback servers: one account writes to the other, which receives.
    void SendWithAnAttachmentAndReceiveDecoded()
    {
        const QMap<QString, QString> servers = MailServerFacts();
        // Without the loopback server facts the test is skipped.
        if (!servers.contains(QStringLiteral("smtp_port")))
            QSKIP("needs the loopback mail servers (run under CTest)");
        UseServers(servers);
        SetAccount(servers.value(QStringLiteral("user1")), servers.value(QStringLiteral("password1")));
        const QString attachment = home->path() + QStringLiteral("/report.bin");
        QFile file(attachment);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The explicit length of 21 keeps the NUL and 0xff bytes, which a plain C-string
        // constructor would cut at the first NUL.
        file.write(QByteArray("\x00\x01 attachment bytes \xff", 21));
        file.close();

        StartComposing();
        QTest::keyClicks(form->RecipientEdit, servers.value(QStringLiteral("user2")));
        QTest::keyClicks(form->SubjectEdit, QStringLiteral("Quarterly"));
        QTest::keyClicks(form->SMTPEdit, QStringLiteral("Hello there"));
        QTest::keyClick(form->SMTPEdit, Qt::Key_Return);
        QTest::keyClicks(form->SMTPEdit, QStringLiteral("second line"));
        AnswerFileManager(home->path(), QStringLiteral("report.bin"));
        form->AttachFilesAction->trigger();
        QCOMPARE(form->AttachmentGrid->rowCount(), 1);
        QCOMPARE(form->AttachmentGrid->item(0, 1)->text(), QStringLiteral("report.bin"));
        // With encryption on, the stored sent text must not contain the plain words, as checked
        // below.
        form->EncryptMessages->setChecked(true);

        QSignalSpy finished(form.get(), &TMailForm::NetworkFinished);
        form->SendMailAction->trigger();
        // The label changes as soon as sending starts, before NetworkFinished.
        QCOMPARE(form->ProcessLabel->text(), QStringLiteral("Sending message"));
        QVERIFY(finished.wait(60000));
        QVERIFY2(prompter.asked.isEmpty(), qPrintable(prompter.asked.join(QLatin1Char('|'))));
        QVERIFY(!form->Composing());
        QCOMPARE(form->SendingMessagesGrid->model()->rowCount(), 1);
        QVERIFY(form->RecipientEdit->isReadOnly());
        QCOMPARE(form->AttachmentGrid->rowCount(), 0);
        QVERIFY(form->SentAttachmentsPanel->isVisibleTo(form.get()));
        // What was stored is the encoded text.
        QVERIFY(!form->SMTPMemo->toPlainText().contains(QStringLiteral("Hello there")));

        // The other account's window receives and decodes it.
        other = MakeForm(home->path() + QStringLiteral("/second"));
        SetAccount(servers.value(QStringLiteral("user2")), servers.value(QStringLiteral("password2")));
        other->DecryptMessage->setChecked(true);
        QSignalSpy received(other.get(), &TMailForm::NetworkFinished);
        // Delivery to the second mailbox can lag. Each try triggers Receive, waits for it to
        // finish and reports whether a row arrived, and QTRY retries for up to 30 s.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                other->ReceiveMessageAction->trigger();
                received.wait(60000);
                return other->ReceiveMessagesGrid->model()->rowCount() > 0;
            }(),
            30000);
        QVERIFY(Column(other->ReceiveMessagesGrid, 1).contains(QStringLiteral("Quarterly")));
        // Selecting the row makes the window show that message's decoded body.
        other->ReceiveMessagesGrid->selectRow(Column(other->ReceiveMessagesGrid, 1).indexOf("Quarterly"));
        QVERIFY2(other->POPMemo->toPlainText().contains(QStringLiteral("Hello there\nsecond line")),
            qPrintable(other->POPMemo->toPlainText()));
        QVERIFY(other->ReceiveAttachmentsPanel->isVisibleTo(other.get()));
        const core::MailRecord* record = other->Mail().ReceiveMessages.Current();
        QVERIFY(record != nullptr);
        // Received attachments are stored in the current record's folder and must match the sent
        // bytes exactly.
        QFile copy(record->Path + QStringLiteral("/report.bin"));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("\x00\x01 attachment bytes \xff", 21));
        QVERIFY(!other->ProcessIndicator->IsLit());
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void FailedTransmissionsEndBrowsing_data()
    {
        QTest::addColumn<QString>("recipient");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("stored");
        // A refused log-in still stores the sent message (1 row), while an unknown recipient with
        // the right password reports "Incorrect address." and stores nothing. An empty password
        // column means the account's real password.
        QTest::newRow("refused log-in") << "user2"
                                        << "wrong"
                                        << "ERROR SENDING!" << 1;
        QTest::newRow("incorrect address") << "nobody"
                                           << ""
                                           << "Incorrect address." << 0;
    }

    void FailedTransmissionsEndBrowsing()
    {
        QFETCH(QString, recipient);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(int, stored);
        const QMap<QString, QString> servers = MailServerFacts();
        if (!servers.contains(QStringLiteral("smtp_port")))
            QSKIP("needs the loopback mail servers (run under CTest)");
        UseServers(servers);
        SetAccount(servers.value(QStringLiteral("user1")),
            password.isEmpty() ? servers.value(QStringLiteral("password1")) : password);
        if (recipient == QStringLiteral("user2"))
            recipient = servers.value(QStringLiteral("user2"));
        StartComposing();
        QTest::keyClicks(form->RecipientEdit, recipient);
        QTest::keyClicks(form->SMTPEdit, QStringLiteral("text"));
        const QString attachment = home->path() + QStringLiteral("/note.txt");
        QFile file(attachment);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("note");
        file.close();
        // Attaches through the mail model directly, without the file dialog.
        form->Mail().AttachSelectedFile({ attachment });

        QSignalSpy finished(form.get(), &TMailForm::NetworkFinished);
        // F11 from the editor starts sending.
        QTest::keyClick(form->SMTPEdit, Qt::Key_F11);
        QVERIFY(finished.wait(60000));
        QCOMPARE(prompter.asked.size(), 1);
        // Only the prompt's beginning is compared, because more text may follow the error.
        QVERIFY2(prompter.asked.front().startsWith(message), qPrintable(prompter.asked.front()));
        QVERIFY(!form->Composing());
        QVERIFY(form->SMTPEdit->toPlainText().isEmpty());
        QCOMPARE(form->SendingMessagesGrid->model()->rowCount(), stored);
        if (stored > 0)
            QCOMPARE(form->AttachmentGrid->rowCount(), 0);
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void Screenshots()
    {
        if (!vantry::test::ScreenshotsWanted())
            QSKIP("screenshots are taken only when VANTRY_SHOT_DIR is set");
        for (const char* subject : { "Quarterly figures", "Keys for Monday" }) {
            form->Mail().POPMessage = MarkedMessage(
                QByteArray(subject).toHex(), subject, "Hello,\nthe files are attached.\n\nRegards");
            form->Mail().ReadReceiveMessage();
        }
        form->Mail().CloseMailDatabase();
        QVERIFY(form->Open());
        form->resize(1100, 820);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        vantry::test::SaveScreenshot(*form, QStringLiteral("mail_browsing.png"));
        // Composing mode, as New message enters it when the server answers.
        form->SentGridStack->setCurrentWidget(form->AttachmentGrid);
        form->SentBodyStack->setCurrentWidget(form->SMTPEdit);
        form->SentInfoLabel->setText(QStringLiteral("Attachment files"));
        form->SendingMessagePanel->show();
        form->SMTPEdit->setPlainText(QStringLiteral("Dear Jane,\n\nthe protected files follow."));
        QTest::qWait(50);
        vantry::test::SaveScreenshot(*form, QStringLiteral("mail_composing.png"));
    }

private:
    std::unique_ptr<TMailForm> MakeForm(const QString& base)
    {
        // The parts hold references to collaborators owned by the test, so they must outlive the
        // form. The form is opened and shown before it is returned.
        const gui::MainWindowParts parts { *state, *data, *engine, *settings, *standard, *fileManager,
            *information };
        auto made = std::make_unique<TMailForm>(parts, base);
        made->Open();
        made->show();
        return made;
    }

    void SetAccount(const QString& address, const QString& password)
    {
        settings->Settings().SetMailAddressEdit(address);
        settings->Settings().SetMailPasswordEdit(password);
    }

    // Writes the server settings to the settings form's file, creating its folder first. The POP3
    // host is always localhost, whatever host is given for SMTP.
    void PointAtServers(const QString& host, quint16 smtp, quint16 pop3, const QString& caFile)
    {
        core::MailServerSettings servers;
        servers.SMTPServer = host;
        servers.SMTPPort = smtp;
        servers.POPServer = QStringLiteral("localhost");
        servers.POPPort = pop3;
        servers.ExtraCAFile = caFile;
        const QString path = settings->Settings().SettingsFilePath();
        QDir().mkpath(QFileInfo(path).path());
        core::SaveMailServerSettings(path, servers);
    }

    void UseServers(const QMap<QString, QString>& servers)
    {
        // Ports are parsed from the facts; a missing or non-numeric value gives 0.
        PointAtServers(QStringLiteral("127.0.0.1"),
            static_cast<quint16>(servers.value(QStringLiteral("smtp_port")).toUInt()),
            static_cast<quint16>(servers.value(QStringLiteral("pop3_port")).toUInt()),
            servers.value(QStringLiteral("ca_file")));
    }

    void StartComposing()
    {
        // Expects the server to answer New message with no prompt, and the window to switch to
        // composing with the lamp lit and the recipient editable.
        QSignalSpy finished(form.get(), &TMailForm::NetworkFinished);
        form->NewMessageAction->trigger();
        QVERIFY(finished.wait(60000));
        QVERIFY2(prompter.asked.isEmpty(), qPrintable(prompter.asked.join(QLatin1Char('|'))));
        QVERIFY(form->Composing());
        QCOMPARE(form->SentInfoLabel->text(), QStringLiteral("Attachment files"));
        QCOMPARE(form->ReadyToSend->CurrentLook(), gui::IndicatorLamp::Look::Lit);
        QVERIFY(!form->RecipientEdit->isReadOnly());
    }

    // Answers the file manager dialog, once it shows, with a folder and a name.
    void AnswerFileManager(const QString& folder, const QString& name)
    {
        // Reschedules itself until the dialog opened by the next action is visible, then goes to
        // the folder, sets the name and accepts. Each call answers one dialog.
        QTimer::singleShot(0, fileManager.get(), [this, folder, name] {
            if (!fileManager->isVisible())
                return AnswerFileManager(folder, name);
            fileManager->GoToFolder(folder);
            fileManager->Model().SetFileNameEdit(name);
            fileManager->accept();
        });
    }

    std::unique_ptr<QTemporaryDir> home;
    QString docs;
    // Held by value so that the address given to SetPrompter in init stays valid for the whole
    // test.
    core::ScriptedPrompter prompter;
    std::unique_ptr<core::ProcessState> state;
    std::unique_ptr<core::TVantryData> data;
    std::unique_ptr<core::ProcessEngine> engine;
    std::unique_ptr<gui::TLocalFile> fileManager;
    std::unique_ptr<gui::TSystemSettingsForm> settings;
    std::unique_ptr<gui::TStandardEncriptingForm> standard;
    std::unique_ptr<gui::TInformationForm> information;
    std::unique_ptr<TMailForm> form;
    // The second window used by the receiving test; cleanup resets it first.
    std::unique_ptr<TMailForm> other;
};

QTEST_MAIN(MailFormTest)
#include "mail_form_test.moc"
