/*
 * GUI tests for the package window: filling the package by adding, dropping or searching;
 * encryption and decryption runs over it; stopping a run; saving and loading package lists;
 * building a zip archive; and deleting the package's files. init builds a fresh state, data store,
 * engine and set of windows for every test, and cleanup destroys them in reverse order. The
 * temporary home folder is shared by all tests. The scripted prompter records every question and
 * returns queued answers. The dialog helpers queue zero-delay timers before the action that opens
 * the dialog, and each timer reschedules itself until the dialog is visible, then answers it from
 * inside that action's wait.
 */
#include "gui/common/prompts.h"
#include "gui/common/shell_browser.h"
#include "gui/main/information_form.h"
#include "gui/main/main_menu_form.h"
#include "gui/packages/file_manager_form.h"
#include "gui/packages/package_form.h"
#include "gui/settings/digital_object_page.h"
#include "gui/settings/indicator_lamp.h"
#include "gui/settings/system_settings_form.h"
#include "gui/standard/standard_encripting_form.h"
#include "support/screenshots.h"

#include "core/engine/folder_targets.h"
#include "core/records/vantry_data.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>

using namespace vantry;

class PackageFormTest : public QObject {
    Q_OBJECT

private:
    // A single temporary home for the whole test object, so files written by earlier tests are
    // still there in later ones.
    QTemporaryDir home;
    // Held in unique_ptrs so that init can rebuild everything per test and cleanup can destroy it
    // in a fixed order.
    std::unique_ptr<core::ProcessState> state;
    std::unique_ptr<core::TVantryData> data;
    std::unique_ptr<core::ProcessEngine> engine;
    std::unique_ptr<gui::TLocalFile> fileManager;
    std::unique_ptr<gui::TSystemSettingsForm> settings;
    std::unique_ptr<gui::TStandardEncriptingForm> standard;
    std::unique_ptr<gui::TInformationForm> information;
    std::unique_ptr<gui::TMainMenuForm> main;
    std::unique_ptr<gui::TPackageForm> form;
    // asked collects every question text in order; answers queues the replies to give.
    core::ScriptedPrompter prompter;
    QString docs;

    // Creates any missing parent folders and writes the given bytes; it returns the path even if
    // the write failed.
    QString Write(const QString& relative, const QByteArray& bytes)
    {
        const QString path = docs + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }
    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        // A file that cannot be read gives a marker value, so a comparison fails with something
        // visible instead of matching empty content.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // The package is the FilesDataSet table of the data store; every added file is one row.
    int PackageRows() const { return data->RowCount(core::RecordTable::FilesDataSet); }
    // Returns the FileName column in stored row order.
    QStringList PackageNames() const
    {
        QStringList names;
        for (const QVariantList& row :
            data->Rows(core::RecordTable::FilesDataSet, { QStringLiteral("FileName") }))
            names << row.value(0).toString();
        return names;
    }

