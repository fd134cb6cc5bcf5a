/*
 * Drives the TLocalFile file-manager dialog modally with QtTest. Each test builds a fresh
 * temporary folder holding a "sub" folder and three empty files. It also starts from a fresh
 * ProcessState and a scripted prompter that answers questions and records them. Run sets the
 * purpose number, queues the test's steps on a zero-delay timer so they run inside the dialog's
 * own event loop once it is exposed, and returns whether the dialog was accepted. cleanup destroys
 * the dialog before unregistering the prompter.
 */
#include "gui/packages/file_manager_form.h"
#include "support/screenshots.h"

#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include <functional>
#include <memory>

using namespace vantry;
using gui::TLocalFile;

namespace {

// Creates an empty file. A failed open fails the test but returns only from this helper.
void Touch(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

class FileManagerFormTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { vantry::test::PrepareScreenshots(); }

    void init()
    {
        // Replacing the pointer deletes the previous test's temporary folder along with its
        // contents.
        tempDir = std::make_unique<QTemporaryDir>();
        QVERIFY(tempDir->isValid());
        QDir folder(tempDir->path());
        QVERIFY(folder.mkdir(QStringLiteral("sub")));
        Touch(folder.filePath(QStringLiteral("a.pir")));
        Touch(folder.filePath(QStringLiteral("b.txt")));
        Touch(folder.filePath(QStringLiteral("c.ini")));
        // State and prompter are reset so that answers and recorded questions do not carry over
        // from earlier tests.
        state = core::ProcessState();
        prompter = core::ScriptedPrompter();
        // The prompter is registered before the dialog is built, so any question the dialog asks
        // goes to it.
        gui::SetPrompter(&prompter);
        // The tests expect the dialog to record into this state, as SelectedType is read back
        // after selecting.
        dialog = std::make_unique<TLocalFile>(nullptr, nullptr, state);
    }

    void cleanup()
    {
        // The dialog is destroyed while the prompter is still registered.
        dialog.reset();
        gui::SetPrompter(nullptr);
    }

    void SaveSettingsNameIsEditableAndFocusEmptiesIt()
    {
        // Purpose 19 is expected to show "Save settings" with an editable name.
        const bool accepted = Run(19, [&] {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("File Manager"));
            QCOMPARE(dialog->ProcessLabel->text(), QStringLiteral("Save settings"));
            QCOMPARE(dialog->FileNameEdit->text(), QStringLiteral("FTPSettings.ini"));
            QVERIFY(!dialog->FileNameEdit->isReadOnly());
            QTest::mouseClick(dialog->FileNameEdit, Qt::LeftButton);
            QVERIFY(dialog->FileNameEdit->hasFocus());
            QVERIFY(dialog->FileNameEdit->text().isEmpty());
            QTest::keyClicks(dialog->FileNameEdit, QStringLiteral("mine"));
            QTest::keyClick(dialog->FileNameEdit, Qt::Key_Return); // closes without a question
        });
        QVERIFY(accepted);
        // Accepting with a typed name must not ask anything.
        QVERIFY(prompter.asked.isEmpty());
        QCOMPARE(dialog->Model().Choice(accepted).FileName, QStringLiteral("mine"));
    }

    void LoadSettingsAfterSaveSettingsKeepsTheName()
    {
        // The first run at purpose 19 only sets up the name that the run at 18 must still show,
        // read-only.
        Run(19, [&] { dialog->CancelButton->click(); });
        const bool accepted = Run(18, [&] {
            QVERIFY(dialog->FileNameEdit->isReadOnly());
            QCOMPARE(dialog->FileNameEdit->text(), QStringLiteral("FTPSettings.ini"));
            QCOMPARE(dialog->FileTypeLabel->text(), QStringLiteral("FTP settings [*.ini] file"));
            dialog->OkButton->click();
        });
        QVERIFY(accepted);
        QCOMPARE(dialog->Model().Choice(true).FileName, QStringLiteral("FTPSettings.ini"));
    }

