/*
 * Drives the standard encryption settings dialog with Qt Test. It covers captions, the cipher and
 * hash lists, the properties shown for each pair, and saving and loading the pair in a DAV.ini
 * under a fresh temporary folder. It also covers password confirmation and the test bench that
 * encrypts and decrypts real files and writes a report. init resets the prompter, the process
 * state and a file manager dialog built over that state. Tests that pick files hand this dialog to
 * the form and answer it from zero-delay timers, recording the purpose and caption it showed.
 */
#include "gui/common/prompts.h"
#include "gui/packages/file_manager_form.h"
#include "gui/standard/standard_encripting_form.h"
#include "support/screenshots.h"

#include "core/standard/standard_file_routines.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace vantry;
using gui::TStandardEncriptingForm;
using Picture = TStandardEncriptingForm::StatusPicture;

namespace {

// An unreadable file yields the bytes "<missing>" instead of an empty array, so comparing against
// expected content fails visibly.
QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Creates or truncates the file. A failed open fails the current test through QVERIFY.
void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// What a user's choice in a drop-down list does.
void Choose(QComboBox* list, int index)
{
    // setCurrentIndex alone does not emit activated, which Qt sends only for user choices.
    // Emitting it by hand runs the handlers a real pick would run.
    list->setCurrentIndex(index);
    emit list->activated(index);
}

// Returns the texts of all items in list order, so they can be compared with the settings' name
// lists.
QStringList Items(const QComboBox* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

} // namespace

class StandardEncriptingFormTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { vantry::test::PrepareScreenshots(); }

