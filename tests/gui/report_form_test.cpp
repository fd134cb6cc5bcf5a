/*
 * Drives the report preview form end to end with Qt Test: opening, zoom, saving and loading report
 * files, exports, find, panel toggles, shortcuts, printing, exit, mail preview and a long history.
 * Each test gets fresh objects from init(): a temporary HOME, process state, data holding two
 * recorded processes, a file manager dialog and the form, which keeps references to the three
 * before it. A dialog that an action opens modally is answered by a zero-delay timer queued before
 * the action; the timer re-queues itself until the dialog is visible. Desktop opening of file URLs
 * is routed to OpenUrl, and prompts go to a scripted prompter whose asked and kinds lists the
 * tests read back.
 */
#include "gui/common/prompts.h"
#include "gui/packages/file_manager_form.h"
#include "gui/report/report_form.h"
#include "gui/report/report_preview.h"
#include "support/screenshots.h"

#include "core/report/report_test_data.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

using namespace vantry;

class ReportFormTest : public QObject {
    Q_OBJECT

public slots:
    // Files the window hands to the desktop to open.
    void OpenUrl(const QUrl& url) { opened << url; }

private:
    // Serves as HOME and holds the reports folder and the recorded input files; QTemporaryDir
    // removes it when the test object is destroyed.
    QTemporaryDir home;
    // The form holds references to state, data and fileManager, so cleanup() must destroy the form
    // first.
    std::unique_ptr<core::ProcessState> state;
    std::unique_ptr<core::TVantryData> data;
    std::unique_ptr<gui::TLocalFile> fileManager;
    std::unique_ptr<gui::TReportForm> form;
    // Installed in init() so that message boxes return scripted answers and are recorded instead
    // of blocking the test.
    core::ScriptedPrompter prompter;
    // Filled only through OpenUrl, so an export that opens its file shows up here as one URL.
    QList<QUrl> opened;
    // HOME/reports, emptied and recreated in init(), so FilesInFolder() sees only what the current
    // test wrote.
    QString folder;

    // Answers the file manager dialog, once it shows, with a folder and a name, or
    // cancels it.
    void AnswerFileManager(const QString& chosenFolder, const QString& name, bool ok = true)
    {
        // The timer fires inside the dialog's own event loop, started by the action that follows
        // the call; until the dialog is visible it re-queues itself. Using fileManager as the
        // context drops the timer if the dialog is destroyed first.
        QTimer::singleShot(0, fileManager.get(), [this, chosenFolder, name, ok] {
            if (!fileManager->isVisible())
                return AnswerFileManager(chosenFolder, name, ok);
            if (!ok)
                return fileManager->reject();
            // The folder is set before the name and both before accept(), so the form reads the
            // chosen path when the dialog returns.
            fileManager->GoToFolder(chosenFolder);
            fileManager->Model().SetFileNameEdit(name);
            fileManager->accept();
        });
    }
    // Accepts the file manager dialog in the folder with the name it offers.
    void AcceptOfferedName(QString& offered)
    {
        // Captures the caller's string by reference, so that string must outlive the trigger call
        // that runs the dialog.
        QTimer::singleShot(0, fileManager.get(), [this, &offered] {
            if (!fileManager->isVisible())
                return AcceptOfferedName(offered);
            // Records the dialog's proposed name before anything changes it; the test compares
            // this with the default name for each format.
            offered = fileManager->FileNameEdit->text();
            fileManager->GoToFolder(folder);
            fileManager->accept();
        });
    }
    void AnswerFind(const QString& text)
    {
        // Same retry pattern as AnswerFileManager, but waits on the form's find dialog and accepts
        // it with the search text.
        QTimer::singleShot(0, form.get(), [this, text] {
            if (!form->FindDialog->isVisible())
                return AnswerFind(text);
            form->FindEdit->setText(text);
            form->FindDialog->accept();
        });
    }
    QList<QVariantList> Records() const
    {
        // Reads every field defined for the process table, so a comparison catches a change to any
        // column.
        return data->Rows(core::RecordTable::ProcessDataSet, core::ProcessTableDef().FieldNames());
    }
    // The texts a report file keeps; an empty field comes back as an empty text.
    QList<QStringList> KeptTexts() const
    {
        QList<QStringList> texts;
        for (const QVariantList& row :
            data->Rows(core::RecordTable::ProcessDataSet, core::ProcessListKeptFields())) {
            QStringList line;
            for (const QVariant& value : row)
                line << value.toString();
            texts << line;
        }
        return texts;
    }
    void ShowPrepared()
    {
        form->show();
        // Layout can run for a while after show(), so this polls Prepared() for up to 60 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(form->Prepared(), 60000);
    }
    // Hidden files are listed too, so a stray hidden file left by a write also fails the exact
    // list comparisons.
    QStringList FilesInFolder() const { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }

private slots:
    void initTestCase()
    {
        vantry::test::PrepareScreenshots();
        // Qt calls the handler slot by name, which is why OpenUrl must stay a public slot with
        // this signature.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "OpenUrl");
    }
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    void init()
    {
        // Anything that resolves the home directory from the environment now lands in the
        // temporary directory.
        qputenv("HOME", home.path().toUtf8());
        folder = home.path() + QStringLiteral("/reports");
        // Removing and recreating the folder leaves it empty even if a previous test wrote into
        // it.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        // The prompter goes in before the form is built, and its three lists are cleared so that
        // each test sees only its own prompts.
        gui::SetPrompter(&prompter);
        prompter.answers.clear();
        prompter.asked.clear();
        prompter.kinds.clear();
        opened.clear();
        state = std::make_unique<core::ProcessState>();
        state->CurrentUserID = QStringLiteral("USER-7 report");
        data = std::make_unique<core::TVantryData>();
        // Two processes are recorded here; the opening preview therefore shows two content blocks,
        // one per record.
        test::RecordTwoProcesses(*data, home.path() + QStringLiteral("/files"));
        fileManager = std::make_unique<gui::TLocalFile>(nullptr, nullptr, *state);
        form = std::make_unique<gui::TReportForm>(*data, *fileManager, *state);
    }