    void OkWithAnEmptyNameAsks()
    {
        // The first answer, No, keeps the dialog open with focus on the list. The second, Yes,
        // accepts it, so exactly two questions are recorded.
        prompter.answers = { core::No, core::Yes };
        const bool accepted = Run(13, [&] {
            QVERIFY(dialog->FileNameEdit->text().isEmpty());
            dialog->OkButton->click();
            QVERIFY(dialog->isVisible());
            QVERIFY(dialog->CurrentListView()->hasFocus());
            dialog->OkButton->click();
        });
        QVERIFY(accepted);
        QCOMPARE(prompter.asked.size(), 2);
        // The exact text, including the "\n\r" pair, is expected.
        QCOMPARE(prompter.asked.front(), QStringLiteral("No file selected.\n\rDo you want to continue?"));
    }

    void MailPurposeShowsMessageFiles()
    {
        // A cancelled run at purpose 13 precedes the run at 22.
        Run(13, [&] { dialog->CancelButton->click(); });
        Run(22, [&] {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Load message"));
            ShowTempFolder();
            // Of the temporary folder's entries only the "sub" folder is expected, so the .pir,
            // .txt and .ini files must be filtered out for this purpose.
            QCOMPARE(ShownNames(), (QStringList { QStringLiteral("sub") }));
            dialog->CancelButton->click();
        });
    }

    void SelectingInTheListFillsOrEmptiesTheName()
    {
        Run(11, [&] {
            ShowTempFolder();
            Select(QStringLiteral("b.txt"));
            QCOMPARE(dialog->FileNameEdit->text(), QStringLiteral("b.txt"));
            QVERIFY(!state.SelectedType.isEmpty());
            // Selecting a folder empties the name and records "File folder" as the selected type.
            Select(QStringLiteral("sub"));
            QVERIFY(dialog->FileNameEdit->text().isEmpty());
            QCOMPARE(state.SelectedType, QStringLiteral("File folder"));
            Select(QStringLiteral("c.ini"));
            dialog->OkButton->click();
        });
        const core::FileChoice choice = dialog->Model().Choice(true);
        // Compared as QDir so that two spellings of the same folder still match.
        QCOMPARE(QDir(choice.Folder), QDir(tempDir->path()));
        QCOMPARE(choice.FileName, QStringLiteral("c.ini"));
        QCOMPARE(dialog->DirectoryLabel->text(), choice.Folder);
    }

    void BackForwardAndRefreshWalkTheHistory()
    {
        const QString first = tempDir->path();
        const QString second = QDir(first).filePath(QStringLiteral("sub"));
        Run(9, [&] {
            QTest::mousePress(dialog->ShellTree->viewport(), Qt::LeftButton, {}, QPoint(1, 1));
            dialog->GoToFolder(first);
            dialog->GoToFolder(second);
            dialog->BackButton->click();
            QCOMPARE(dialog->DirectoryLabel->text(), first);
            QCOMPARE(dialog->ListFolder(), first);
            dialog->ForwardButton->click();
            QCOMPARE(dialog->DirectoryLabel->text(), second);
            // Refresh is expected to jump to "/" and clear the history, so the following Back
            // stays at "/".
            dialog->RefreshButton->click();
            QCOMPARE(dialog->DirectoryLabel->text(), QStringLiteral("/"));
            dialog->BackButton->click(); // the history was emptied
            QCOMPARE(dialog->DirectoryLabel->text(), QStringLiteral("/"));
            dialog->CancelButton->click();
        });
    }

