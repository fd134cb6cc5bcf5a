/*
 * Tests the main window TMainMenuForm end to end: encrypting and decrypting files and folders with
 * each method, how runs react to busy starts, Esc and Exit, folder history, deleting, the file
 * list, and the modal windows its commands open. init builds every part anew for each test under a
 * temporary HOME, in dependency order, and hands them to the form, which is built last; cleanup
 * destroys them in the reverse order. Modal windows block the call that opens them, so helpers arm
 * timers beforehand that poll for the window and answer or close it. Confirmations come from
 * answers queued on the ScriptedPrompter, and the texts it records are what the tests check.
 */
#include "gui/common/prompts.h"
#include "gui/mail/mail_form.h"
#include "gui/main/information_form.h"
#include "gui/main/main_menu_form.h"
#include "gui/packages/file_manager_form.h"
#include "gui/packages/package_form.h"
#include "gui/settings/indicator_lamp.h"
#include "gui/settings/system_settings_form.h"
#include "gui/standard/standard_encripting_form.h"
#include "support/screenshots.h"

#include "core/engine/hidden_files.h"
#include "core/records/vantry_data.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

using namespace vantry;

namespace {

// The result window is modal: close it as soon as it shows.
void CloseResultWindowWhenShown(gui::TInformationForm& information)
{
    // If the window is not up yet, another zero-delay timer is armed, so this keeps polling on
    // every event loop turn until the window appears, with no limit. Then it saves a screenshot
    // and accepts the window.
    QTimer::singleShot(0, &information, [&information] {
        if (information.isVisible()) {
            vantry::test::SaveScreenshot(information, QStringLiteral("result_window.png"));
            information.accept();
        } else
            CloseResultWindowWhenShown(information);
    });
}

// Closes the next modal window as soon as it shows and notes its title; the
// frameless mail account dialog is noted as "<gate>".
void CloseModalWhenShown(QString& shown, int triesLeft = 500)
{
    // Polls every 10 ms for up to 500 tries, about 5 s. If no modal window ever appears, it stops
    // and leaves `shown` empty. `shown` is captured by reference, so the caller's string must
    // outlive the polling.
    QTimer::singleShot(10, qApp, [&shown, triesLeft] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            if (triesLeft > 0)
                CloseModalWhenShown(shown, triesLeft - 1);
            return;
        }
        // The mail sign-in dialog has no title bar, so it is recognised by its frameless flag and
        // noted as "<gate>" instead of by its title.
        shown = modal->windowFlags().testFlag(Qt::FramelessWindowHint) ? QStringLiteral("<gate>")
                                                                       : modal->windowTitle();
        // Dialogs are rejected so their modal loop returns; any other modal widget is simply
        // closed.
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    });
}

} // namespace

class MainMenuFormTest : public QObject {
    Q_OBJECT

private:
    // HOME is pointed here in init, so every default folder the application lays out ends up
    // inside this temporary directory.
    QTemporaryDir home;
    // Held by pointer so init can make each part anew for every test and cleanup can destroy them
    // in a set order.
    std::unique_ptr<core::ProcessState> state;
    std::unique_ptr<core::TVantryData> data;
    std::unique_ptr<core::ProcessEngine> engine;
    std::unique_ptr<gui::TLocalFile> fileManager;
    std::unique_ptr<gui::TSystemSettingsForm> settings;
    std::unique_ptr<gui::TStandardEncriptingForm> standard;
    std::unique_ptr<gui::TInformationForm> information;
    std::unique_ptr<gui::TMainMenuForm> form;
    core::ScriptedPrompter prompter;
    QString docs;