    // The state is reset before the file manager is built, because TLocalFile is constructed over
    // it. The prompter is reset before it is registered, so asked and kinds start empty.
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        prompter = core::ScriptedPrompter();
        gui::SetPrompter(&prompter);
        state = core::ProcessState();
        fileManager = std::make_unique<gui::TLocalFile>(nullptr, nullptr, state);
        shownPurposes.clear();
        shownCaptions.clear();
    }

    // The file manager is destroyed before the prompter is unregistered.
    void cleanup()
    {
        fileManager.reset();
        gui::SetPrompter(nullptr);
    }

    void ShowsItsCaptionsListsAndStartingProperties()
    {
        TStandardEncriptingForm form(nullptr, Dav());
        QCOMPARE(form.windowTitle(), QStringLiteral("Standard Encripting Settings"));
        QStringList texts;
        for (const QLabel* label : form.findChildren<QLabel*>())
            texts << label->text();
        for (const QGroupBox* group : form.findChildren<QGroupBox*>())
            texts << group->title();
        for (const QPushButton* button : form.findChildren<QPushButton*>())
            texts << button->text();
        // Label, group and button texts are pooled, so each caption only has to appear somewhere
        // in the dialog.
        for (const char* caption : { "Test settings", "Soutce File", "Target File", "Encrypt File",
                 "Decrypt File", "New test", "Result", "Encryption mechanism settings", "Select Cipher",
                 "Select Hash", "Enter password", "Confirm password", "Properties", "Effective key size:",
                 "Block size:", "Hash size:", "Cipher mode:", "Status", "Cancel", "Apply" })
            QVERIFY2(texts.contains(QLatin1String(caption)), caption);

        // The lists are filled from the settings' own name lists, in the same order: 13 ciphers,
        // with item 7 and hash item 9 checked by text.
        QCOMPARE(Items(form.CipherList), form.Settings().CipherNames());
        QCOMPARE(form.CipherList->count(), 13);
        QCOMPARE(form.CipherList->itemText(7),
            QString::fromUtf16(u"Ron\u2019s Code or Rivest\u2019s Cipher 4 [RC-4]"));
        QCOMPARE(Items(form.HashList), form.Settings().HashNames());
        QCOMPARE(form.HashList->itemText(9), QStringLiteral("Tiger"));
        QCOMPARE(form.CipherList->currentIndex(), 0);
        QCOMPARE(form.HashList->currentIndex(), 0);
        // The starting pair is index 0 in both lists, showing AES properties. SelectedHash is
        // still empty for hash index 0.
        QCOMPARE(form.KeySizeLabel->text(), QStringLiteral("256 Bits"));
        QCOMPARE(form.BlockSizeLabel->text(), QStringLiteral("128 Bits"));
        QCOMPARE(form.HashSizeLabel->text(), QStringLiteral("256 Bits"));
        QCOMPARE(form.CipherModeLabel->text(), QStringLiteral("Cipher Block Chaining [CBC]"));
        QCOMPARE(form.SelectedCipher(), QStringLiteral("Advanced Encryption Standard [AES, Rijndael]"));
        QCOMPARE(form.SelectedHash(), QString());
        QCOMPARE(form.PasswordEdit->echoMode(), QLineEdit::Password);
        QCOMPARE(form.ConfirmEdit->echoMode(), QLineEdit::Password);
        // A fresh form shows the NotReady picture and asks nothing.
        QCOMPARE(form.CurrentStatusPicture(), Picture::NotReady);
        QVERIFY(prompter.asked.isEmpty());
    }

    void ChangingAListShowsThePairsProperties()
    {
        TStandardEncriptingForm form(nullptr, Dav());
        struct Case {
            int cipher, hash;
            const char *key, *block, *hashSize;
        };
        // Each row gives cipher and hash indexes and the key, block and hash sizes expected for
        // that pair. "N/A" is shown where the cipher has no block size.
        const Case cases[] = {
            { 7, 8, "512 Bits", "N/A", "512 Bits" },
            { 3, 2, "64 Bits", "64 Bits", "128 Bits" },
            { 12, 5, "160 Bits", "128 Bits", "160 Bits" },
        };
        for (const Case& c : cases) {
            Choose(form.CipherList, c.cipher);
            Choose(form.HashList, c.hash);
            QCOMPARE(form.KeySizeLabel->text(), QLatin1String(c.key));
            QCOMPARE(form.BlockSizeLabel->text(), QLatin1String(c.block));
            QCOMPARE(form.HashSizeLabel->text(), QLatin1String(c.hashSize));
            QCOMPARE(form.SelectedCipher(), form.CipherList->itemText(c.cipher));
            QCOMPARE(form.SelectedHash(), form.HashList->itemText(c.hash));
        }
        // The keyboard goes through the same handler.
        form.CipherList->setFocus();
        // With the hash still at index 5, AES shows a 160-bit key rather than the 256 bits of the
        // starting pair, so the key size follows the pair.
        QTest::keyClick(form.CipherList, Qt::Key_Home);
        QCOMPARE(form.SelectedCipher(), QStringLiteral("Advanced Encryption Standard [AES, Rijndael]"));
        QCOMPARE(form.BlockSizeLabel->text(), QStringLiteral("128 Bits"));
        QCOMPARE(form.KeySizeLabel->text(), QStringLiteral("160 Bits"));
    }

    void LoadingSelectsTheSavedPairWithoutTheHandlers()
    {
        // The DAV.ini folder is created first because the temporary directory starts empty.
        QDir().mkpath(QFileInfo(Dav()).absolutePath());
        Write(Dav(), "[MECHANISM]\r\nSCN=7\r\nSHN=9\r\n");
        TStandardEncriptingForm form(nullptr, Dav());
        // Loading sets the list indexes from SCN and SHN, here 7 and 9. The selected names and
        // shown properties stay those of the starting pair, while the settings' cipher reports id
        // 19.
        form.LoadEncryptionSettingsActionExecute();
        QCOMPARE(form.CipherList->currentIndex(), 7);
        QCOMPARE(form.HashList->currentIndex(), 9);
        QCOMPARE(form.Settings().Cipher()->GetId(), 19);
        QCOMPARE(form.KeySizeLabel->text(), QStringLiteral("256 Bits"));
        QCOMPARE(form.BlockSizeLabel->text(), QStringLiteral("128 Bits"));
        QCOMPARE(form.SelectedCipher(), QStringLiteral("Advanced Encryption Standard [AES, Rijndael]"));
        QCOMPARE(form.SelectedHash(), QString());

        // SCN=20 is past the 13 ciphers, so the list is left with no current item and
        // EncriptProcess returns false.
        Write(Dav(), "[MECHANISM]\r\nSCN=20\r\nSHN=2\r\n");
        form.LoadEncryptionSettingsActionExecute();
        QCOMPARE(form.CipherList->currentIndex(), -1);
        QCOMPARE(form.CipherList->currentText(), QString());
        QVERIFY(!form.EncriptProcess());
    }

    void AnUnconfirmedPasswordIsQuestioned()
    {
        TStandardEncriptingForm form(nullptr, Dav());
        QSignalSpy enabled(&form, &TStandardEncriptingForm::StandardPasswordEnabled);
        form.PasswordEdit->setText(QStringLiteral("first"));
        form.ConfirmEdit->setText(QStringLiteral("frist"));
        // Yes to the warning clears both fields and returns focus to the password. The form emits
        // no enabled signal, writes no DAV.ini and leaves the result Rejected.
        prompter.answers = { core::Yes };
        form.ApplyButton->click();
        QCOMPARE(prompter.asked,
            QStringList { QStringLiteral("The password has not been confirmed.\n\rEnter a new password?") });
        QCOMPARE(prompter.kinds.front(), core::PromptKind::Warning);
        QCOMPARE(form.PasswordEdit->text(), QString());
        QCOMPARE(form.ConfirmEdit->text(), QString());
        QCOMPARE(form.focusWidget(), form.PasswordEdit);
        QCOMPARE(enabled.count(), 0);
        QVERIFY(!QFileInfo::exists(Dav()));
        QCOMPARE(form.result(), int(QDialog::Rejected));

        form.PasswordEdit->setText(QStringLiteral("first"));
        form.ConfirmEdit->setText(QStringLiteral("frist"));
        // No keeps the unconfirmed entry and goes on as Apply would: one enabled signal and an
        // Accepted result.
        prompter.answers = { core::No };
        form.ApplyButton->click();
        QCOMPARE(prompter.asked.size(), 2);
        QCOMPARE(form.PasswordEdit->text(), QStringLiteral("first"));
        QCOMPARE(enabled.count(), 1);
        QCOMPARE(form.result(), int(QDialog::Accepted));
    }

    void ApplyStoresThePairAndCancelTakesItBack()
    {
        TStandardEncriptingForm form(nullptr, Dav());
        QSignalSpy enabled(&form, &TStandardEncriptingForm::StandardPasswordEnabled);
        Choose(form.CipherList, 12);
        Choose(form.HashList, 6);
        // The click is queued so it happens inside Execute's event loop. Applying writes the pair
        // as CRLF-separated lines and emits the enabled signal once.
        QTimer::singleShot(0, form.ApplyButton, &QPushButton::click);
        QVERIFY(form.Execute());
        QCOMPARE(Read(Dav()), QByteArray("[MECHANISM]\r\nSCN=12\r\nSHN=6\r\n"));
        QCOMPARE(enabled.count(), 1);

        Choose(form.CipherList, 1);
        Choose(form.HashList, 9);
        // Cancel brings both lists back to 12 and 6 and the cipher back to id 6. It leaves the
        // file untouched and emits no second signal.
        QTimer::singleShot(0, form.CancelButton, &QPushButton::click);
        QVERIFY(!form.Execute());
        QCOMPARE(form.CipherList->currentIndex(), 12);
        QCOMPARE(form.HashList->currentIndex(), 6);
        QCOMPARE(form.Settings().Cipher()->GetId(), 6);
        QCOMPARE(Read(Dav()), QByteArray("[MECHANISM]\r\nSCN=12\r\nSHN=6\r\n"));
        QCOMPARE(enabled.count(), 1);
        QVERIFY(prompter.asked.isEmpty());
    }

    void TheTestBenchEncryptsDecryptsAndReports()
    {
        TStandardEncriptingForm form(nullptr, Dav());
        const QByteArray plain(5000, 'v');
        Write(Path(QStringLiteral("plain.txt")), plain);
        form.SetFileManager(fileManager.get());
        // Each answer is queued just before the action that shows the dialog, so the first answers
        // the source pick (purpose 10) and the second the target pick (11).
        AnswerFileManager(dir->path(), QStringLiteral("plain.txt"));
        form.SelectSourceFileAction->trigger();
        AnswerFileManager(dir->path(), QStringLiteral("sealed.bin"));
        form.SelectTargetFileAction->trigger();
        QCOMPARE(shownPurposes, (QList<int> { 10, 11 }));
        QCOMPARE(form.SourceFileEdit->text(), Path(QStringLiteral("plain.txt")));
        QCOMPARE(form.TargetFileEdit->text(), Path(QStringLiteral("sealed.bin")));
        // With both files set, the status picture moves from NotReady to Waiting.
        QCOMPARE(form.CurrentStatusPicture(), Picture::Waiting);
        form.PasswordEdit->setText(QStringLiteral("bench"));
        form.ConfirmEdit->setText(QStringLiteral("bench"));

        form.EncryptFileButton->click();
        QCOMPARE(prompter.asked, QStringList { QStringLiteral("The file is successfully encrypted.") });
        QCOMPARE(prompter.kinds.back(), core::PromptKind::Information);
        QCOMPARE(form.StatusLabel->text(), QStringLiteral("OK"));
        QCOMPARE(form.CurrentStatusPicture(), Picture::Ready);
        // The report has seven lines: execution time, blank, source size and hash, blank, target
        // size and hash.
        QStringList lines = form.ResultMemo->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 7);
        QVERIFY2(QRegularExpression(QStringLiteral("^Execution time:\t\t\\d\\d:\\d\\d:\\d\\d\\.\\d{3} ms$"))
                     .match(lines[0])
                     .hasMatch(),
            qPrintable(lines[0]));
        QCOMPARE(lines[1], QString());
        QCOMPARE(lines[2], QStringLiteral("Source file size:\t\t5000 Bytes"));
        QCOMPARE(lines[3],
            QStringLiteral("Source file hash:\t\t") + form.GetFileHash(Path(QStringLiteral("plain.txt"))));
        QCOMPARE(lines[4], QString());
        // The 5000-byte source grows to 5024 bytes once encrypted.
        QCOMPARE(lines[5], QStringLiteral("Target file size:\t\t5024 Bytes"));
        QCOMPARE(lines[6],
            QStringLiteral("Target file hash:\t\t") + form.GetFileHash(Path(QStringLiteral("sealed.bin"))));
        // Hashes are 64 characters long, and GetFileHash must give the same text the report shows.
        QCOMPARE(form.GetFileHash(Path(QStringLiteral("sealed.bin"))).size(), 64);

        form.SourceFileEdit->setText(Path(QStringLiteral("sealed.bin")));
        form.TargetFileEdit->setText(Path(QStringLiteral("opened.txt")));
        form.DecryptFileButton->click();
        QCOMPARE(prompter.asked.back(), QStringLiteral("The file is successfully decrypted."));
        QCOMPARE(Read(Path(QStringLiteral("opened.txt"))), plain);
        lines = form.ResultMemo->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 14);
        QCOMPARE(lines[9], QStringLiteral("Source file size:\t\t5024 Bytes"));
        QCOMPARE(lines[12], QStringLiteral("Target file size:\t\t5000 Bytes"));

        // The same run again asks before it overwrites; No runs nothing.
        prompter.answers = { core::No };
        // opened.txt now exists, so the run first asks for confirmation. No leaves the memo at 14
        // lines.
        form.DecryptFileButton->click();
        QCOMPARE(prompter.asked.back(), QStringLiteral("Output file already exists. Overwrite?"));
        QCOMPARE(prompter.kinds.back(), core::PromptKind::Confirmation);
        QCOMPARE(form.ResultMemo->toPlainText().split(QLatin1Char('\n')).size(), 14);

        // What the window writes, the routines of the process pipeline read.
        form.Settings().SetCipherIndex(0);
        // The pair is set back to index 0, which the bench used. The core DecryptStandardFile must
        // then open the bench's output with the same password.
        form.Settings().SetHashIndex(0);
        QVERIFY(
            core::DecryptStandardFile(Path(QStringLiteral("sealed.bin")), Path(QStringLiteral("again.txt")),
                *form.Settings().Cipher(), *form.Settings().Hash(), QStringLiteral("bench"))
                .ok);
        QCOMPARE(Read(Path(QStringLiteral("again.txt"))), plain);

        if (vantry::test::ScreenshotsWanted()) {
            form.resize(980, 520);
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            vantry::test::SaveScreenshot(form, QStringLiteral("standard_encripting.png"));
        }

        // New test clears both paths and the report and returns the picture to NotReady.
        form.NewTestButton->click();
        QCOMPARE(form.SourceFileEdit->text(), QString());
        QCOMPARE(form.TargetFileEdit->text(), QString());
        QCOMPARE(form.ResultMemo->toPlainText(), QString());
        QCOMPARE(form.CurrentStatusPicture(), Picture::NotReady);
    }

    void SelectingFilesGoesThroughTheFileManager()
    {
        TStandardEncriptingForm form(nullptr, Dav());
        form.SetFileManager(fileManager.get());
        // A subfolder is used so the returned source path shows that the dialog's folder is taken,
        // not the temporary root.
        const QString sub = Path(QStringLiteral("sub"));
        QVERIFY(QDir().mkpath(sub));

        AnswerFileManager(sub, QStringLiteral("in.txt"));
        form.SelectSourceFileAction->trigger();
        QCOMPARE(form.SourceFileEdit->text(), sub + QStringLiteral("/in.txt"));
        QCOMPARE(form.SourceFile, sub + QStringLiteral("/in.txt"));
        // A source alone leaves the picture at NotReady. Only when a target is also set does it
        // become Waiting.
        QCOMPARE(form.CurrentStatusPicture(), Picture::NotReady);

        AnswerFileManager(dir->path(), QStringLiteral("out.bin"));
        form.SelectTargetFileAction->trigger();
        QCOMPARE(form.TargetFileEdit->text(), Path(QStringLiteral("out.bin")));
        QCOMPARE(form.TargetFile, Path(QStringLiteral("out.bin")));
        QCOMPARE(form.CurrentStatusPicture(), Picture::Waiting);

        // The dialog is set up for each purpose: source 10, target 11.
        QCOMPARE(shownPurposes, (QList<int> { 10, 11 }));
        // The captions are compared as the dialog shows them: purpose 10 first, then 11.
        QCOMPARE(
            shownCaptions, (QStringList { QStringLiteral("Load target file"), QStringLiteral("Load file") }));

        // Cancel changes nothing.
        CancelFileManager();
        form.SelectSourceFileAction->trigger();
        CancelFileManager();
        form.SelectTargetFileAction->trigger();
        // Cancelled dialogs still record their purposes, but both paths keep their earlier values
        // and no prompt is raised.
        QCOMPARE(shownPurposes, (QList<int> { 10, 11, 10, 11 }));
        QCOMPARE(form.SourceFileEdit->text(), sub + QStringLiteral("/in.txt"));
        QCOMPARE(form.TargetFileEdit->text(), Path(QStringLiteral("out.bin")));
        QCOMPARE(form.TargetFile, Path(QStringLiteral("out.bin")));
        QVERIFY(prompter.asked.isEmpty());
    }

    void TheTestBenchAsksBeforeItRuns_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("password");
        // Answers are stored as int and cast back to PromptButton in the test.
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("asked");
        const QString noPassword = QStringLiteral("No password entered.\n\r");
        // Checks run in order: source, then target, then the password. A missing path raises a
        // single message and runs nothing.
        QTest::newRow("no source") << QString() << QStringLiteral("t") << QStringLiteral("pw")
                                   << QList<int> {}
                                   << QStringList { QStringLiteral("No source file entered.") };
        QTest::newRow("no target") << QStringLiteral("plain") << QString() << QStringLiteral("pw")
                                   << QList<int> {}
                                   << QStringList { QStringLiteral("No target file entered.") };
        QTest::newRow("no password, stop")
            << QStringLiteral("plain") << QStringLiteral("t") << QString() << QList<int> { core::No }
            << QStringList { noPassword + QStringLiteral("Continue?") };
        // Yes to the first password question leads to a second one, and No there stops the run.
        QTest::newRow("no password, go on, then stop")
            << QStringLiteral("plain") << QStringLiteral("t") << QString()
            << QList<int> { core::Yes, core::No }
            << QStringList { noPassword + QStringLiteral("Continue?"),
                   noPassword + QStringLiteral("Continue the process?") };
    }

    void TheTestBenchAsksBeforeItRuns()
    {
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(QString, password);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, asked);
        Write(Path(QStringLiteral("plain")), "data");
        TStandardEncriptingForm form(nullptr, Dav());
        form.SourceFileEdit->setText(source.isEmpty() ? QString() : Path(source));
        form.TargetFileEdit->setText(target.isEmpty() ? QString() : Path(target));
        form.PasswordEdit->setText(password);
        form.ConfirmEdit->setText(password);
        // Queued in row order, so the first answer meets the first question.
        for (const int answer : answers)
            prompter.answers.push_back(static_cast<core::PromptButton>(answer));
        form.EncryptFileButton->click();
        QCOMPARE(prompter.asked, asked);
        // Every row stops before the run: no report is written and no target file is created.
        QCOMPARE(form.ResultMemo->toPlainText(), QString());
        QVERIFY(!QFileInfo::exists(Path(QStringLiteral("t"))));
    }

    void AFailedRunSaysSoAndWhy()
    {
        TStandardEncriptingForm form(nullptr, Dav());
        const QString missing = Path(QStringLiteral("missing.txt"));
        // A source that does not exist makes the run fail after the checks pass.
        form.SourceFileEdit->setText(missing);
        form.TargetFileEdit->setText(Path(QStringLiteral("t")));
        form.PasswordEdit->setText(QStringLiteral("pw"));
        form.ConfirmEdit->setText(QStringLiteral("pw"));
        form.EncryptFileButton->click();
        QCOMPARE(
            prompter.asked, QStringList { QStringLiteral("An error occurred while processing the file.") });
        QCOMPARE(prompter.kinds.back(), core::PromptKind::Error);
        QCOMPARE(form.StatusLabel->text(), QStringLiteral("Error"));
        QCOMPARE(form.CurrentStatusPicture(), Picture::NotReady);
        const QStringList lines = form.ResultMemo->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 8);
        QCOMPARE(lines[2], QStringLiteral("Source file size:\t\t-1 Bytes"));
        QCOMPARE(lines[5], QStringLiteral("Target file size:\t\t-1 Bytes"));
        QVERIFY2(lines[7].startsWith(QStringLiteral("Error:")) && lines[7].contains(missing),
            qPrintable(lines[7]));
    }