    // Selects an item of a folder in the window's list, as a click would.
    void SelectInFolder(const QString& folder, const QString& name)
    {
        // The list fills asynchronously after ShowFolder, so each poll retries the selection, for
        // up to 5 seconds.
        form->ShowFolder(folder);
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                form->SelectItem(name);
                return form->SelectedFile == name;
            }(),
            5000);
    }

    // Answers the file manager dialog, once it shows, with a folder and a name.
    void AnswerFileManager(const QString& folder, const QString& name)
    {
        // The file manager is the timer's context object. Until the dialog shows, the lambda
        // queues a new timer; once visible, it navigates, types the name and accepts.
        QTimer::singleShot(0, fileManager.get(), [this, folder, name] {
            if (!fileManager->isVisible())
                return AnswerFileManager(folder, name);
            fileManager->GoToFolder(folder);
            fileManager->Model().SetFileNameEdit(name);
            fileManager->accept();
        });
    }
    void CancelFileManager()
    {
        // Rejects the dialog once it is visible, the same way AnswerFileManager accepts it.
        QTimer::singleShot(0, fileManager.get(), [this] {
            if (!fileManager->isVisible())
                return CancelFileManager();
            fileManager->reject();
        });
    }

    void CloseResultWindowWhenShown()
    {
        // The result window appears only at the end of a run, so this keeps polling until it is
        // visible and then accepts it.
        QTimer::singleShot(0, information.get(), [this] {
            if (information->isVisible())
                information->accept();
            else
                CloseResultWindowWhenShown();
        });
    }

    // Ready, a password, Start, and the run's end.
    void Run(bool encrypt, const QString& password = QStringLiteral("pw"))
    {
        // The password method is set before Ready, which arms the run for the current method.
        state->ProcessMethod = core::kPasswordMethod;
        encrypt ? form->EncriptReadyActionExecute() : form->DecryptReadyActionExecute();
        form->PasswordEdit->setText(password);
        // Queued before Start, because the result window shows while the run ends.
        CloseResultWindowWhenShown();
        form->StartProcessActionExecute();
        // WaitForIdle waits for the engine's work; QTRY then lets the window handle the end of the
        // run through the event loop.
        engine->WaitForIdle();
        QTRY_VERIFY(!form->RunActive());
    }

    // Looks for the program on the executable search path.
    static bool Have(const char* program)
    {
        return !QStandardPaths::findExecutable(QString::fromUtf8(program)).isEmpty();
    }