    // Writes bytes to a path relative to the documents folder, creating missing parent folders
    // first, and returns the full path. Open and write errors are not checked.
    QString Write(const QString& relative, const QByteArray& bytes)
    {
        const QString path = docs + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }
    // Returns "<missing>" when the file cannot be opened, so a comparison with expected bytes
    // fails instead of matching an empty file.
    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // The listing fills in only after the event loop turns, so selection is retried for up to 5 s
    // until the form reports the item as its selected file.
    void SelectInFolder(const QString& folder, const QString& name)
    {
        form->ShowFolder(folder);
        QTRY_VERIFY(QFileInfo::exists(folder + QLatin1Char('/') + name));
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                form->SelectItem(name);
                return form->SelectedFile == name;
            }(),
            5000);
    }
    // A folder chosen in the tree: a mouse press first when chosen by mouse.
    void ChooseInTree(const QString& folder, bool byMouse)
    {
        // The mouse press is what makes the tree change count as chosen by mouse; only such
        // choices are recorded in the folder history.
        if (byMouse)
            form->ShellTreeMousePressed();
        auto* model = qobject_cast<QFileSystemModel*>(form->ShellTree->model());
        // The tree's model maps a path straight to its index, and changing the current index is
        // what updates the directory label checked next.
        form->ShellTree->setCurrentIndex(model->index(folder));
        QCOMPARE(form->DirectoryLabel->text(), folder);
    }
    int HistoryRows() const { return data->RowCount(core::RecordTable::HistoryDataSet); }

    // The row of the file list that shows the item of that name.
    QModelIndex ListIndex(const QString& name) const
    {
        // Scans the rows under the list's root, comparing column 0 text. It returns an invalid
        // index when the name is absent, including while the listing is still loading.
        const QAbstractItemModel* model = form->LocalFileReport->model();
        const QModelIndex root = form->LocalFileReport->rootIndex();
        for (int r = 0; r < model->rowCount(root); ++r)
            if (model->index(r, 0, root).data().toString() == name)
                return model->index(r, 0, root);
        return {};
    }

    // Answers the file manager dialog, once it shows, with a folder and a name.
    void AnswerFileManager(const QString& folder, const QString& name)
    {
        // Re-arms itself until the file manager is visible. It must be armed before the call that
        // opens the dialog modally, since that call does not return until accept().
        QTimer::singleShot(0, fileManager.get(), [this, folder, name] {
            if (!fileManager->isVisible())
                return AnswerFileManager(folder, name);
            fileManager->GoToFolder(folder);
            fileManager->Model().SetFileNameEdit(name);
            fileManager->accept();
        });
    }

    // Runs `during` the first time the window's event loop turns inside the
    // folder walk that a folder start makes.
    void DuringTheWalk(std::function<void()> during)
    {
        // Polls on every event loop turn and runs `during` once, on the first turn that finds the
        // folder walk running. If the walk never runs, it keeps re-arming for as long as the form
        // exists.
        QTimer::singleShot(0, form.get(), [this, during] {
            if (data->FolderWalkRunning())
                during();
            else
                DuringTheWalk(during);
        });
    }

    // Writes f0.txt to f<count-1>.txt with the same content and returns the folder's absolute
    // path.
    QString ManyFiles(const QString& folder, int count, const QByteArray& content = "some bytes")
    {
        for (int i = 0; i < count; ++i)
            Write(folder + QStringLiteral("/f%1.txt").arg(i), content);
        return docs + QLatin1Char('/') + folder;
    }

    // Arms an encryption with the password method and selects the folder item, but does not start
    // it, so the caller can hook the run first.
    void ArmPasswordFolderStart(const QString& parent, const QString& name)
    {
        state->ProcessMethod = core::kPasswordMethod;
        form->EncriptReadyActionExecute();
        SelectInFolder(parent, name);
        form->PasswordEdit->setText(QStringLiteral("pw"));
    }

    // The result window is modal and would block, so its closer is armed before the start. After
    // the engine goes idle, a 50 ms wait lets queued updates reach the window before the test
    // reads it.
    void RunProcess()
    {
        CloseResultWindowWhenShown(*information);
        form->StartProcessActionExecute();
        engine->WaitForIdle();
        QTest::qWait(50);
    }