    void cleanup()
    {
        // The reverse of construction order, because the form refers to the file manager, data and
        // state.
        form.reset();
        fileManager.reset();
        data.reset();
        state.reset();
        // Unset only after the form is gone, since the form may still prompt while it is being
        // destroyed.
        gui::SetPrompter(nullptr);
    }

    void opensOnTheProcessReport()
    {
        ShowPrepared();
        QCOMPARE(form->windowTitle(), QStringLiteral("Print preview"));
        QCOMPARE(form->PreviewTabs->currentIndex(), 0);
        QCOMPARE(form->PageNoLabel->text(), QStringLiteral("Page 1 of 1"));
        QCOMPARE(form->ProcessedPages->text(), QStringLiteral("1"));
        QCOMPARE(form->ZoomPercent->text(), QStringLiteral("100"));
        QVERIFY(form->FindPanel->isHidden());
        // Two blocks, matching the two processes recorded in init().
        QCOMPARE(form->ShownLayout().Content().Blocks.size(), std::size_t(2));
        vantry::test::SaveScreenshot(*form, QStringLiteral("report_form.png"));
    }

    void zoomRunsFromTenToThreeHundredPercent()
    {
        ShowPrepared();
        // The zoom steps by 10 percent, so 20 steps from 100 reach exactly 300; the extra call
        // after the loop checks that 300 is a ceiling.
        for (int i = 0; i < 20; ++i)
            form->ZoomUpAction->trigger();
        QCOMPARE(form->ZoomPercent->text(), QStringLiteral("300"));
        QCOMPARE(form->ZoomValue, 3.0);
        QCOMPARE(form->ProcessPreview->Pages->Zoom(), 3.0);
        form->ZoomUpActionExecute();
        QCOMPARE(form->ZoomPercent->text(), QStringLiteral("300"));

        // Refresh resets the zoom to 100, which gives the downward walk a known start.
        form->RefreshActionExecute();
        QCOMPARE(form->ZoomPercent->text(), QStringLiteral("100"));
        QStringList shown;
        for (int i = 0; i < 9; ++i) {
            form->ZoomDownButton->click();
            shown << form->ZoomPercent->text();
        }
        // Nine clicks from 100 go 90 down to 10; the further ZoomDown call checks that 10 (0.1) is
        // the floor.
        QCOMPARE(shown.join(' '), QStringLiteral("90 80 70 60 50 40 30 20 10"));
        QCOMPARE(form->ZoomValue, 0.1);
        form->ZoomDownActionExecute();
        QCOMPARE(form->ZoomPercent->text(), QStringLiteral("10"));
        QCOMPARE(form->ZoomValue, 0.1);
    }

