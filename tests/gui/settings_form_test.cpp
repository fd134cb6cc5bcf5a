/*
 * Exercises the system settings dialog with Qt Test by clicking, typing and triggering its widgets
 * and actions. Each test checks captions, the shared ProcessState, INI files written below a
 * temporary folder, and the mail test's finished signal. init runs before every slot and replaces
 * the temporary directory, the process state and the scripted prompter. It registers that prompter
 * with the GUI, so prompts are answered from its queued answers and recorded in its asked list.
 * Modal runs are driven by zero-delay timers that click Apply or Cancel once Execute's event loop
 * is running.
 */
#include "gui/settings/digital_object_page.h"
#include "gui/settings/indicator_lamp.h"
#include "gui/settings/object_image_view.h"
#include "gui/settings/object_images.h"
#include "gui/settings/system_settings_form.h"
#include "gui/style/dark_style.h"
#include "support/mail_server_facts.h"
#include "support/screenshots.h"

#include "core/mail/mail_server_settings.h"
#include "core/util/ini_file.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStyle>
#include <QTabWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace vantry;
using gui::TSystemSettingsForm;
using vantry::test::ClosedPort;
using vantry::test::MailServerFacts;

// Every slot builds its form on the stack from null first and second arguments, the member state
// and the temporary base folder, so no form outlives the fixtures that init resets.
class SettingsFormTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first slot, unlike init, which runs before each one.
    void initTestCase() { vantry::test::PrepareScreenshots(); }

    void init()
    {
        // Each slot gets a new temporary directory, so INI files written by one test are never
        // read by the next. Reassigning the unique_ptr destroys the previous QTemporaryDir, which
        // removes its contents.
        tempDir = std::make_unique<QTemporaryDir>();
        QVERIFY(tempDir->isValid());
        // State and prompter are reset by assignment before SetPrompter, so tests that compare
        // prompter.asked start from an empty list and an empty answer queue.
        state = core::ProcessState();
        prompter = core::ScriptedPrompter();
        gui::SetPrompter(&prompter);
    }

    // Unregisters the prompter set in init, so prompts raised between slots do not reach it.
    void cleanup() { gui::SetPrompter(nullptr); }

    // Captions are checked only for membership, so the order and number of widgets may change
    // without failing. Tab titles, lamp captions and button texts are compared exactly.
    void ShowsEveryCaption()
    {
        TSystemSettingsForm form(nullptr, nullptr, state, Base());
        QCOMPARE(form.windowTitle(), QStringLiteral("System Settings"));
        QCOMPARE(form.PageControl->count(), 3);
        QCOMPARE(form.PageControl->tabText(0), QStringLiteral("Process properties"));
        QCOMPARE(form.PageControl->tabText(1), QStringLiteral("Digital object"));
        QCOMPARE(form.PageControl->tabText(2), QStringLiteral("Mail settings"));

        QStringList boxes;
        for (const QCheckBox* box : form.findChildren<QCheckBox*>())
            boxes << box->text();
        // The leading spaces in some captions are part of the expected text. QVERIFY2 puts the
        // caption that was not found into the failure message.
        for (const char16_t* caption : { u"Use standard encription", u"Use control string",
                 u"Use object encryption", u" Hide encrypted files", u" Hide decrypted files",
                 u" Auto delete source file", u"Preview control string", u"Create password",
                 u"Use time controls", u"Using stadard settings", u"Object encryption",
                 u"Object synchronization", u"Using an external object" })
            QVERIFY2(boxes.contains(QString::fromUtf16(caption)), qPrintable(QString::fromUtf16(caption)));

        QStringList texts;
        for (const QLabel* label : form.findChildren<QLabel*>())
            texts << label->text();
        // Group box titles are not QLabel text, so they go into the same list for the membership
        // checks below.
        for (const QGroupBox* group : form.findChildren<QGroupBox*>())
            texts << group->title();
        for (const char16_t* caption :
            { u"\u0415ncrypted files folder", u"Decrypted files folder", u"Package folder",
                u"Backup files folder", u"Object files folder", u"Process settings",
                u"Encript and decrypt folders", u"System folders", u"E-mail settings", u"E-mail address",
                u"Password", u"Test settings", u"Outlook mail server settings", u"POP settings", u"Port: 995",
                u"Encryption method: TLS", u"SMTP settings", u"Port: 587", u"Encryption method: STARTTLS",
                u"Digital image settings", u"Select object", u"Region properties", u"Control string settings",
                u"String properties", u"Control string", u"Xo", u"Yo", u"Xr", u"Yr", u"Start", u"Offset" })
            QVERIFY2(texts.contains(QString::fromUtf16(caption)), qPrintable(QString::fromUtf16(caption)));

        QCOMPARE(form.StandardEncryptionIndicator->Caption(), QStringLiteral("Standard encription mode"));
        QCOMPARE(form.ReadyIndicator->Caption(), QStringLiteral("Use control string"));
        QCOMPARE(form.MailTestIndicator->Caption(), QStringLiteral("E-mail test status"));
        // A fresh form shows both lamps off, before any box is clicked or a mail test is run.
        QVERIFY(!form.ReadyIndicator->IsLit());
        QVERIFY(!form.MailTestIndicator->IsLit());
        QCOMPARE(form.ApplyButton->text(), QStringLiteral("Apply"));
        QCOMPARE(form.CancelButton->text(), QStringLiteral("Cancel"));
        // The object list on the digital object page holds four entries, and the last one is
        // checked by its text.
        QCOMPARE(form.DigitalObject->ListOfObjects->count(), 4);
        QCOMPARE(form.DigitalObject->ListOfObjects->item(3)->text(), QStringLiteral("Object No4"));
        // On a freshly reset ProcessState, standard encryption starts checked.
        QVERIFY(form.UseStandardEncription->isChecked());
    }

    // Table-driven check of every listed action's tooltip and shortcut. An empty QKeySequence
    // asserts that the action has no shortcut at all.
    void CommandsHaveTheirHintsAndShortcuts()
    {
        TSystemSettingsForm form(nullptr, nullptr, state, Base());
        struct Case {
            QAction* action;
            const char* hint;
            QKeySequence shortcut;
        };
        const Case cases[] = {
            { form.RefreshSettingsAction, "Refresh system settings ...", QKeySequence(Qt::Key_F5) },
            { form.ClearSettingsAction, "Clear system settings ...",
                QKeySequence(Qt::CTRL | Qt::Key_Delete) },
            { form.SaveSettingsAsAction, "Save system settings ...", QKeySequence(Qt::CTRL | Qt::Key_S) },
            { form.LoadSettingsFromAction, "Load system settings ...", QKeySequence(Qt::CTRL | Qt::Key_L) },
            { form.LoadSettingsAction, "Load settings ...", QKeySequence() },
            { form.SaveSettingsAction, "Save settings ...", QKeySequence() },
            { form.MailSettinsAction, "Microsoft Outlook ...", QKeySequence() },
        };
        for (const Case& c : cases) {
            QCOMPARE(c.action->toolTip(), QString::fromLatin1(c.hint));
            QCOMPARE(c.action->shortcut(), c.shortcut);
        }
    }

    // Runs the masking test twice: once with the current style and once after the program's dark
    // look is applied.
    void SecretsAreMaskedWithStars_data()
    {
        QTest::addColumn<bool>("programLook");
        QTest::newRow("plain style") << false;
        QTest::newRow("the program's look") << true;
    }

    void SecretsAreMaskedWithStars()
    {
        QFETCH(bool, programLook);
        // The application-wide style sheet, palette and style name are saved before the dark look
        // is applied. The scope guard restores them on every exit from the slot, including an
        // early return from a failed QCOMPARE. This keeps later slots from inheriting the dark
        // look. The plain row changes nothing and so restores nothing.
        const QString sheet = qApp->styleSheet();
        const QPalette palette = QApplication::palette();
        const QString styleName = QApplication::style()->name();
        if (programLook)
            gui::ApplyDarkStyle(*qApp);
        auto restoreLook = qScopeGuard([&] {
            if (!programLook)
                return;
            qApp->setStyleSheet(sheet);
            QApplication::setPalette(palette);
            QApplication::setStyle(styleName);
        });

        TSystemSettingsForm form(nullptr, nullptr, state, Base());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Tab 2 holds the mail fields. Switching to it makes the password edit visible before keys
        // are sent.
        form.PageControl->setCurrentIndex(2);
        QCOMPARE(form.MailPasswordEdit->echoMode(), QLineEdit::Password);
        QTest::keyClicks(form.MailPasswordEdit, QStringLiteral("Hunter2"));
        // Seven typed characters show as seven stars, and the field must stay masked after
        // SyncFromModel runs.
        QCOMPARE(form.MailPasswordEdit->displayText(), QStringLiteral("*******"));
        form.SyncFromModel();
        QCOMPARE(form.MailPasswordEdit->displayText(), QStringLiteral("*******"));

        form.PageControl->setCurrentIndex(1);
        gui::DigitalObjectPage* page = form.DigitalObject;
        QLineEdit* controlString = page->ControlStringEdit;
        QCOMPARE(controlString->echoMode(), QLineEdit::Password);
        QVERIFY(controlString->isReadOnly());
        // Raising Xr and Yr from 0 to 1 gives a one-by-one region, after which the settings hold a
        // non-empty control string to mask.
        page->UpButton(QStringLiteral("Xr"))->click();
        page->UpButton(QStringLiteral("Yr"))->click();
        const QString secret = form.Settings().ControlStringEdit();
        QVERIFY(!secret.isEmpty());
        // The read-only edit holds the real control string but displays one star per character,
        // for example 102 characters as 102 stars.
        QCOMPARE(controlString->text(), secret);
        QCOMPARE(controlString->displayText(), QString(secret.size(), QLatin1Char('*')));

        // The preview box toggles the echo mode. The first click shows the string in clear, and
        // the second masks it again.
        page->PreviewControlString->click();
        QVERIFY(page->PreviewControlString->isChecked());
        QCOMPARE(controlString->echoMode(), QLineEdit::Normal);
        QCOMPARE(controlString->displayText(), secret);
        page->PreviewControlString->click();
        QCOMPARE(controlString->echoMode(), QLineEdit::Password);
        QCOMPARE(controlString->displayText(), QString(secret.size(), QLatin1Char('*')));
        // The screenshot is taken after re-masking, so the saved image shows stars.
        vantry::test::SaveScreenshot(form, QStringLiteral("settings_control_string_masked.png"));
    }

    void BoxClicksRunTheReactions()
    {
        TSystemSettingsForm form(nullptr, nullptr, state, Base());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Object encryption selects the key-file method. Control string then unchecks it, lights
        // the ready lamp and switches back to the standard cipher method.
        form.UseObjectEncription->click();
        QCOMPARE(state.ProcessMethod, core::kKeyFileMethod);
        form.UseControlString->click();
        QVERIFY(!form.UseObjectEncription->isChecked());
        QVERIFY(form.ReadyIndicator->IsLit());
        QCOMPARE(state.ProcessMethod, core::kStandardCipherMethod);

        // With Abort queued, the confirmation raised by the auto-delete box is refused. Exactly
        // one prompt appears, and both the box and the setting stay off.
        prompter.answers = { core::Abort };
        form.AutoDeleteSourceFile->click();
        QCOMPARE(prompter.asked.size(), 1);
        QVERIFY(!form.AutoDeleteSourceFile->isChecked());
        QVERIFY(!form.Settings().AutoDeleteSourceFile());
    }

    void RegionButtonsComputeFromTheShippedObject()
    {
        TSystemSettingsForm form(nullptr, nullptr, state, Base());
        gui::DigitalObjectPage* page = form.DigitalObject;
        // Five clicks each on the Xr and Yr up buttons give a 5-by-5 region at origin 0,0.
        for (int i = 0; i < 5; ++i) {
            page->UpButton(QStringLiteral("Xr"))->click();
            page->UpButton(QStringLiteral("Yr"))->click();
        }
        QCOMPARE(page->XrEdit->text(), QStringLiteral("5"));
        QCOMPARE(page->YrEdit->text(), QStringLiteral("5"));
        QVERIFY(!form.Settings().ControlStringEdit().isEmpty());
        QCOMPARE(page->ControlStringEdit->text(), form.Settings().ControlStringEdit());
        // The stored string must equal ComputeControlString over shipped image 0, with region
        // {0,0,5,5} and zeros for the last two arguments. This pins the default object to the
        // first image.
        QCOMPARE(form.Settings().ControlStringEdit(),
            core::ComputeControlString(gui::ObjectImages()[0], { 0, 0, 5, 5 }, 0, 0));
        // Start counts up from 0, one per click.
        page->UpButton(QStringLiteral("Start"))->click();
        QCOMPARE(page->StartEdit->text(), QStringLiteral("1"));

        // Clearing the settings puts the region and start fields back to 0 and empties the control
        // string.
        form.ClearSettingsAction->trigger();
        QCOMPARE(page->XrEdit->text(), QStringLiteral("0"));
        QCOMPARE(page->StartEdit->text(), QStringLiteral("0"));
        QVERIFY(page->ControlStringEdit->text().isEmpty());
    }

    void DraggingOverTheImageSelectsARegion()
    {
        TSystemSettingsForm form(nullptr, nullptr, state, Base());
        form.PageControl->setCurrentIndex(1);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QWidget* image = form.DigitalObject->SelectedKeyImage;
        // Press at (10,20), move with the left button held, then release at (40,60).
        QTest::mousePress(image, Qt::LeftButton, {}, QPoint(10, 20));
        // The move event is built by hand so that its buttons state reports the left button held,
        // as during a real drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(40, 60), image->mapToGlobal(QPointF(40, 60)),
            Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(image, &move);
        QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(40, 60));
        // Xo comes from the press x (10) and Yr from the release y (60), taken straight from the
        // image widget's coordinates.
        QCOMPARE(form.DigitalObject->XoEdit->text(), QStringLiteral("10"));
        QCOMPARE(form.DigitalObject->YrEdit->text(), QStringLiteral("60"));
        // This 30-by-40 drag yields a control string of exactly 102 characters.
        QCOMPARE(form.Settings().ControlStringEdit().size(), 102);
        vantry::test::SaveScreenshot(form, QStringLiteral("settings_digital_object.png"));
    }

    void ApplyWritesTheMainFileAndCloses()
    {
        TSystemSettingsForm form(nullptr, nullptr, state, Base());
        state.ProcessMethod = core::kStandardCipherMethod;
        // DefaultFolders fills every folder field below Base(). The encrypt folder, for example,
        // becomes Base()/Vantry/EncryptFilesFolder/ with a trailing slash.
        form.DefaultFolders();
        QCOMPARE(form.EncryptFolderEdit->text(), Base() + QStringLiteral("/Vantry/EncryptFilesFolder/"));
        // The zero-delay timer fires inside Execute's event loop, so Apply is clicked while the
        // dialog is modal and Execute returns true.
        QTimer::singleShot(0, &form, [&] { form.ApplyButton->click(); });
        QVERIFY(form.Execute());
        const QString main = Base() + QStringLiteral("/Vantry/System/Vantry.ini");
        QVERIFY(QFileInfo::exists(main));
        // The main INI under Vantry/System records the standard cipher method set above as Process
        // mode 1.
        QCOMPARE(core::IniFile(main).ReadString(
                     QStringLiteral("PROCESS SETTINGS"), QStringLiteral("Process mode"), QString()),
            QStringLiteral("1"));
    }

    void SaveAndLoadWithoutASettingsPathUseTheMainFile()
    {
        // First start: no settings file, so nothing has set SettingsPath.
        TSystemSettingsForm form(nullptr, nullptr, state, Base());
        // Saving with an empty SettingsPath writes to the main INI without asking for a file name,
        // so no prompt is recorded.
        state.ProcessMethod = core::kStandardCipherMethod;
        form.DefaultFolders();
        QVERIFY(state.SettingsPath.isEmpty());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.HideProtectedFiles->click();
        form.SaveSettingsAction->trigger();
        QCOMPARE(prompter.asked, QStringList());
        const QString main = Base() + QStringLiteral("/Vantry/System/Vantry.ini");
        QCOMPARE(core::IniFile(main).ReadString(
                     QStringLiteral("PROCESS SETTINGS"), QStringLiteral("Hide encrypted file"), QString()),
            QStringLiteral("1"));

        // Both boxes are toggled after saving, so the load below must bring them back from the
        // file.
        form.HideProtectedFiles->click();
        form.UseStandardEncription->click();
        QVERIFY(!form.HideProtectedFiles->isChecked());
        // Loading from the main INI restores both boxes and the default encrypt folder, again
        // without any prompt.
        form.LoadSettingsAction->trigger();
        QVERIFY(form.HideProtectedFiles->isChecked());
        QVERIFY(form.UseStandardEncription->isChecked());
        QCOMPARE(form.EncryptFolderEdit->text(), Base() + QStringLiteral("/Vantry/EncryptFilesFolder/"));
        QCOMPARE(prompter.asked, QStringList());
    }

    void CancelRestoresThePickedFolder()
    {
        TSystemSettingsForm form(nullptr, nullptr, state, Base());
        state.ProcessMethod = core::kStandardCipherMethod;
        form.DefaultFolders();
        // Applying first stores EncryptedFolder in the state, giving Cancel a value to return to.
        QVERIFY(form.Settings().Apply());
        const QString saved = state.EncryptedFolder;
        const QString picked = Base() + QStringLiteral("/picked");
        // The injected chooser replaces the folder dialog and checks the title and start folder it
        // is given. The checks run in an inner void lambda because QCOMPARE returns on failure,
        // which a lambda returning QString cannot do.
        form.SetFolderChooser([&](const QString& title, const QString& start) {
            [&] {
                QCOMPARE(title, QStringLiteral(u"\u0415ncrypted files folder"));
                QCOMPARE(start, saved);
            }();
            return picked;
        });
        form.EncryptFolderButton->click();
        // The picked path gains a trailing slash and reaches both the edit and the state at once,
        // before any Apply.
        QCOMPARE(form.EncryptFolderEdit->text(), picked + QLatin1Char('/'));
        QCOMPARE(state.EncryptedFolder, picked + QLatin1Char('/'));

        // Cancel makes Execute return false and puts the folder saved before the pick back into
        // both the state and the edit.
        QTimer::singleShot(0, &form, [&] { form.CancelButton->click(); });
        QVERIFY(!form.Execute());
        QCOMPARE(state.EncryptedFolder, saved);
        QCOMPARE(form.EncryptFolderEdit->text(), saved);
    }

    void TypedFolderChangesOnlyTheField()
    {
        TSystemSettingsForm form(nullptr, nullptr, state, Base());
        form.DefaultFolders();
        const QString before = state.DecryptedFolder;
        // Focus is given first so the key clicks land in the edit as typing would.
        form.DecriptFolderEdit->setFocus();
        QTest::keyClicks(form.DecriptFolderEdit, QStringLiteral("x"));
        // Typing changes only the settings' copy of the field, while the state keeps the folder
        // DefaultFolders set.
        QCOMPARE(form.Settings().DecriptFolderEdit(), before + QStringLiteral("x"));
        QCOMPARE(state.DecryptedFolder, before);
    }

    void TheMailTabNamesTheServersInUse()
    {
        TSystemSettingsForm form(nullptr, nullptr, state, Base());
        form.DefaultFolders();
        // Execute is run and cancelled at once only so that the mail labels are filled. With no
        // server file written yet they show the built-in hosts and ports.
        QTimer::singleShot(0, &form, [&] { form.CancelButton->click(); });
        form.Execute();
        QCOMPARE(form.SmtpServerLabel->text(), QStringLiteral("smtp-mail.outlook.com"));
        QCOMPARE(form.PopPortLabel->text(), QStringLiteral("Port: 995"));

        core::MailServerSettings servers;
        servers.SMTPServer = QStringLiteral("mail.example.org");
        servers.SMTPPort = 2525;
        servers.POPServer = QStringLiteral("pop.example.org");
        servers.POPPort = 1995;
        // SaveServers writes the custom hosts and ports to the settings file. The next Execute
        // shows them, with the ports formatted as "Port: N".
        SaveServers(form, servers);
        QTimer::singleShot(0, &form, [&] { form.CancelButton->click(); });
        form.Execute();
        QCOMPARE(form.SmtpServerLabel->text(), QStringLiteral("mail.example.org"));
        QCOMPARE(form.SmtpPortLabel->text(), QStringLiteral("Port: 2525"));
        QCOMPARE(form.PopServerLabel->text(), QStringLiteral("pop.example.org"));
        QCOMPARE(form.PopPortLabel->text(), QStringLiteral("Port: 1995"));
    }

    void MailTestAgainstAClosedPortFails()
    {
        TSystemSettingsForm form(nullptr, nullptr, state, Base());
        form.DefaultFolders();
        core::MailServerSettings servers;
        // The SMTP server is loopback at the port ClosedPort returns, and the test expects
        // connecting there to fail.
        servers.SMTPServer = QStringLiteral("127.0.0.1");
        servers.SMTPPort = ClosedPort();
        SaveServers(form, servers);
        QTest::keyClicks(form.MailAddressEdit, QStringLiteral("me@outlook.com"));
        QTest::keyClicks(form.MailPasswordEdit, QStringLiteral("pw"));

        // The spy is attached before the trigger, so a finished signal emitted quickly is not
        // missed.
        QSignalSpy finished(&form, &TSystemSettingsForm::MailTestFinished);
        form.TestMailAction->trigger();
        // The window stays free while the test runs, its lamp lit.
        QVERIFY(form.MailTestRunning());
        // While the test runs, the lamp is lit, the action is disabled and an override cursor is
        // set. All three are undone when it finishes.
        QCOMPARE(form.MailTestIndicator->CurrentLook(), gui::IndicatorLamp::Look::Lit);
        QVERIFY(!form.TestMailAction->isEnabled());
        QVERIFY(QApplication::overrideCursor() != nullptr);

        // The wait allows up to 60 seconds. The signal's first argument is the outcome, and a
        // failure raises exactly the no-connection prompt.
        QVERIFY(finished.wait(60000));
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        QCOMPARE(prompter.asked, QStringList { kNoConnection });
        QCOMPARE(form.MailTestIndicator->CurrentLook(), gui::IndicatorLamp::Look::Off);
        QVERIFY(QApplication::overrideCursor() == nullptr);
        QVERIFY(form.TestMailAction->isEnabled());
        QVERIFY(!form.MailTestRunning());
    }

    void MailTestWithTheRealServer_data()
    {
        QTest::addColumn<bool>("rightPassword");
        QTest::newRow("accepted") << true;
        QTest::newRow("refused log-in") << false;
    }

    void MailTestWithTheRealServer()
    {
        QFETCH(bool, rightPassword);
        // The loopback server facts come from the test environment. Without an SMTP port the test
        // is skipped rather than failed.
        const QMap<QString, QString> servers = MailServerFacts();
        if (!servers.contains(QStringLiteral("smtp_port")))
            QSKIP("needs the loopback mail servers (run under CTest)");
        TSystemSettingsForm form(nullptr, nullptr, state, Base());
        form.DefaultFolders();
        core::MailServerSettings settings;
        settings.SMTPServer = QStringLiteral("127.0.0.1");
        settings.SMTPPort = static_cast<quint16>(servers.value(QStringLiteral("smtp_port")).toUInt());
        settings.ExtraCAFile = servers.value(QStringLiteral("ca_file"));
        SaveServers(form, settings);
        const QString user = servers.value(QStringLiteral("user1"));
        const QString inbox
            = servers.value(QStringLiteral("maildir_root")) + QStringLiteral("/user1/Maildir/new");
        // The number of files in the account's new-mail folder is taken before the run, so
        // delivery is judged by a change of exactly one.
        const qsizetype before = QDir(inbox).entryList(QDir::Files).size();
        QTest::keyClicks(form.MailAddressEdit, user);
        QTest::keyClicks(form.MailPasswordEdit,
            rightPassword ? servers.value(QStringLiteral("password1")) : QStringLiteral("wrong password"));

        QSignalSpy finished(&form, &TSystemSettingsForm::MailTestFinished);
        form.TestMailAction->trigger();
        QVERIFY(finished.wait(60000));
        // The outcome follows the password row: true with the right one, false with the wrong one.
        QCOMPARE(finished.at(0).at(0).toBool(), rightPassword);
        if (rightPassword) {
            QCOMPARE(prompter.asked,
                QStringList {
                    QStringLiteral("The entered settings are correct.\n\rYou can use your \u0435-mail.") });
            QCOMPARE(form.MailTestIndicator->CurrentLook(), gui::IndicatorLamp::Look::Ready);
            // The system message reached the account's own mailbox.
            QTRY_COMPARE_WITH_TIMEOUT(QDir(inbox).entryList(QDir::Files).size(), before + 1, 30000);
        } else {
            QCOMPARE(prompter.asked, QStringList { kNoConnection });
            QCOMPARE(form.MailTestIndicator->CurrentLook(), gui::IndicatorLamp::Look::Off);
            // A refused log-in sends nothing, so the folder count stays as before.
            QCOMPARE(QDir(inbox).entryList(QDir::Files).size(), before);
        }
    }

    void Screenshots()
    {
        // Screenshots are skipped unless ScreenshotsWanted reports that they are wanted.
        if (!vantry::test::ScreenshotsWanted())
            QSKIP("screenshots are taken only when VANTRY_SHOT_DIR is set");
        TSystemSettingsForm form(nullptr, nullptr, state, Base());
        form.DefaultFolders();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const char* names[]
            = { "settings_process.png", "settings_digital_object_empty.png", "settings_mail.png" };
        for (int tab = 0; tab < 3; ++tab) {
            form.PageControl->setCurrentIndex(tab);
            // Waiting 50 ms after each tab switch lets the new page paint before it is captured.
            QTest::qWait(50);
            vantry::test::SaveScreenshot(form, QLatin1String(names[tab]));
        }
    }

private:
    // Path of this slot's temporary directory. It is valid only after init has created it.
    QString Base() const { return tempDir->path(); }

    // Expected text of the failed-mail-test prompt, shared by both mail tests.
    static inline const QString kNoConnection
        = QStringLiteral("You have no connection to the mail server.\n\rCheck password or system settings.");

    // Writes server settings to the form's settings file path so that the next Execute or mail
    // test reads them. The parent folder is created first because each temporary directory starts
    // empty.
    static void SaveServers(TSystemSettingsForm& form, const core::MailServerSettings& servers)
    {
        const QString path = form.Settings().SettingsFilePath();
        QDir().mkpath(QFileInfo(path).path());
        core::SaveMailServerSettings(path, servers);
    }

    std::unique_ptr<QTemporaryDir> tempDir;

    // Shared with every form a slot builds, so tests can check what the form wrote into it.
    core::ProcessState state;
    core::ScriptedPrompter prompter;
};

QTEST_MAIN(SettingsFormTest)
#include "settings_form_test.moc"