private slots:
    void initTestCase() { vantry::test::PrepareScreenshots(); }

    void init()
    {
        // HOME is set before any part is built, so the paths they work out at construction fall
        // inside the temporary home.
        qputenv("HOME", home.path().toUtf8());
        docs = home.path() + QStringLiteral("/Documents");
        QDir().mkpath(docs);
        gui::SetPrompter(&prompter);
        state = std::make_unique<core::ProcessState>();
        data = std::make_unique<core::TVantryData>();
        engine = std::make_unique<core::ProcessEngine>(*state);
        fileManager = std::make_unique<gui::TLocalFile>(nullptr, nullptr, *state);
        settings = std::make_unique<gui::TSystemSettingsForm>(nullptr, fileManager.get(), *state, docs);
        standard = std::make_unique<gui::TStandardEncriptingForm>(
            nullptr, docs + QStringLiteral("/Vantry/System/DAV.ini"));
        information = std::make_unique<gui::TInformationForm>();
        // The form takes all the other parts, so it is built last. FirstShow after show performs
        // the first-start layout the tests depend on.
        form = std::make_unique<gui::TMainMenuForm>(gui::MainWindowParts {
            *state, *data, *engine, *settings, *standard, *fileManager, *information });
        form->show();
        form->FirstShow();
    }

    void cleanup()
    {
        // The form goes first, then the parts it uses. State goes last because the engine was
        // built with it.
        form.reset();
        information.reset();
        standard.reset();
        settings.reset();
        fileManager.reset();
        engine.reset();
        data.reset();
        state.reset();
        gui::SetPrompter(nullptr);
    }

    // A file URL dropped on the window must be accepted at drag-enter, then select the file and
    // show its folder, without arming any process.
    void aFileDroppedOnTheWindowIsShownSelected()
    {
        const QString file = Write(QStringLiteral("dropped/here.txt"), "x");
        QMimeData data;
        data.setUrls({ QUrl::fromLocalFile(file) });
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &drop);
        QTRY_COMPARE(form->SelectedFile, QStringLiteral("here.txt"));
        QCOMPARE(form->DirectoryLabel->text(), docs + QStringLiteral("/dropped"));
        QCOMPARE(state->ProcessKind, std::uint16_t(core::kNoProcess)); // nothing armed
    }

    // On a fresh home the standard-cipher method is chosen, both result folders exist, the
    // password panel shows rather than the key-file panel, and a user ID is set.
    void firstStartLaysOutTheDefaultFolders()
    {
        QCOMPARE(state->ProcessMethod, std::uint16_t(core::kStandardCipherMethod));
        QVERIFY(QFileInfo(state->EncryptedFolder).isDir());
        QVERIFY(QFileInfo(state->DecryptedFolder).isDir());
        QVERIFY(form->PasswordPanel->isVisibleTo(form.get()));
        QVERIFY(!form->KeyFilePanel->isVisibleTo(form.get()));
        QVERIFY(!state->CurrentUserID.isEmpty());
    }

    // For each of the three methods, a.txt is encrypted, then its result is decrypted, and the
    // decrypted bytes must equal the original. Over three rounds the counters reach 3 and 3, and
    // the process data set holds 6 rows, one per run.
    void encryptsThenDecryptsWithEachMethod()
    {
        const QByteArray plain = "the bytes of a.txt";
        const QString folder = docs + QStringLiteral("/work");
        Write(QStringLiteral("work/a.txt"), plain);
        // Set once before the loop; the key-file round reads it.
        state->KeyFilePath = Write(QStringLiteral("key.bin"), "0123456789abcdef");
        for (const std::uint16_t method :
            { core::kStandardCipherMethod, core::kPasswordMethod, core::kKeyFileMethod }) {
            state->ProcessMethod = method;
            form->EncriptReadyActionExecute();
            SelectInFolder(folder, QStringLiteral("a.txt"));
            form->PasswordEdit->setText(QStringLiteral("pass word"));
            RunProcess();
            QCOMPARE(form->ProcessStatusLabel->text(), QStringLiteral("Encryption is complete"));
            QCOMPARE(information->ResultLabel->text(), QStringLiteral("The selected file was encripted."));
            // The result folder is joined directly to the name, so EncryptedFolder ends with a
            // separator.
            const QString encrypted = state->EncryptedFolder + QStringLiteral("a.txt");
            QVERIFY(Read(encrypted) != plain);

            form->DecriptReadyActionExecute();
            SelectInFolder(state->EncryptedFolder, QStringLiteral("a.txt"));
            form->PasswordEdit->setText(QStringLiteral("pass word"));
            RunProcess();
            QCOMPARE(form->ProcessStatusLabel->text(), QStringLiteral("Decryption is complete"));
            QCOMPARE(information->ResultLabel->text(), QStringLiteral("The selected file is ready for use."));
            QCOMPARE(Read(state->DecryptedFolder + QStringLiteral("a.txt")), plain);
        }
        QCOMPARE(form->EncryptFilesNo->text(), QStringLiteral("3"));
        QCOMPARE(form->DecryptFilesNo->text(), QStringLiteral("3"));
        QCOMPARE(data->RowCount(core::RecordTable::ProcessDataSet), 6);
    }

    // An empty password is asked about. Cancel starts nothing, so no result file appears and the
    // counter stays 0. Yes then leads to a refusal that mentions the empty password, and still
    // nothing is written.
    void emptyPasswordIsAskedAboutAndCancelStartsNothing()
    {
        state->ProcessMethod = core::kPasswordMethod;
        Write(QStringLiteral("work/b.txt"), "b");
        form->EncriptReadyActionExecute();
        SelectInFolder(docs + QStringLiteral("/work"), QStringLiteral("b.txt"));
        form->PasswordEdit->clear();
        // Answers are queued before the start, so the question raised during it takes them.
        prompter.answers.push_back(core::Cancel);
        form->StartProcessActionExecute();
        engine->WaitForIdle();
        QCOMPARE(prompter.asked.last(), QStringLiteral("No password entered.\n\rContinue?"));
        QVERIFY(!QFileInfo::exists(state->EncryptedFolder + QStringLiteral("b.txt")));
        QCOMPARE(form->EncryptFilesNo->text(), QStringLiteral("0"));

        // Yes goes on to a clear refusal: an empty password protects nothing.
        prompter.answers.push_back(core::Yes);
        form->StartProcessActionExecute();
        engine->WaitForIdle();
        QVERIFY(!QFileInfo::exists(state->EncryptedFolder + QStringLiteral("b.txt")));
        QVERIFY(prompter.asked.last().contains(QStringLiteral("empty password")));
    }

    // With the hide setting on, the encrypted result must be listed as hidden in its folder, as
    // core::IsListedHidden reports.
    void hiddenResultsAreListedInTheFolder()
    {
        settings->Settings().SetHideProtectedFiles(true);
        state->ProcessMethod = core::kPasswordMethod;
        Write(QStringLiteral("work/h.txt"), "hidden");
        form->EncriptReadyActionExecute();
        SelectInFolder(docs + QStringLiteral("/work"), QStringLiteral("h.txt"));
        form->PasswordEdit->setText(QStringLiteral("pw"));
        RunProcess();
        QVERIFY(core::IsListedHidden(state->EncryptedFolder + QStringLiteral("h.txt")));
    }

    void folderRunRecreatesTheFolderBelowTheResultFolder()
    {
        state->ProcessMethod = core::kPasswordMethod;
        Write(QStringLiteral("tree/Sub/a.txt"), "A");
        Write(QStringLiteral("tree/Sub/x/b.txt"), "BB");
        form->EncriptReadyActionExecute();
        SelectInFolder(docs + QStringLiteral("/tree"), QStringLiteral("Sub"));
        QCOMPARE(state->SelectedType, QStringLiteral("File folder"));
        form->PasswordEdit->setText(QStringLiteral("pw"));
        RunProcess();
        QCOMPARE(information->ResultLabel->text(), QStringLiteral("The selected folder were encrypted."));
        QVERIFY(QFileInfo::exists(state->EncryptedFolder + QStringLiteral("Sub/a.txt")));
        // On failure, the debug memo text is printed to help explain the missing result.
        QVERIFY2(QFileInfo::exists(state->EncryptedFolder + QStringLiteral("Sub/x/b.txt")),
            qPrintable(form->DebugMemo->toPlainText()));
        QCOMPARE(form->EncryptFilesNo->text(), QStringLiteral("2"));
        QCOMPARE(data->RowCount(core::RecordTable::FilesDataSet), 0);
    }

    // The first ProcessStarted browses the tree elsewhere by mouse mid-run. All six results must
    // still appear, so the run works from the targets it took at start, not from what the window
    // shows.
    void folderRunKeepsItsTargetsWhenTheUserBrowsesAway()
    {
        state->ProcessMethod = core::kPasswordMethod;
        for (int i = 0; i < 6; ++i)
            Write(QStringLiteral("tree/Sub/d%1/f.txt").arg(i), "F");
        form->EncriptReadyActionExecute();
        SelectInFolder(docs + QStringLiteral("/tree"), QStringLiteral("Sub"));
        form->PasswordEdit->setText(QStringLiteral("pw"));
        bool browsed = false;
        connect(engine.get(), &core::ProcessEngine::ProcessStarted, form.get(), [&] {
            if (!browsed) {
                vantry::test::SaveScreenshot(*form, QStringLiteral("main_window_during_run.png"));
                ChooseInTree(docs, true);
            }
            browsed = true;
        });
        RunProcess();
        vantry::test::SaveScreenshot(*form, QStringLiteral("main_window_after_run.png"));
        QVERIFY(browsed);
        for (int i = 0; i < 6; ++i)
            QVERIFY2(QFileInfo::exists(state->EncryptedFolder + QStringLiteral("Sub/d%1/f.txt").arg(i)),
                qPrintable(form->DebugMemo->toPlainText()));
    }

    // RefreshActionExecute records nothing, while each of the three mouse choices records one
    // history row. Back stops at the first folder and Forward steps to the second.
    void backAndForwardWalkTheFoldersChosenByMouse()
    {
        form->RefreshActionExecute();
        QCOMPARE(HistoryRows(), 0);
        QStringList folders;
        for (const char* name : { "one", "two", "three" }) {
            folders << docs + QLatin1Char('/') + QLatin1String(name);
            QDir().mkpath(folders.last());
            ChooseInTree(folders.last(), true);
        }
        QCOMPARE(HistoryRows(), 3);

        form->BackActionExecute();
        form->BackActionExecute();
        QCOMPARE(form->DirectoryLabel->text(), folders[0]);
        form->BackActionExecute();
        QCOMPARE(form->DirectoryLabel->text(), folders[0]);
        form->ForwardActionExecute();
        QCOMPARE(form->DirectoryLabel->text(), folders[1]);
        QCOMPARE(form->ShownFolder(), folders[1]);
        QCOMPARE(HistoryRows(), 3);

        // Chosen by keyboard after a move: not recorded until the next mouse press.
        ChooseInTree(folders[2], false);
        QCOMPARE(HistoryRows(), 3);
        ChooseInTree(docs, true);
        QCOMPARE(HistoryRows(), 4);

        // A folder gone from disk is skipped silently: the window stays where it was.
        QDir(folders[0]).removeRecursively();
        form->BackActionExecute();
        form->BackActionExecute();
        QCOMPARE(form->DirectoryLabel->text(), folders[1]);
        form->BackActionExecute();
        QCOMPARE(form->DirectoryLabel->text(), folders[1]);
    }

    // The standard-password box stays disabled until the cipher settings form applies a password
    // confirmed twice. Checking it copies that password into the main password field, and
    // unchecking it clears the field.
    void standardSettingsPasswordIsOfferedAfterApply()
    {
        QVERIFY(!form->UseStabdardPassword->isEnabled());
        standard->PasswordEdit->setText(QStringLiteral("confirmed pw"));
        standard->ConfirmEdit->setText(QStringLiteral("confirmed pw"));
        standard->ApplyButtonClick();
        QVERIFY(form->UseStabdardPassword->isEnabled());
        form->UseStabdardPassword->setChecked(true);
        QCOMPARE(form->PasswordEdit->text(), QStringLiteral("confirmed pw"));
        form->UseStabdardPassword->setChecked(false);
        QVERIFY(form->PasswordEdit->text().isEmpty());
    }

    // Clearing resets the counters and the process rows without asking. The report afterwards
    // answers that there is no process information.
    void clearInformationResetsWithoutAsking()
    {
        prompter.asked.clear();
        form->ClearInformationActionExecute();
        QCOMPARE(form->EncryptFilesNo->text(), QStringLiteral("0"));
        QCOMPARE(data->RowCount(core::RecordTable::ProcessDataSet), 0);
        QVERIFY(prompter.asked.isEmpty());
        form->ReportActionExecute();
        QCOMPARE(prompter.asked.last(), QStringLiteral("No process information."));
    }

    // 3000 files make the folder walk long enough to act inside it. Both starts made during the
    // walk must be refused as busy. After the run, the folder flag and override cursor are
    // cleared, all 3000 files are counted, and single.txt was never processed.
    void aStartDuringTheFolderWalkIsToldTheProcessIsBusy()
    {
        ManyFiles(QStringLiteral("walk/Sub"), 3000);
        Write(QStringLiteral("walk/single.txt"), "one file");
        ArmPasswordFolderStart(docs + QStringLiteral("/walk"), QStringLiteral("Sub"));
        int busyAnswers = 0;
        DuringTheWalk([&] {
            // The same folder again, then a single file: both are refused.
            form->StartProcessActionExecute();
            busyAnswers += prompter.asked.last().startsWith(QStringLiteral("Another process is running"));
            form->SelectItem(QStringLiteral("single.txt"));
            form->StartProcessActionExecute();
            busyAnswers += prompter.asked.last().startsWith(QStringLiteral("Another process is running"));
            // The refusal leaves the work in hand as it shows.
            busyAnswers += form->ProcessIndicator->IsLit() ? 0 : 100;
        });
        RunProcess();
        QCOMPARE(busyAnswers, 2);
        QVERIFY(!state->FolderRun);
        QVERIFY(QApplication::overrideCursor() == nullptr);
        QCOMPARE(form->EncryptFilesNo->text(), QStringLiteral("3000"));
        QVERIFY(!QFileInfo::exists(state->EncryptedFolder + QStringLiteral("single.txt")));

        // A later single file ends with the window's own updates again.
        form->EncriptReadyActionExecute();
        SelectInFolder(docs + QStringLiteral("/walk"), QStringLiteral("single.txt"));
        form->PasswordEdit->setText(QStringLiteral("pw"));
        information->ResultLabel->clear();
        RunProcess();
        QCOMPARE(information->ResultLabel->text(), QStringLiteral("The selected file was encripted."));
    }

    // Esc during the walk discontinues the run before any file is written: one notice, no files
    // rows, counter 0, and no EscSub folder in the results.
    void escDuringTheFolderWalkDiscontinuesTheRun()
    {
        ManyFiles(QStringLiteral("esc/EscSub"), 3000);
        ArmPasswordFolderStart(docs + QStringLiteral("/esc"), QStringLiteral("EscSub"));
        DuringTheWalk([&] { form->CancelProcessActionExecute(); });
        RunProcess();
        QCOMPARE(prompter.asked.last(), QStringLiteral("The process was discontinued."));
        QVERIFY(!state->FolderRun);
        QVERIFY(QApplication::overrideCursor() == nullptr);
        QCOMPARE(data->RowCount(core::RecordTable::FilesDataSet), 0);
        QCOMPARE(form->EncryptFilesNo->text(), QStringLiteral("0"));
        QVERIFY(!QFileInfo::exists(state->EncryptedFolder + QStringLiteral("EscSub")));
    }

    // A 256 MiB source (256 blocks of 1 << 20 bytes) keeps the engine busy when Exit comes. Exit
    // must stop the engine before it returns, leave the source at its full size, and leave no
    // result or hidden partial file whose name contains "large".
    void exitDuringALargeFileLeavesNoPartialResult()
    {
        const QString source = docs + QStringLiteral("/large.bin");
        {
            QFile file(source);
            QVERIFY(file.open(QIODevice::WriteOnly));
            const QByteArray block(1 << 20, 'x');
            for (int i = 0; i < 256; ++i)
                file.write(block);
        }
        state->ProcessMethod = core::kPasswordMethod;
        form->EncriptReadyActionExecute();
        SelectInFolder(docs, QStringLiteral("large.bin"));
        form->PasswordEdit->setText(QStringLiteral("pw"));
        form->StartProcessActionExecute();
        QVERIFY(engine->IsRunning());
        form->ExitActionExecute();
        QVERIFY(!engine->IsRunning());
        form.reset();
        QTest::qWait(50);
        QCOMPARE(QFileInfo(source).size(), qint64(256) << 20);
        QVERIFY(!QFileInfo::exists(state->EncryptedFolder + QStringLiteral("large.bin")));
        for (const QString& name : QDir(state->EncryptedFolder).entryList(QDir::Files | QDir::Hidden))
            QVERIFY2(!name.contains(QStringLiteral("large")), qPrintable(name));
    }

    void exitAtTheTenthFileOfARunKeepsTheFinishedResults()
    {
        // Files large enough that the tenth is still in hand when Exit comes.
        const qint64 size = 8 << 20;
        ManyFiles(QStringLiteral("run/RunSub"), 20, QByteArray(size, 'r'));
        ArmPasswordFolderStart(docs + QStringLiteral("/run"), QStringLiteral("RunSub"));
        int started = 0;
        int startedAtExit = 0;
        // Exit is queued on a zero-delay timer after the tenth ProcessStarted, so it runs from the
        // event loop rather than inside the signal handler.
        connect(engine.get(), &core::ProcessEngine::ProcessStarted, form.get(), [&] {
            if (++started == 10)
                QTimer::singleShot(0, form.get(), [&] {
                    startedAtExit = started;
                    form->ExitActionExecute();
                });
        });
        form->StartProcessActionExecute();
        // Waits up to the default QTRY timeout for the queued Exit to have run.
        QTRY_VERIFY(startedAtExit >= 10);
        // The form is destroyed first, then the engine is drained, so any late work would have to
        // come from the engine alone.
        form.reset();
        engine->WaitForIdle();
        QTest::qWait(50);
        // The file in hand at Exit is abandoned, and no later file starts.
        QCOMPARE(started, startedAtExit);
        const QStringList results
            = QDir(state->EncryptedFolder + QStringLiteral("RunSub")).entryList(QDir::Files | QDir::Hidden);
        // The run's worker may be a few files ahead of what the window was told:
        // those finished whole stay; the run stops well before its end, every
        // result is whole, and nothing more is written once Exit has returned.
        QVERIFY(results.size() >= startedAtExit - 1);
        QVERIFY2(results.size() < 20, qPrintable(QString::number(results.size())));
        for (const QString& name : results)
            QCOMPARE(QFileInfo(state->EncryptedFolder + QStringLiteral("RunSub/") + name).size(), size);
        // A further 200 ms with an unchanged listing shows nothing more is written after Exit.
        QTest::qWait(200);
        QCOMPARE(
            QDir(state->EncryptedFolder + QStringLiteral("RunSub")).entryList(QDir::Files | QDir::Hidden),
            results);
    }

    // With a key file that does not exist, all 25 files fail. Exactly one prompt must result,
    // starting "No file could be processed.", naming the key file and claiming no encryption. The
    // counter stays 0 and the override cursor is removed.
    void aRunWhoseFilesAllFailTellsItOnceAndClaimsNothing()
    {
        ManyFiles(QStringLiteral("fail/FailSub"), 25);
        state->ProcessMethod = core::kKeyFileMethod;
        state->KeyFilePath = docs + QStringLiteral("/no such key.bin");
        form->EncriptReadyActionExecute();
        SelectInFolder(docs + QStringLiteral("/fail"), QStringLiteral("FailSub"));
        prompter.asked.clear();
        information->ResultLabel->clear();
        RunProcess();
        QCOMPARE(prompter.asked.size(), 1);
        QVERIFY2(prompter.asked[0].startsWith(QStringLiteral("No file could be processed.")),
            qPrintable(prompter.asked[0]));
        QVERIFY(!prompter.asked[0].contains(QStringLiteral("encrypted")));
        QVERIFY(prompter.asked[0].contains(QStringLiteral("no such key.bin")));
        QCOMPARE(form->EncryptFilesNo->text(), QStringLiteral("0"));
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void aFolderRunTakesPathsLongerThanTheListColumn()
    {
        // Three folder levels of 100 characters: every path is over 256 long.
        const QString deep = QStringLiteral("long/LongSub/") + QString(100, QLatin1Char('a'))
            + QLatin1Char('/') + QString(100, QLatin1Char('b')) + QLatin1Char('/')
            + QString(100, QLatin1Char('c'));
        // docs plus "/long/LongSub/", three 100-character names and "/deep.txt" always exceeds 256
        // characters.
        const QString source = Write(deep + QStringLiteral("/deep.txt"), "deep");
        QVERIFY(source.size() > 256);
        ArmPasswordFolderStart(docs + QStringLiteral("/long"), QStringLiteral("LongSub"));
        RunProcess();
        // "long/" is stripped because the result tree starts at the selected folder, LongSub. The
        // result holds the 4 bytes of "deep".
        const QString result
            = state->EncryptedFolder + deep.mid(QStringLiteral("long/").size()) + QStringLiteral("/deep.txt");
        QCOMPARE(QFileInfo(result).size(), qint64(4));
        QCOMPARE(information->ResultLabel->text(), QStringLiteral("The selected folder were encrypted."));
    }

    // After a run, the list shows the result folder with nothing selected, so Delete neither asks
    // nor removes anything. Once the source is selected again, a queued Yes confirms the exact
    // message that names the path, and the file is gone.
    void deleteActsOnlyOnTheItemShownAndSelected()
    {
        state->ProcessMethod = core::kPasswordMethod;
        const QString source = Write(QStringLiteral("del/a.txt"), "keep me");
        form->EncriptReadyActionExecute();
        SelectInFolder(docs + QStringLiteral("/del"), QStringLiteral("a.txt"));
        form->PasswordEdit->setText(QStringLiteral("pw"));
        RunProcess();
        // The list now shows the result folder with nothing selected in it.
        prompter.asked.clear();
        form->DeleteSelectedActionExecute();
        QVERIFY(prompter.asked.isEmpty());
        QCOMPARE(Read(source), QByteArray("keep me"));

        SelectInFolder(docs + QStringLiteral("/del"), QStringLiteral("a.txt"));
        prompter.answers.push_back(core::Yes);
        form->DeleteSelectedActionExecute();
        QCOMPARE(prompter.asked.last(),
            QStringLiteral("The file will be permanently deleted.\n\r") + source
                + QStringLiteral("\n\rPlease confirm the action."));
        QVERIFY(!QFileInfo::exists(source));
    }

    // Each start that does nothing must raise one prompt saying why. The first start has no
    // selection; the second follows CancelProcessActionExecute, which leaves no direction armed.
    void everyStartThatDoesNotStartSaysWhy()
    {
        Write(QStringLiteral("why/a.txt"), "a");
        form->EncriptReadyActionExecute();
        form->ShowFolder(docs + QStringLiteral("/why"));
        prompter.asked.clear();
        form->StartProcessActionExecute(); // nothing selected
        SelectInFolder(docs + QStringLiteral("/why"), QStringLiteral("a.txt"));
        form->CancelProcessActionExecute();
        form->StartProcessActionExecute(); // no direction armed
        QCOMPARE(prompter.asked.size(), 2);
        QVERIFY(prompter.asked[0].startsWith(QStringLiteral("No file or folder is selected.")));
        QVERIFY(prompter.asked[1].startsWith(QStringLiteral("No process activated.")));

        // A current row the list keeps without a selection is not a choice.
        form->EncriptReadyActionExecute();
        // The list keeps a current row after its selection is cleared, but that row must not count
        // as a choice.
        form->LocalFileList->selectionModel()->clearSelection();
        QVERIFY(form->LocalFileList->selectionModel()->currentIndex().isValid());
        form->StartProcessActionExecute();
        QCOMPARE(prompter.asked.size(), 3);
        QVERIFY(prompter.asked[2].startsWith(QStringLiteral("No file or folder is selected.")));
        // Dropped so the next refusal is again checked at index 2.
        prompter.asked.removeLast();

        // The key file itself as the file to encrypt.
        state->ProcessMethod = core::kKeyFileMethod;
        state->KeyFilePath = docs + QStringLiteral("/why/a.txt");
        form->EncriptReadyActionExecute();
        SelectInFolder(docs + QStringLiteral("/why"), QStringLiteral("a.txt"));
        form->StartProcessActionExecute();
        QCOMPARE(prompter.asked.size(), 3);
        QVERIFY(prompter.asked[2].contains(QStringLiteral("key file")));
        QCOMPARE(Read(state->KeyFilePath), QByteArray("a"));
    }

    // Folders in the list do not unfold in place; a double click opens the folder as the shown
    // folder instead.
    void aFolderInTheListOpensInsteadOfUnfolding()
    {
        Write(QStringLiteral("nest/inner/n.txt"), "n");
        form->ShowFolder(docs + QStringLiteral("/nest"));
        QTRY_VERIFY(QFileInfo::exists(docs + QStringLiteral("/nest/inner")));
        QVERIFY(!form->LocalFileReport->itemsExpandable());
        QTRY_VERIFY(ListIndex(QStringLiteral("inner")).isValid());
        emit form->LocalFileReport->doubleClicked(ListIndex(QStringLiteral("inner")));
        QCOMPARE(form->ShownFolder(), docs + QStringLiteral("/nest/inner"));
    }

    // Names are compared after the listing loads: the folder z comes before a.txt and b.txt, and
    // the header shows ascending order.
    void theFileListSortsAToZWithFoldersFirst()
    {
        Write(QStringLiteral("sort/b.txt"), "b");
        Write(QStringLiteral("sort/a.txt"), "a");
        QDir().mkpath(docs + QStringLiteral("/sort/z"));
        form->ShowFolder(docs + QStringLiteral("/sort"));
        const QAbstractItemModel* model = form->LocalFileReport->model();
        const QModelIndex root = form->LocalFileReport->rootIndex();
        QTRY_COMPARE(model->rowCount(root), 3);
        auto shown = [&] {
            QStringList names;
            for (int r = 0; r < model->rowCount(root); ++r)
                names << model->index(r, 0, root).data().toString();
            return names;
        };
        QTRY_COMPARE(
            shown(), QStringList({ QStringLiteral("z"), QStringLiteral("a.txt"), QStringLiteral("b.txt") }));
        QCOMPARE(form->LocalFileReport->header()->sortIndicatorOrder(), Qt::AscendingOrder);
    }

    void theCipherPanelShowsThePairLoadedAtStart()
    {
        QFile ini(docs + QStringLiteral("/Vantry/System/DAV.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The [MECHANISM] values are written with CRLF line ends and read again by the second
        // FirstShow. The labels must then name the pair as the two comparisons give.
        ini.write("[MECHANISM]\r\nSCN=12\r\nSHN=8\r\n");
        ini.close();
        form->FirstShow();
        QCOMPARE(form->CipherLabel->text(), QStringLiteral("Twofish"));
        QCOMPARE(form->HashLabel->text(), QStringLiteral("SHA-512 (SHA-2 family)"));
    }

    // The file manager is answered with a file that is not a list file, so loading fails with
    // exactly one prompt of the error kind.
    void aFailedLoadOfProcessInformationIsShown()
    {
        Write(QStringLiteral("info/bad.pir"), "this is not a list file");
        prompter.asked.clear();
        AnswerFileManager(docs + QStringLiteral("/info"), QStringLiteral("bad.pir"));
        form->LoadProcessInfoActionExecute();
        QCOMPARE(prompter.asked.size(), 1);
        QCOMPARE(prompter.kinds.back(), core::PromptKind::Error);
    }

    // Every window the main window opens comes up from its command, modal, and
    // focus comes back to the main window afterwards.
    void commandsOpenTheirWindows_data()
    {
        // command is the QAction's object name, and title is the expected start of the modal
        // window's title; an empty title checks only that some window came up.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("title");
        QTest::newRow("text editor") << "TextEditorAction"
                                     << "Text Editor";
        QTest::newRow("package") << "CreatePackageAction"
                                 << "Vantry - Package";
        QTest::newRow("system settings") << "SystemSettingsAction"
                                         << "System Settings";
        QTest::newRow("cipher settings") << "StandardEncryptionSettingsAction"
                                         << "";
        QTest::newRow("debug editor") << "DebugEditorAction"
                                      << "Debug editor";
        QTest::newRow("mail, account known") << "OutlookAction"
                                             << "Tolvex";
        QTest::newRow("help") << "HelpInformation"
                              << "";
        QTest::newRow("about on Alt+F4") << "AboutVantry"
                                         << "";
    }

    void commandsOpenTheirWindows()
    {
        QFETCH(QString, command);
        QFETCH(QString, title);
        // An account is stored first so the mail command opens its window rather than the sign-in
        // dialog.
        settings->Settings().SetMailAddressEdit(QStringLiteral("me@outlook.com"));
        settings->Settings().SetMailPasswordEdit(QStringLiteral("pw"));
        auto* action = form->findChild<QAction*>(command);
        QVERIFY(action != nullptr);
        QVERIFY(action->isEnabled());
        QString shown;
        // Armed before trigger, because opening a modal window blocks inside trigger until the
        // poller closes it.
        CloseModalWhenShown(shown);
        action->trigger();
        QVERIFY2(!shown.isEmpty(), "no window came up");
        if (!title.isEmpty())
            QVERIFY2(shown.startsWith(title), qPrintable(shown));
        // Waits until no modal window remains, so focus can return to the main window before the
        // next row.
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        if (command == QStringLiteral("AboutVantry"))
            QCOMPARE(action->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F4));
    }

    // With no account stored, mail shows the sign-in dialog, and rejecting it leaves no mail form.
    // The package window, closed by the poller, still offers its mail command.
    void mailWithoutAnAccountAsksAndACancelOpensNothing()
    {
        QString shown;
        CloseModalWhenShown(shown);
        form->OutlookAction->trigger();
        QCOMPARE(shown, QStringLiteral("<gate>"));
        QVERIFY(form->MailForm() == nullptr);
        // The package window's mail command is the same command.
        QString package;
        CloseModalWhenShown(package);
        form->CreatePackageAction->trigger();
        QVERIFY(form->PackageForm() != nullptr);
        QVERIFY(form->PackageForm()->MailAction->isEnabled());
    }

    // The list uses a custom context menu. A zero-delay timer reads the entries of the active
    // popup and closes it, since the menu runs in its own loop once the request is emitted.
    void theFileListHasAMenuOfItsOwn()
    {
        QCOMPARE(form->LocalFileList->contextMenuPolicy(), Qt::CustomContextMenu);
        const QString file = Write(QStringLiteral("Vantry/EncryptFilesFolder/menu.txt"), "x");
        form->ShowFolder(QFileInfo(file).path());
        QTRY_VERIFY(form->LocalFileList->model()->rowCount(form->LocalFileList->rootIndex()) > 0);
        QStringList entries;
        QTimer::singleShot(0, form.get(), [&entries] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr)
                return;
            for (const QAction* entry : menu->actions())
                if (!entry->isSeparator())
                    entries << entry->text();
            menu->close();
        });
        const QModelIndex first = form->LocalFileList->model()->index(0, 0, form->LocalFileList->rootIndex());
        emit form->LocalFileList->customContextMenuRequested(form->LocalFileList->visualRect(first).center());
        QVERIFY(entries.contains(QStringLiteral("Open")));
        QVERIFY(entries.contains(form->EncriptReadyAction->text()));
        QVERIFY(entries.contains(form->DeleteSelectedAction->text()));
        QVERIFY(entries.contains(QStringLiteral("Copy path")));
    }

    void menusCarryTheirCaptionsAndShortcuts()
    {
        QCOMPARE(form->StartProcessAction->shortcut(), QKeySequence(Qt::Key_F12));
        QCOMPARE(form->CancelProcessAction->shortcut(), QKeySequence(Qt::Key_Escape));
        QCOMPARE(form->EncriptReadyAction->text(), QStringLiteral("File encryption mode ..."));
        QCOMPARE(form->DeleteSelectedAction->shortcut(), QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_Delete));
        QStringList tray;
        for (QAction* a : form->TrayMenu->actions())
            if (!a->isSeparator())
                tray << a->text();
        // The eighth non-separator entry of the tray menu, counted after separators are skipped.
        QCOMPARE(tray.at(7), QStringLiteral("Strop process ..."));
        // Toggling debug information changes the switch's caption to its OFF wording.
        form->ToggleDebugInformation();
        QCOMPARE(form->DebugInformationSwitch->text(), QStringLiteral("Debug information OFF"));
    }
};

QTEST_MAIN(MainMenuFormTest)
#include "main_menu_form_test.moc"