    void saveNamesTheReportFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("written");
        // An empty name takes the default file name; ".fpr" is appended unless the name already
        // ends in lower-case ".fpr", so "week.FPR" becomes "week.FPR.fpr".
        QTest::newRow("empty name") << QString() << QStringLiteral("Vantry_Report.fpr");
        QTest::newRow("no extension") << QStringLiteral("week") << QStringLiteral("week.fpr");
        QTest::newRow("extension") << QStringLiteral("week.fpr") << QStringLiteral("week.fpr");
        QTest::newRow("upper case") << QStringLiteral("week.FPR") << QStringLiteral("week.FPR.fpr");
    }
    void saveNamesTheReportFile()
    {
        QFETCH(QString, name);
        QFETCH(QString, written);
        ShowPrepared();
        AnswerFileManager(folder, name);
        form->SaveAction->trigger();
        QCOMPARE(FilesInFolder(), QStringList { written });
        // The file manager reports the function index it was opened with; saving is expected to
        // use 20.
        QCOMPARE(fileManager->Model().FunctionIndex, std::uint16_t(20));
        // A successful save raises no prompt.
        QVERIFY(prompter.asked.isEmpty());
    }

    void loadReplacesTheRecordsAndShowsThem()
    {
        ShowPrepared();
        const QList<QStringList> before = KeptTexts();
        AnswerFileManager(folder, QStringLiteral("saved"));
        form->SaveActionExecute();
        // Emptying the table and refreshing gives a preview with zero blocks, so the later count
        // of two can only come from the loaded file.
        data->EmptyTable(core::RecordTable::ProcessDataSet);
        form->RefreshActionExecute();
        QTRY_VERIFY(form->Prepared());
        QCOMPARE(form->ShownLayout().Content().Blocks.size(), std::size_t(0));

        // Moves the zoom off 100 percent so that the check after loading shows that a load resets
        // it to 1.0.
        form->ZoomUpActionExecute();
        // The earlier save of "saved" wrote "saved.fpr", so the full name is given here.
        AnswerFileManager(folder, QStringLiteral("saved.fpr"));
        form->LoadActionExecute();
        // Loading uses function index 21, and a good file raises no prompt.
        QCOMPARE(fileManager->Model().FunctionIndex, std::uint16_t(21));
        QVERIFY(prompter.asked.isEmpty());
        QCOMPARE(KeptTexts(), before);
        QCOMPARE(form->ZoomValue, 1.0);
        QTRY_VERIFY(form->Prepared());
        QCOMPARE(form->ShownLayout().Content().Blocks.size(), std::size_t(2));
        QCOMPARE(form->PageNoLabel->text(), QStringLiteral("Page 1 of 1"));
    }

    void aDamagedReportFileLeavesTheRecordsAndThePreview()
    {
        ShowPrepared();
        const QList<QVariantList> before = Records();
        QFile damaged(folder + QStringLiteral("/damaged.fpr"));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // The file starts with the SQLite header text followed by 600 filler bytes, so the load
        // fails after the header has matched.
        damaged.write(QByteArray("SQLite format 3") + QByteArray(600, '\x7f'));
        damaged.close();

        AnswerFileManager(folder, QStringLiteral("damaged.fpr"));
        form->LoadActionExecute();
        // Exactly one warning with this exact text, and neither the records nor the preview
        // change.
        QCOMPARE(prompter.asked, QStringList { QStringLiteral("A system error occurred.\n\r") });
        QVERIFY(prompter.kinds.front() == core::PromptKind::Warning);
        QCOMPARE(Records(), before);
        QCOMPARE(form->ShownLayout().Content().Blocks.size(), std::size_t(2));
        QCOMPARE(form->PageNoLabel->text(), QStringLiteral("Page 1 of 1"));

        // A file list is no report file either.
        data->SaveFileList(folder + QStringLiteral("/files.fpr"), state->CurrentUserID);
        // A file list saved under the report extension is refused as well: a second prompt,
        // records unchanged.
        AnswerFileManager(folder, QStringLiteral("files.fpr"));
        form->LoadActionExecute();
        QCOMPARE(prompter.asked.size(), 2);
        QCOMPARE(Records(), before);
    }

    void aCancelledExportWritesNothing()
    {
        ShowPrepared();
        for (QAction* action :
            { form->ToPDFAction, form->ToHTMLAction, form->ToRTFAction, form->SaveAction }) {
            AnswerFileManager(folder, QStringLiteral("Vantry_Report.out"), false);
            action->trigger();
        }
        // Cancelling any of them writes no file, opens nothing and leaves the tab and page as they
        // were.
        QCOMPARE(FilesInFolder(), QStringList());
        QVERIFY(opened.isEmpty());
        QCOMPARE(form->PreviewTabs->currentIndex(), 0);
        QCOMPARE(form->PageNoLabel->text(), QStringLiteral("Page 1 of 1"));
    }

    void exportsAreWrittenWholeAndOpened_data()
    {
        // The purpose is both the expected function index of the file manager and the selector for
        // the export action below.
        QTest::addColumn<int>("purpose");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("pdf") << 3 << QStringLiteral("Vantry_Report.pdf") << QByteArray("%PDF-");
        QTest::newRow("html") << 5 << QStringLiteral("Vantry_Report.html") << QByteArray("<!DOCTYPE html>");
        QTest::newRow("rtf") << 4 << QStringLiteral("Vantry_Report.rtf") << QByteArray("{\\rtf1");
    }
    void exportsAreWrittenWholeAndOpened()
    {
        QFETCH(int, purpose);
        QFETCH(QString, name);
        QFETCH(QByteArray, start);
        ShowPrepared();
        QString offered;
        // Queued before the trigger, because the action blocks in the dialog until the timer
        // accepts it.
        AcceptOfferedName(offered);
        QAction* action = purpose == 3 ? form->ToPDFAction
            : purpose == 5             ? form->ToHTMLAction
                                       : form->ToRTFAction;
        action->trigger();
        QCOMPARE(offered, name);
        QCOMPARE(fileManager->Model().FunctionIndex, std::uint16_t(purpose));
        QCOMPARE(FilesInFolder(), QStringList { name });
        QFile file(folder + QLatin1Char('/') + name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file starts with the format's signature: "%PDF-" for PDF, the HTML doctype, or
        // "{\rtf1".
        QVERIFY(file.readAll().startsWith(start));
        // The export is handed to the desktop exactly once, as a local-file URL for the path
        // written.
        QCOMPARE(opened, QList<QUrl> { QUrl::fromLocalFile(folder + QLatin1Char('/') + name) });
    }

    void findMarksAndClears()
    {
        ShowPrepared();
        // The answer is queued first; the match in the first block is on row 11, and the next one
        // is on the same row of the second block.
        AnswerFind(QStringLiteral("destination file:"));
        form->FindAction->trigger();
        QVERIFY(form->FindPanel->isVisibleTo(form.get()));
        auto mark = form->ProcessPreview->Pages->Mark();
        QVERIFY(mark.has_value());
        QCOMPARE(mark->Block, 0);
        QCOMPARE(mark->Row, 11);

        form->FindNextButton->click();
        mark = form->ProcessPreview->Pages->Mark();
        QVERIFY(mark.has_value());
        QCOMPARE(mark->Block, 1);
        QCOMPARE(mark->Row, 11);
        // The last one stays marked.
        form->FindNextActionExecute();
        QCOMPARE(form->ProcessPreview->Pages->Mark()->Block, 1);
        vantry::test::SaveScreenshot(*form, QStringLiteral("report_form_find.png"));

        // Clearing the search hides the panel and removes the mark.
        form->ClearSearchAction->trigger();
        QVERIFY(form->FindPanel->isHidden());
        QVERIFY(!form->ProcessPreview->Pages->Mark().has_value());

        AnswerFind(QStringLiteral("nowhere in the report"));
        // Text that matches nothing leaves the find panel hidden.
        form->FindActionExecute();
        QVERIFY(form->FindPanel->isHidden());
    }

    void viewTogglesShowAndHideThePanels()
    {
        ShowPrepared();
        const struct {
            QAction* toggle;
            QWidget* panel;
        } toggles[] = { { form->StatusPanelItem, form->StatusPanel },
            { form->PreviewPropertiesItem, form->PropertiesPanel },
            { form->ControlBarItem, form->ControlPanel } };
        // Every toggle starts checked with its panel shown; two triggers hide the panel and then
        // show it again, so the loop also leaves the form as it found it.
        for (const auto& t : toggles) {
            QVERIFY(t.toggle->isChecked());
            QVERIFY(t.panel->isVisible());
            t.toggle->trigger();
            QVERIFY(!t.panel->isVisible());
            t.toggle->trigger();
            QVERIFY(t.panel->isVisible());
        }
        QVERIFY(form->ProcessPreview->Thumbnails->isVisible());
        // Unchecking the thumbnail item directly hides the thumbnail strip.
        form->ThumbnailVisible->setChecked(false);
        QVERIFY(!form->ProcessPreview->Thumbnails->isVisible());
    }

    void commandsCarryTheirShortcuts()
    {
        const struct {
            QAction* action;
            const char* keys;
            const char* hint;
        } commands[] = {
            { form->LoadAction, "Ctrl+L", "Load report ..." },
            { form->SaveAction, "Ctrl+S", "Save report ..." },
            { form->ToPDFAction, "Alt+P", "Export to PDF ..." },
            { form->ToHTMLAction, "Alt+H", "Export to HTML ..." },
            { form->ToRTFAction, "Alt+R", "Export to RTF ..." },
            { form->PrintAction, "Ctrl+P", "Print report ..." },
            { form->PrintSettingsAction, "Ctrl+Alt+P", "Print settings ... " },
            { form->ExitAction, "Ctrl+X", "" },
            { form->ZoomUpAction, "Alt+Up", "" },
            { form->ZoomDownAction, "Alt+Down", "" },
            { form->RefreshAction, "F5", "" },
            { form->FindAction, "Ctrl+F", "Find sting in report ..." },
            { form->FindNextAction, "Ctrl+Right", "" },
            { form->ClearSearchAction, "Alt+Del", "" },
        };
        for (const auto& c : commands) {
            // Shortcuts are compared as key sequences built from the text, so the comparison does
            // not depend on platform key order.
            QCOMPARE(c.action->shortcut(), QKeySequence(QString::fromLatin1(c.keys)));
            // An empty hint skips the tooltip check; the others must match exactly, spaces
            // included.
            if (*c.hint)
                QCOMPARE(c.action->toolTip(), QString::fromLatin1(c.hint));
        }
    }

    void printWritesTheReportShown()
    {
        ShowPrepared();
        const QString pdf = home.path() + QStringLiteral("/printed.pdf");
        // Sending the printer to a PDF file makes a completed print checkable on disk.
        form->Printer().setOutputFormat(QPrinter::PdfFormat);
        form->Printer().setOutputFileName(pdf);
        // A cancelled print dialog prints nothing.
        QTimer::singleShot(0, form.get(), [] {
            // Whatever modal dialog is active when the timer fires is cancelled; with it
            // cancelled, no PDF may appear.
            if (QWidget* dialog = QApplication::activeModalWidget())
                qobject_cast<QDialog*>(dialog)->reject();
        });
        form->PrintAction->trigger();
        QVERIFY(!QFileInfo::exists(pdf));

        // This time the dialog is accepted, and the output file must be a PDF.
        QTimer::singleShot(0, form.get(), [] {
            if (QWidget* dialog = QApplication::activeModalWidget())
                qobject_cast<QDialog*>(dialog)->accept();
        });
        form->PrintActionExecute();
        QFile printed(pdf);
        QVERIFY(printed.open(QIODevice::ReadOnly));
        QVERIFY(printed.readAll().startsWith("%PDF-"));
    }

    void exitClosesWithOk()
    {
        // Execute() runs its own event loop, so the close has to be queued before it; Exit makes
        // it return true and reject() makes it return false.
        QTimer::singleShot(0, form.get(), [this] { form->ExitAction->trigger(); });
        QVERIFY(form->Execute());
        QTimer::singleShot(0, form.get(), [this] { form->reject(); });
        QVERIFY(!form->Execute());
    }

    void mailReportShowsTheMessage()
    {
        // The report key and the message are set before show(), so the form opens on the mail tab
        // (index 1) with a one-page message layout.
        form->ReportKey = 2;
        form->SetMailMessage({ QStringLiteral("ana@example.org"), QStringLiteral("Keys for Monday"),
            QStringLiteral("Hello,\n\nthe keys are in the usual place.") });
        ShowPrepared();
        QCOMPARE(form->PreviewTabs->currentIndex(), 1);
        QVERIFY(form->PreviewTabs->isTabVisible(1));
        QCOMPARE(form->ShownLayout().Content().Title, QStringLiteral("Tolvex message"));
        QCOMPARE(form->PageNoLabel->text(), QStringLiteral("Page 1 of 1"));
        vantry::test::SaveScreenshot(*form, QStringLiteral("report_form_mail.png"));

        // Exports act on the report shown.
        AnswerFileManager(folder, QStringLiteral("mail.html"));
        // The HTML export takes the report on screen: it holds the message fields and page line
        // but not the process report heading.
        form->ToHTMLActionExecute();
        QFile html(folder + QStringLiteral("/mail.html"));
        QVERIFY(html.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(html.readAll());
        for (const char* expected : { "Tolvex message", "Mail message", "Sender:", "ana@example.org",
                 "Subject:", "Keys for Monday", "the keys are in the usual place.", "Page: 1 of 1" })
            QVERIFY2(text.contains(QString::fromLatin1(expected)), expected);
        QVERIFY(!text.contains(QStringLiteral("PROCESS REPORT")));
    }

    void aLongHistoryOpensWhileItsPagesAreLaidOut()
    {
        // Ten thousand rows make the layout long enough for show() to return with pages still
        // being added.
        test::GrowHistory(*data, 10000, home.path());
        QCOMPARE(data->RowCount(core::RecordTable::ProcessDataSet), 10000);
        form->show();
        // Back in the event loop before the layout ends: the first pages are there.
        QVERIFY(!form->Prepared());
        QVERIFY(form->ShownLayout().PageCount() >= 1);
        const int early = form->ProcessedPages->text().toInt();
        QVERIFY(early >= 1);
        QTRY_VERIFY_WITH_TIMEOUT(form->Prepared(), 120000);
        const int pages = form->ShownLayout().PageCount();
        // When layout ends, the page count has grown past the early count and past 2000, and the
        // page label and thumbnails agree with it.
        QVERIFY(pages > early);
        QVERIFY(pages > 2000);
        QCOMPARE(form->ProcessedPages->text(), QString::number(pages));
        QCOMPARE(form->PageNoLabel->text(), QStringLiteral("Page 1 of %1").arg(pages));
        QCOMPARE(form->ProcessPreview->Thumbnails->model()->rowCount(), pages);
        vantry::test::SaveScreenshot(*form, QStringLiteral("report_form_long.png"));

        form->ProcessPreview->Pages->GoToPage(pages - 1);
        QCOMPARE(form->PageNoLabel->text(), QStringLiteral("Page %1 of %1").arg(pages));
        // The last page ends with block 9999, the last of the 10000 rows counted from zero.
        QCOMPARE(form->ShownLayout().PageBlocks(pages - 1).back().Block, 9999);
    }
};

// QTEST_MAIN supplies main() and the application object; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(ReportFormTest)
#include "report_form_test.moc"