private:
    // Answers the file manager dialog, once it shows, as a user would: a folder and
    // a name with OK, or Cancel. Notes the purpose and caption it was shown with.
    void AnswerFileManager(const QString& folder, const QString& name, bool ok = true)
    {
        // The timer re-arms itself with the same arguments until the dialog is visible, because
        // the action shows it only after this event is queued. Only then are the purpose and
        // caption recorded.
        QTimer::singleShot(0, fileManager.get(), [this, folder, name, ok] {
            if (!fileManager->isVisible())
                return AnswerFileManager(folder, name, ok);
            shownPurposes << fileManager->Model().FunctionIndex;
            shownCaptions << fileManager->windowTitle();
            if (!ok)
                return fileManager->reject();
            // On OK the dialog is moved to the folder, the name is set in its model and the dialog
            // is accepted, so the form reads folder and name together.
            fileManager->GoToFolder(folder);
            fileManager->Model().SetFileNameEdit(name);
            fileManager->accept();
        });
    }
    // The empty folder and name are never used, because ok is false.
    void CancelFileManager() { AnswerFileManager(QString(), QString(), false); }

    // The file is under Vantry/System in the temporary directory. Its folder is not created here,
    // so a fresh slot starts with no DAV.ini.
    QString Dav() const { return dir->filePath(QStringLiteral("Vantry/System/DAV.ini")); }
    QString Path(const QString& name) const { return dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> dir;
    core::ScriptedPrompter prompter;
    core::ProcessState state;
    // Built over the member state in init and destroyed in cleanup. Only the tests that pick files
    // hand it to the form.
    std::unique_ptr<gui::TLocalFile> fileManager;
    // Purposes and captions the file manager was shown with, in order, reset by init.
    QList<int> shownPurposes;
    QStringList shownCaptions;
};

QTEST_MAIN(StandardEncriptingFormTest)
#include "standard_encripting_form_test.moc"
