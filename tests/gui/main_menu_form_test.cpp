#include "gui/common/prompts.h"
#include "gui/main/information_form.h"
#include "gui/main/main_menu_form.h"
#include "gui/packages/file_manager_form.h"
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
#include <QFile>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using namespace vantry;

namespace {

// The result window is modal: close it as soon as it shows.
void CloseResultWindowWhenShown(gui::TInformationForm& information)
{
    QTimer::singleShot(0, &information, [&information] {
        if (information.isVisible()) {
            vantry::test::SaveScreenshot(information, QStringLiteral("result_window.png"));
            information.accept();
        } else
            CloseResultWindowWhenShown(information);
    });
}

} // namespace

class MainMenuFormTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir home;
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
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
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
        if (byMouse)
            form->ShellTreeMousePressed();
        auto* model = qobject_cast<QFileSystemModel*>(form->ShellTree->model());
        form->ShellTree->setCurrentIndex(model->index(folder));
        QCOMPARE(form->DirectoryLabel->text(), folder);
    }
    int HistoryRows() const { return data->RowCount(core::RecordTable::HistoryDataSet); }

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
        form = std::make_unique<gui::TMainMenuForm>(gui::MainWindowParts {
            *state, *data, *engine, *settings, *standard, *fileManager, *information });
        form->show();
        form->FirstShow();
    }

    void cleanup()
    {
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

    void firstStartLaysOutTheDefaultFolders()
    {
        QCOMPARE(state->ProcessMethod, std::uint16_t(core::kStandardCipherMethod));
        QVERIFY(QFileInfo(state->EncryptedFolder).isDir());
        QVERIFY(QFileInfo(state->DecryptedFolder).isDir());
        QVERIFY(form->PasswordPanel->isVisibleTo(form.get()));
        QVERIFY(!form->KeyFilePanel->isVisibleTo(form.get()));
        QVERIFY(!state->CurrentUserID.isEmpty());
    }

    void encryptsThenDecryptsWithEachMethod()
    {
        const QByteArray plain = "the bytes of a.txt";
        const QString folder = docs + QStringLiteral("/work");
        Write(QStringLiteral("work/a.txt"), plain);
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

    void emptyPasswordIsAskedAboutAndCancelStartsNothing()
    {
        state->ProcessMethod = core::kPasswordMethod;
        Write(QStringLiteral("work/b.txt"), "b");
        form->EncriptReadyActionExecute();
        SelectInFolder(docs + QStringLiteral("/work"), QStringLiteral("b.txt"));
        form->PasswordEdit->clear();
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
        QVERIFY2(QFileInfo::exists(state->EncryptedFolder + QStringLiteral("Sub/x/b.txt")),
            qPrintable(form->DebugMemo->toPlainText()));
        QCOMPARE(form->EncryptFilesNo->text(), QStringLiteral("2"));
        QCOMPARE(data->RowCount(core::RecordTable::FilesDataSet), 0);
    }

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
        QCOMPARE(tray.at(7), QStringLiteral("Strop process ..."));
        form->ToggleDebugInformation();
        QCOMPARE(form->DebugInformationSwitch->text(), QStringLiteral("Debug information OFF"));
    }
};

QTEST_MAIN(MainMenuFormTest)
#include "main_menu_form_test.moc"