    void NewFolderAndViewButtons()
    {
        Run(12, [&] {
            ShowTempFolder();
            dialog->NewFolderButton->click();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); // keep the name
            // The new folder must exist on disk in the shown folder, since Escape keeps the
            // default name.
            QVERIFY(QFileInfo(QDir(tempDir->path()).filePath(QStringLiteral("New folder"))).isDir());
            dialog->ReportButton->click();
            // The Report view switches the current view to FileReport, and Small Icons switches
            // back to FileList.
            QCOMPARE(dialog->CurrentListView(), static_cast<QAbstractItemView*>(dialog->FileReport));
            dialog->IconsButton->click();
            QCOMPARE(dialog->FileList->viewMode(), QListView::IconMode);
            dialog->ListButton->click();
            QCOMPARE(dialog->FileList->viewMode(), QListView::ListMode);
            dialog->SmallIconsButton->click();
            QCOMPARE(dialog->CurrentListView(), static_cast<QAbstractItemView*>(dialog->FileList));
            QVERIFY(!dialog->SearchPanel->isVisible());
            dialog->FindButton->click();
            QVERIFY(dialog->SearchPanel->isVisible());
            dialog->CancelButton->click();
        });
    }

    void Screenshot()
    {
        if (!vantry::test::ScreenshotsWanted())
            QSKIP("screenshots are taken only when VANTRY_SHOT_DIR is set");
        // The search panel is hidden before the dialog is shown, so it is absent from the picture.
        dialog->SearchPanel->hide();
        Run(19, [&] {
            ShowTempFolder();
            dialog->SetListStyle(TLocalFile::ListStyle::Report);
            // Gives the report view time to finish drawing before the capture.
            QTest::qWait(300);
            vantry::test::SaveScreenshot(*dialog, QStringLiteral("file_manager.png"));
            dialog->CancelButton->click();
        });
    }

private:
    // Runs the dialog for a purpose; the steps run once it is shown.
    bool Run(std::uint16_t purpose, const std::function<void()>& steps)
    {
        // The purpose is set on the model before Execute, so the dialog opens already configured
        // for it.
        dialog->Model().FunctionIndex = purpose;
        // A zero-delay timer fires only once Execute's event loop runs, so the steps act on a
        // shown dialog. The by-reference captures stay valid because Execute does not return until
        // the dialog closes.
        QTimer::singleShot(0, dialog.get(), [&] {
            QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
            QApplication::setActiveWindow(dialog.get());
            steps();
            if (dialog->isVisible())
                dialog->reject(); // a failed step must not leave the dialog open
        });
        // Returns whether the dialog was accepted.
        return dialog->Execute();
    }

    void ShowTempFolder()
    {
        dialog->GoToFolder(tempDir->path());
        auto* files = qobject_cast<QFileSystemModel*>(dialog->FileList->model());
        // The file model fills in the background, so the check is retried until the folder shows
        // rows, then given a short extra wait.
        QTRY_VERIFY(files->rowCount(dialog->FileList->rootIndex()) > 0);
        QTest::qWait(50);
    }

    QStringList ShownNames() const
    {
        auto* files = qobject_cast<QFileSystemModel*>(dialog->FileList->model());
        QStringList names;
        const QModelIndex root = dialog->FileList->rootIndex();
        for (int row = 0; row < files->rowCount(root); ++row)
            names << files->fileName(files->index(row, 0, root));
        // Sorted so that the comparison does not depend on the model's row order.
        names.sort();
        return names;
    }

    void Select(const QString& name)
    {
        auto* files = qobject_cast<QFileSystemModel*>(dialog->FileList->model());
        // Looked up by full path in the dialog's own model, so only names inside the temporary
        // folder can be selected.
        const QModelIndex index = files->index(QDir(tempDir->path()).filePath(name));
        QVERIFY(index.isValid());
        // Setting the current index, rather than a click, is what the tests rely on to fill or
        // empty the name field.
        dialog->FileList->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    }

    std::unique_ptr<QTemporaryDir> tempDir;
    core::ProcessState state;
    core::ScriptedPrompter prompter;
    std::unique_ptr<TLocalFile> dialog;
};

QTEST_MAIN(FileManagerFormTest)
#include "file_manager_form_test.moc"