private slots:
    void initTestCase() { vantry::test::PrepareScreenshots(); }

    void init()
    {
        // Set again for each test, but it always points to the same shared temporary folder.
        qputenv("HOME", home.path().toUtf8());
        docs = home.path() + QStringLiteral("/Documents");
        QDir().mkpath(docs);
        gui::SetPrompter(&prompter);
        // The prompter is a member kept across tests, so questions and answers left from a
        // previous test are cleared.
        prompter.asked.clear();
        prompter.answers.clear();
        state = std::make_unique<core::ProcessState>();
        data = std::make_unique<core::TVantryData>();
        engine = std::make_unique<core::ProcessEngine>(*state);
        fileManager = std::make_unique<gui::TLocalFile>(nullptr, nullptr, *state);
        settings = std::make_unique<gui::TSystemSettingsForm>(nullptr, fileManager.get(), *state, docs);
        standard = std::make_unique<gui::TStandardEncriptingForm>(
            nullptr, docs + QStringLiteral("/Vantry/System/DAV.ini"));
        information = std::make_unique<gui::TInformationForm>();
        // Both windows receive references to the same objects, so whatever one window changes, the
        // other sees.
        const gui::MainWindowParts parts { *state, *data, *engine, *settings, *standard, *fileManager,
            *information };
        // The main window does the end handling of every file; the package window shows its run.
        main = std::make_unique<gui::TMainMenuForm>(parts);
        // The main window is never shown; FirstShow alone prepares it to handle the ends of runs.
        main->FirstShow();
        form = std::make_unique<gui::TPackageForm>(parts);
        form->show();
        // Key clicks and drops in later steps need a window that is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    void cleanup()
    {
        // The windows hold references to the other parts, so they are destroyed first and the
        // state last.
        form.reset();
        main.reset();
        information.reset();
        standard.reset();
        settings.reset();
        fileManager.reset();
        engine.reset();
        data.reset();
        state.reset();
        gui::SetPrompter(nullptr);
    }

    void openingChoosesTheStandardCipherAndAPackageFolder()
    {
        // Hiding and then showing again runs the window's show handling with the changed state.
        // That handling picks the standard cipher and creates a package folder below docs.
        form->hide();
        state->ProcessMethod = core::kKeyFileMethod;
        state->PackageFolder.clear();
        form->show();
        QCOMPARE(state->ProcessMethod, std::uint16_t(core::kStandardCipherMethod));
        QCOMPARE(state->PackageFolder, docs + QStringLiteral("/Vantry/Package/"));
        QVERIFY(QFileInfo(state->PackageFolder).isDir());
        QCOMPARE(form->windowTitle(), QStringLiteral("Vantry - Package"));
        // Start and mail stay disabled until Ready arms a run.
        QVERIFY(!form->StartButton->isEnabled());
        QVERIFY(!form->MailAction->isEnabled());
        // Start without Ready does nothing.
        Write(QStringLiteral("w/a.txt"), "a");
        form->AddToPackage(docs + QStringLiteral("/w/a.txt"));
        // Without Ready, Start starts no folder run and asks nothing.
        form->StartProcessActionExecute();
        QVERIFY(!engine->IsFolderRunActive());
        QVERIFY(prompter.asked.isEmpty());
    }

    void foldersKeepTheirPlaceBelowTheShownFolderAndFilesLandSideBySide()
    {
        const QByteArray deep = "deep file bytes";
        const QByteArray single = "single file bytes";
        Write(QStringLiteral("D/A/B/f.txt"), deep);
        Write(QStringLiteral("D/A/top.txt"), "top");
        Write(QStringLiteral("D/single.txt"), single);
        // "+" on a folder adds every file below it; Alt+click on a file adds that file.
        SelectInFolder(docs + QStringLiteral("/D"), QStringLiteral("A"));
        // Plus on folder A adds every file below it, B/f.txt and top.txt, so the package has 2
        // rows.
        QTest::keyClick(form->Browser->CurrentListView(), Qt::Key_Plus);
        QCOMPARE(PackageRows(), 2);
        // The double separator is cleaned before the name is stored.
        form->AddToPackage(docs + QStringLiteral("/D//single.txt"));
        QCOMPARE(PackageRows(), 3);
        QCOMPARE(PackageNames().last(), docs + QStringLiteral("/D/single.txt"));

        // The shown folder D/A is the base. Files below it keep their relative path (B/f.txt),
        // while single.txt, outside it, lands directly in the encrypted folder.
        form->ShowFolder(docs + QStringLiteral("/D/A"));
        Run(true);
        // The encrypted copy has the same size as the plain file.
        QCOMPARE(Read(state->EncryptedFolder + QStringLiteral("single.txt")).size(), single.size());
        QVERIFY(QFileInfo::exists(state->EncryptedFolder + QStringLiteral("B/f.txt")));
        QVERIFY(QFileInfo::exists(state->EncryptedFolder + QStringLiteral("top.txt")));
        QVERIFY(form->DebugMemo->toPlainText().contains(
            QStringLiteral("Create new folder ") + state->EncryptedFolder + QStringLiteral("B/")));
        QCOMPARE(form->ProcessStatusLabel->text(), QStringLiteral("Encryption is complete"));
        QCOMPARE(information->ResultLabel->text(), QStringLiteral("The selected files were encrypted."));
        // After the run the package remains, the password is cleared, the folder run is over and
        // the window shows the encrypted folder.
        QCOMPARE(PackageRows(), 3); // the package stays
        QVERIFY(form->PasswordEdit->text().isEmpty());
        QVERIFY(!state->FolderRun);
        QCOMPARE(form->ShownFolder() + QLatin1Char('/'), state->EncryptedFolder);

        // The encrypted files, packaged and decrypted, give the bytes back.
        form->CreatePackageActionExecute();
        QCOMPARE(PackageRows(), 0);
        form->AddToPackage(state->EncryptedFolder + QStringLiteral("single.txt"));
        form->AddToPackage(state->EncryptedFolder + QStringLiteral("B"));
        form->ShowFolder(state->EncryptedFolder);
        // With this option ticked, the package is empty after the run.
        form->DeleteThenProcessComplete->setChecked(true);
        Run(false);
        QCOMPARE(Read(state->DecryptedFolder + QStringLiteral("single.txt")), single);
        QCOMPARE(Read(state->DecryptedFolder + QStringLiteral("B/f.txt")), deep);
        QCOMPARE(PackageRows(), 0);
        QCOMPARE(information->ResultLabel->text(), QStringLiteral("Selected files are ready for use."));
    }

    void anEntryWhoseFileIsGoneIsSkippedAndReported()
    {
        const QString a = Write(QStringLiteral("p/a.txt"), "a");
        const QString gone = Write(QStringLiteral("p/gone.txt"), "g");
        const QString c = Write(QStringLiteral("p/c.txt"), "c");
        for (const QString& path : { a, gone, c })
            form->AddToPackage(path);
        // The file is removed after it was added, so the package lists an entry that is missing.
        QFile::remove(gone);
        Run(true);
        QVERIFY(QFileInfo::exists(state->EncryptedFolder + QStringLiteral("a.txt")));
        QVERIFY(QFileInfo::exists(state->EncryptedFolder + QStringLiteral("c.txt")));
        // One question reports the result, the count 1 of 3, and the missing path.
        QCOMPARE(prompter.asked.size(), 1);
        QVERIFY(prompter.asked.last().startsWith(
            QStringLiteral("The selected files were encrypted.\n\r1 of 3 files could not be processed.")));
        QVERIFY(prompter.asked.last().contains(gone));
    }

    void oneEntryNeverMovesTheProgressBar()
    {
        // A single entry of 300000 bytes: the bar may only ever report 0.
        form->AddToPackage(Write(QStringLiteral("one.txt"), QByteArray(300000, 'x')));
        QList<int> shown;
        connect(form->CryptoProgressBar, &QProgressBar::valueChanged, this, [&](int v) { shown << v; });
        Run(true);
        for (int v : shown)
            QCOMPARE(v, 0);
        QVERIFY(QFileInfo::exists(state->EncryptedFolder + QStringLiteral("one.txt")));
    }

    void escStopsTheRunAfterTheFileInHandAndStartRunsItAgain()
    {
        // Forty files of 1 MiB each make the run last long enough for Esc to arrive in the middle
        // of it.
        for (int i = 0; i < 40; ++i)
            form->AddToPackage(Write(
                QStringLiteral("many/f%1.txt").arg(i, 2, 10, QLatin1Char('0')), QByteArray(1 << 20, 'b')));
        state->ProcessMethod = core::kPasswordMethod;
        form->EncriptReadyActionExecute();
        form->PasswordEdit->setText(QStringLiteral("pw"));
        form->StartProcessActionExecute();
        // Esc arrives while the first files are in hand.
        QTest::keyClick(form.get(), Qt::Key_Escape);
        engine->WaitForIdle();
        QTRY_VERIFY(!form->RunActive());
        QVERIFY(form->isVisible()); // Esc stops; it does not close the window
        QCOMPARE(prompter.asked.size(), 1);
        QVERIFY(prompter.asked.last().startsWith(QStringLiteral("The process was discontinued.")));
        const auto runFiles = [this] {
            return QDir(state->EncryptedFolder).entryList({ QStringLiteral("f??.txt") }, QDir::Files).size();
        };
        // Fewer than 40 files means the run stopped before the end.
        const int done = int(runFiles());
        QVERIFY2(done < 40, qPrintable(QString::number(done)));

        // The run clears the password, so it is typed again. The second Start runs the whole
        // package, and all 40 files are there at the end.
        form->PasswordEdit->setText(QStringLiteral("pw"));
        CloseResultWindowWhenShown();
        form->StartProcessActionExecute();
        engine->WaitForIdle();
        QTRY_VERIFY(!form->RunActive());
        QCOMPARE(runFiles(), 40);
    }

    void exitDuringARunLeavesTheWindowAndStopsTheRun()
    {
        for (int i = 0; i < 40; ++i)
            form->AddToPackage(Write(
                QStringLiteral("exit/x%1.txt").arg(i, 2, 10, QLatin1Char('0')), QByteArray(1 << 20, 'e')));
        state->ProcessMethod = core::kPasswordMethod;
        form->EncriptReadyActionExecute();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // Focus puts the key click into the password field.
        form->PasswordEdit->setFocus();
        form->PasswordEdit->setText(QStringLiteral("pw"));
        form->StartProcessActionExecute();
        // Ctrl+X in the masked password field is Exit, not a cut; it comes while
        // the first files are in hand.
        QTest::keyClick(form->PasswordEdit, Qt::Key_X, Qt::ControlModifier);
        engine->WaitForIdle();
        QTRY_VERIFY(!form->RunActive());
        // Exit hides the window with an Accepted result.
        QVERIFY(!form->isVisible());
        QCOMPARE(form->result(), int(QDialog::Accepted));
        QVERIFY(prompter.asked.last().startsWith(QStringLiteral("The process was discontinued.")));
        const QStringList done
            = QDir(state->EncryptedFolder).entryList({ QStringLiteral("x??.txt") }, QDir::Files);
        QVERIFY2(done.size() < 40, qPrintable(QString::number(done.size())));
        // Every file that was written has its full size: the run stops after the file in hand, not
        // in the middle of it.
        for (const QString& name : done)
            QCOMPARE(QFileInfo(state->EncryptedFolder + name).size(), qint64(1 << 20));
    }

    void theControlStringIsThePasswordOfEveryFile()
    {
        const QByteArray plain = "guarded by the control string";
        form->AddToPackage(Write(QStringLiteral("c/a.txt"), plain));
        // These two clicks give the control string a value, which is checked to be non-empty next.
        settings->DigitalObject->UpButton(QStringLiteral("Xr"))->click();
        settings->DigitalObject->UpButton(QStringLiteral("Yr"))->click();
        const QString secret = settings->Settings().ControlStringEdit();
        QVERIFY(!secret.isEmpty());
        settings->Settings().SetUseControlString(true);
        // With the control string in use, an empty password field asks nothing and the control
        // string is used as the password.
        Run(true, QString()); // an empty field asks nothing: the control string is the password
        QVERIFY(prompter.asked.isEmpty());
        // Turned off so that decryption uses the typed secret instead.
        settings->Settings().SetUseControlString(false);
        form->CreatePackageActionExecute();
        form->AddToPackage(state->EncryptedFolder + QStringLiteral("a.txt"));
        Run(false, secret);
        QCOMPARE(Read(state->DecryptedFolder + QStringLiteral("a.txt")), plain);
    }

    void anEmptyPasswordIsAskedAboutForEveryKind()
    {
        form->AddToPackage(Write(QStringLiteral("k/a.txt"), "a"));
        // Even with the key-file method, an empty password causes a question.
        state->ProcessMethod = core::kKeyFileMethod;
        form->EncriptReadyActionExecute();
        // Answering Cancel leaves no run started.
        prompter.answers = { core::Cancel };
        form->StartProcessActionExecute();
        QCOMPARE(prompter.asked, QStringList { QStringLiteral("No password entered.\n\rContinue?") });
        QVERIFY(!engine->IsFolderRunActive());
    }

    void savedPackagesFollowTheNameRulesAndLoadBack()
    {
        form->AddToPackage(Write(QStringLiteral("s/a.txt"), "a"));
        form->AddToPackage(Write(QStringLiteral("s/b.txt"), "b"));
        const QStringList names = PackageNames();
        const QString folder = docs + QStringLiteral("/lists");
        QDir().mkpath(folder);
        // typed is the name given in the dialog; written is the file expected on disk.
        struct Case {
            QString typed;
            QString written;
        };
        // A missing extension gets .flp, .flp is kept as is, the upper-case .FLP is not recognized
        // and gets .flp appended, and an empty name becomes Result.flp.
        for (const Case& c : { Case { QStringLiteral("x"), QStringLiteral("x.flp") },
                 Case { QStringLiteral("y.flp"), QStringLiteral("y.flp") },
                 Case { QStringLiteral("z.FLP"), QStringLiteral("z.FLP.flp") },
                 Case { QString(), QStringLiteral("Result.flp") } }) {
            AnswerFileManager(folder, c.typed);
            form->SavePackageActionExecute();
            QVERIFY2(QFileInfo::exists(folder + QLatin1Char('/') + c.written), qPrintable(c.written));
        }
        form->CreatePackageActionExecute();
        // Loading x.flp gives back the same names in the same order.
        AnswerFileManager(folder, QStringLiteral("x.flp"));
        form->LoadPackageActionExecute();
        QCOMPARE(PackageNames(), names);

        // A damaged package keeps what the package had.
        QFile damaged(folder + QStringLiteral("/bad.flp"));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("not a package at all");
        damaged.close();
        AnswerFileManager(folder, QStringLiteral("bad.flp"));
        form->LoadPackageActionExecute();
        // A damaged file produces a system error message and leaves the package unchanged.
        QCOMPARE(prompter.asked.last(), QStringLiteral("A system error occurred."));
        QCOMPARE(PackageNames(), names);
        // No name given: told so, nothing loaded.
        AnswerFileManager(folder, QString());
        form->LoadPackageActionExecute();
        QCOMPARE(prompter.asked.last(), QStringLiteral("No file selected."));
        // A cancelled dialog writes nothing.
        const int files = QDir(folder).entryList(QDir::Files).size();
        CancelFileManager();
        form->SavePackageActionExecute();
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), files);
    }

    void theArchiveHoldsTheEncryptedFilesAndAsksBeforeReplacing()
    {
        // The archive is checked with the external unzip tool, so the test is skipped without it.
        if (!Have("unzip"))
            QSKIP("unzip is not installed");
        // The files are written straight into the encrypted folder, which is what the archive is
        // built from.
        const QString enc = state->EncryptedFolder;
        QDir().mkpath(enc + QStringLiteral("sub folder"));
        // Names with a space, a subfolder and non-ASCII letters check that names survive the round
        // trip through the zip.
        const std::pair<QString, QByteArray> files[]
            = { { QStringLiteral("a file.bin"), QByteArray(70000, 'a') },
                  { QStringLiteral("sub folder/\u00e4\u00f6\u00fc \u0416.txt"), "letters" },
                  { QStringLiteral("z.txt"), "z" } };
        for (const auto& [name, bytes] : files) {
            QFile file(enc + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        const QString out = docs + QStringLiteral("/out");
        QDir().mkpath(out);
        // The name pack gets .zip added; afterwards the window shows the output folder.
        AnswerFileManager(out, QStringLiteral("pack"));
        form->CreateArchiveActionExecute();
        const QString archive = out + QStringLiteral("/pack.zip");
        QVERIFY(QFileInfo::exists(archive));
        QCOMPARE(form->ShownFolder(), out);
        QProcess unzip;
        // -t checks the archive's integrity; an exit code of 0 means it is sound.
        unzip.start(QStringLiteral("unzip"), { QStringLiteral("-t"), QStringLiteral("-q"), archive });
        QVERIFY(unzip.waitForFinished());
        QCOMPARE(unzip.exitCode(), 0);
        const QString extracted = docs + QStringLiteral("/extracted");
        QDir().mkpath(extracted);
        unzip.start(
            QStringLiteral("unzip"), { QStringLiteral("-q"), archive, QStringLiteral("-d"), extracted });
        QVERIFY(unzip.waitForFinished());
        QCOMPARE(unzip.exitCode(), 0);
        for (const auto& [name, bytes] : files)
            QCOMPARE(Read(extracted + QLatin1Char('/') + name), bytes);

        // The same name again: Abort keeps the earlier archive as it was.
        const QByteArray before = Read(archive);
        // Removing z.txt makes a rebuilt archive differ from the first one.
        QFile::remove(enc + QStringLiteral("z.txt"));
        // Abort leaves the earlier archive unchanged; Yes then replaces it.
        prompter.answers = { core::Abort };
        AnswerFileManager(out, QStringLiteral("pack.zip"));
        form->CreateArchiveActionExecute();
        QCOMPARE(prompter.asked.last(),
            QStringLiteral("There is an archive with the name given.\n\rDo you want to delete it?"));
        QCOMPARE(Read(archive), before);
        prompter.answers = { core::Yes };
        AnswerFileManager(out, QStringLiteral("pack.zip"));
        form->CreateArchiveActionExecute();
        QVERIFY(Read(archive) != before);
        // An upper-case extension is not ours: ".zip" is appended.
        AnswerFileManager(out, QStringLiteral("Upper.ZIP"));
        form->CreateArchiveActionExecute();
        QVERIFY(QFileInfo::exists(out + QStringLiteral("/Upper.ZIP.zip")));
    }

    void deletingThePackageWipesOnlyItsFilesAndNamesWhatStays()
    {
        const QString a = Write(QStringLiteral("del/a.txt"), "a");
        const QString b = Write(QStringLiteral("del/b.txt"), "b");
        const QString other = Write(QStringLiteral("del/other.txt"), "not in the package");
        const QString folder = docs + QStringLiteral("/del/inner");
        QDir().mkpath(folder);
        Write(QStringLiteral("del/inner/keep.txt"), "keep");
        form->AddToPackage(a);
        form->AddToPackage(b);
        // A search can put a folder into the package; wiping never takes it.
        data->AddFileToDB({ folder, QString(), state->CurrentUserID });

        // Abort deletes nothing and keeps all 3 rows.
        prompter.answers = { core::Abort };
        form->DeleteSelectedActionExecute();
        QVERIFY(QFileInfo::exists(a));
        QCOMPARE(PackageRows(), 3);

        prompter.answers = { core::Yes };
        form->DeleteSelectedActionExecute();
        // This is the second question, because the first one was answered with Abort.
        QCOMPARE(prompter.asked.at(1),
            QStringLiteral("All files in package will be deleted.\n\rPlease confirm the action."));
        QVERIFY(!QFileInfo::exists(a));
        QVERIFY(!QFileInfo::exists(b));
        QCOMPARE(Read(other), QByteArray("not in the package"));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/keep.txt")));
        QCOMPARE(PackageRows(), 0);
        // The folder row is not deleted, and the last message names the folder.
        QVERIFY(prompter.asked.last().contains(folder));
        QVERIFY(!form->CryptoProgressBar->isVisible());
    }

    void aSearchWithCreateFileListFillsThePackageAndClearEmptiesIt()
    {
        Write(QStringLiteral("find/a.txt"), "a");
        Write(QStringLiteral("find/b.log"), "b");
        Write(QStringLiteral("find/sub.txt/inner.bin"), "inside a matching folder");
        form->ShowFolder(docs + QStringLiteral("/find"));
        // Opens the search panel that holds the pattern and the file list option.
        form->PrepareToSearchActionExecute();
        QVERIFY(form->SearchPanel->isVisible());
        form->SearchFileEdit->setText(QStringLiteral("*.txt"));
        // b.log is in the package before the search; the ticked search replaces it.
        form->AddToPackage(docs + QStringLiteral("/find/b.log"));
        form->CreateFileList->setChecked(true); // ticking searches at once, in place of the package
        // The results are the matching file, the folder named sub.txt and the file inside that
        // folder, even though it does not match. They are sorted because their order is not fixed.
        QStringList names = PackageNames();
        names.sort();
        QCOMPARE(names,
            QStringList({ docs + QStringLiteral("/find/a.txt"), docs + QStringLiteral("/find/sub.txt"),
                docs + QStringLiteral("/find/sub.txt/inner.bin") }));
        // Unticking the option empties the package again.
        form->CreateFileList->setChecked(false);
        QCOMPARE(PackageRows(), 0);

        form->EncriptReadyActionExecute();
        form->AddToPackage(docs + QStringLiteral("/find/a.txt"));
        // Clear empties the package and the log, resets the Ready label and lamp, and sets the
        // process kind to no process.
        form->ClearInformationActionExecute();
        QCOMPARE(PackageRows(), 0);
        QVERIFY(form->DebugMemo->toPlainText().isEmpty());
        QCOMPARE(form->ReadyLabel->text(), QStringLiteral("No process activated"));
        QVERIFY(!form->ModeIndicator->IsLit());
        QCOMPARE(state->ProcessKind, std::uint16_t(core::kNoProcess));
    }

    void filesAndFoldersDroppedOnTheWindowJoinThePackage()
    {
        const QString file = Write(QStringLiteral("drop/one.txt"), "1");
        Write(QStringLiteral("drop/inner/two.txt"), "2");
        QMimeData data;
        data.setUrls({ QUrl::fromLocalFile(file), QUrl::fromLocalFile(docs + QStringLiteral("/drop/inner")),
            QUrl(QStringLiteral("https://example.org/not-a-file")) });
        // A mix of a file, a folder and a web address; the drag is accepted.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &drop);
        // The file is added, the folder is expanded to the file inside it, and the web address is
        // ignored.
        QCOMPARE(PackageNames(), QStringList({ file, docs + QStringLiteral("/drop/inner/two.txt") }));

        // A drag of nothing local is refused.
        QMimeData remote;
        remote.setUrls({ QUrl(QStringLiteral("https://example.org/x")) });
        QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &remote, Qt::LeftButton, Qt::NoModifier);
        // Ignored first, so only the window itself could mark the event accepted.
        refused.ignore();
        QApplication::sendEvent(form.get(), &refused);
        QVERIFY(!refused.isAccepted());
    }

    void thePasswordIsMaskedUnlessPreviewed()
    {
        form->PasswordEdit->setText(QStringLiteral("secret"));
        QCOMPARE(form->PasswordEdit->echoMode(), QLineEdit::Password);
        // Preview shows the plain text; unticking it masks the field again.
        form->PreviewPassword->setChecked(true);
        QCOMPARE(form->PasswordEdit->displayText(), QStringLiteral("secret"));
        form->PreviewPassword->setChecked(false);
        QCOMPARE(form->PasswordEdit->echoMode(), QLineEdit::Password);
    }

    void aScreenshotDuringARunIsLegible()
    {
        for (int i = 0; i < 12; ++i)
            form->AddToPackage(Write(QStringLiteral("shot/file %1.txt").arg(i), QByteArray(200000, 'q')));
        form->ShowFolder(docs + QStringLiteral("/shot"));
        state->ProcessMethod = core::kPasswordMethod;
        form->EncriptReadyActionExecute();
        form->PasswordEdit->setText(QStringLiteral("pw"));
        bool taken = false;
        // The connection is kept in a shared_ptr so the lambda can disconnect itself and take the
        // screenshot only at the first start.
        auto shot = std::make_shared<QMetaObject::Connection>();
        *shot = connect(engine.get(), &core::ProcessEngine::ProcessStarted, this, [&, shot] {
            disconnect(*shot);
            taken = true;
            vantry::test::SaveScreenshot(*form, QStringLiteral("package_window_running.png"));
        });
        CloseResultWindowWhenShown();
        form->StartProcessActionExecute();
        engine->WaitForIdle();
        QTRY_VERIFY(!form->RunActive());
        // Proves that the start signal arrived during the run.
        QVERIFY(taken);
    }
};

QTEST_MAIN(PackageFormTest)
#include "package_form_test.moc"
