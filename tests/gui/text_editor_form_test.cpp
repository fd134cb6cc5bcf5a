/*
 * Exercises the text editor form end to end against real files in a temporary folder. Before each
 * test, init builds a fresh temporary folder, scripted prompter, process state, cipher settings,
 * engine, local file manager and form, and installs an engine hook that hands the editor's cipher
 * step to the form's functions. Tests drive the form through menu actions, key clicks and the
 * public Execute methods. They then check editor text, files on disk, status panels and the
 * messages the scripted prompter collected in place of dialogs. Modal dialogs are answered by
 * zero-delay timers, which must be scheduled before the call that opens the dialog, because that
 * call blocks until the dialog closes.
 */
#include "gui/common/prompts.h"
#include "gui/editors/text_editor_form.h"
#include "gui/packages/file_manager_form.h"
#include "support/screenshots.h"

#include "core/editors/editor_templates.h"
#include "core/engine/process_engine.h"
#include "core/standard/standard_cipher_settings.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>
#include <QtTest>

#include <memory>

using namespace vantry;
using gui::TTextEditorForm;

namespace {

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// QVERIFY in a void helper records the failure and returns from this helper only; the calling test
// keeps running but is already marked failed.
void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// What the editor's gutter shows on a line (counted from 1).
QString MarginText(QsciScintilla* editor, int line)
{
    // The buffer is zeroed and the returned length is clamped to 0..63 before decoding, so the
    // result never takes more than 63 bytes from it.
    char buffer[64] = {};
    const long length = editor->SendScintilla(QsciScintillaBase::SCI_MARGINGETTEXT,
        static_cast<unsigned long>(line - 1), static_cast<void*>(buffer));
    return QString::fromUtf8(buffer, std::clamp<long>(length, 0, 63));
}

} // namespace

class TextEditorFormTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before all tests; the dark style is applied only when screenshots are wanted, so
    // ordinary runs keep the default look.
    void initTestCase() { vantry::test::PrepareScreenshots(); }

    // Runs before every test function and every data row, so no test sees another's editors, files
    // or prompts. The objects are built in dependency order, because the engine takes the state
    // and the form takes all of them plus the folder path.
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        // A fresh prompter makes prompter.asked start empty; with it installed, the tests read
        // which messages the form would have shown instead of waiting on a dialog.
        prompter = core::ScriptedPrompter();
        gui::SetPrompter(&prompter);
        state = core::ProcessState();
        state.DebugInfoOn = true;
        // The settings file lives inside this test's temporary folder, so it never exists when a
        // test starts.
        settings = std::make_unique<core::StandardCipherSettings>(dir->filePath(QStringLiteral("DAV.ini")));
        engine = std::make_unique<core::ProcessEngine>(state);
        fileManager = std::make_unique<gui::TLocalFile>(nullptr, nullptr, state);
        form = std::make_unique<TTextEditorForm>(
            state, *engine, *settings, *fileManager, nullptr, dir->path());
        // Previewing records its URL in opened, which the template test compares with the HTML
        // code file.
        form->OpenUrl = [this](const QUrl& url) { opened << url; };
        core::ProcessEngine::Hooks hooks;
        // The hook is installed only after the form exists, and it reads form at call time, so it
        // always reaches the form of the current test.
        hooks.editorCipherStep = [this] { return form->Functions().CipherStepJob(); };
        engine->SetHooks(std::move(hooks));
        opened.clear();
    }

    // Tears down in reverse order of construction, so the form goes before the file manager and
    // engine it was given. The prompter is detached so the gui holds no pointer to it between
    // tests.
    void cleanup()
    {
        form.reset();
        fileManager.reset();
        engine.reset();
        gui::SetPrompter(nullptr);
    }

    void OpeningStartsTheBaseProjectAfreshWithEmptyFiles()
    {
        QCOMPARE(form->windowTitle(), QStringLiteral("Text Editor"));
        QStringList captions;
        // Tab captions are read in order; the tests number pages from 1 in that order: JS 1, CSS
        // 2, HTML 3, Text 4.
        for (int i = 0; i < form->PageControl->count(); ++i)
            captions << form->PageControl->tabText(i);
        QCOMPARE(captions, (QStringList { "JS Sheet", "CSS Sheet", "HTML Sheet", "Text Sheet" }));
        // The base project sits in FSO under the folder the form was given.
        const QString base = dir->path() + QStringLiteral("/FSO");
        // The second round checks that showing the form again after hiding it starts afresh once
        // more, rather than keeping the text typed before.
        for (int round = 0; round < 2; ++round) {
            // The folder is recreated and "old text" is written on each round, so the check below
            // sees showing the form empty an existing file and clear the CSS editor.
            QVERIFY(QDir().mkpath(base + QStringLiteral("/code/css")));
            Write(base + QStringLiteral("/code/css/style.css"), "old text");
            form->Editor(2)->setText(QStringLiteral("shown"));
            form->show();
            QCOMPARE(Read(base + QStringLiteral("/code/css/style.css")), QByteArray());
            QCOMPARE(form->Editor(2)->text(), QString());
            QVERIFY(QFile::exists(base + QStringLiteral("/WebProject.wpf")));
            QCOMPARE(form->PageNo, 1);
            QCOMPARE(form->SelectedEditor, form->JSEditor);
            QCOMPARE(form->SelectedFileNameEdit->text(), base + QStringLiteral("/code/js/script.js"));
            QCOMPARE(form->StatusPanels[0]->text(), QStringLiteral("Line: 1 of 1"));
            QCOMPARE(form->StatusPanels[1]->text(), QStringLiteral("Column: 1"));
            QCOMPARE(form->StatusPanels[2]->text(), QStringLiteral("Insert"));
            QCOMPARE(form->StatusPanels[3]->text(), QString());
            form->hide();
        }
        // Neither opening may ask the user anything.
        QVERIFY(prompter.asked.isEmpty());
    }

    void KeysReachTheFirstCommandInTheMenuBeforeTheEditor()
    {
        form->show();
        QsciScintilla* editor = form->JSEditor;
        editor->setText(QStringLiteral("some text"));
        editor->selectAll(true);
        // Ctrl+R toggles the replace panel: the first press shows it and the second hides it.
        QTest::keyClick(editor, Qt::Key_R, Qt::ControlModifier);
        QVERIFY(form->ReplacePanel->isVisibleTo(form.get()));
        QTest::keyClick(editor, Qt::Key_R, Qt::ControlModifier);
        QVERIFY(!form->ReplacePanel->isVisibleTo(form.get()));
        QTest::keyClick(editor, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(form->SearchPanel->isVisibleTo(form.get()));
        // All text is selected, so an editor cut would have emptied it. Instead, the form is
        // hidden and the text stays whole, while the Cut item still shows Ctrl+X.
        QTest::keyClick(editor, Qt::Key_X, Qt::ControlModifier);
        QVERIFY(!form->isVisible()); // closed, nothing cut
        QCOMPARE(editor->text(), QStringLiteral("some text"));
        QCOMPARE(form->CutAction->text(), QStringLiteral("Cut ...\tCtrl+X"));
    }

    void TheArchivePasswordIsChangedFromTheToolsMenuAndACancelKeepsIt()
    {
        form->show();
        // Schedules the answer before the action: trigger blocks in the dialog's own event loop,
        // and the zero timer fires inside it while the dialog is the active modal widget. It also
        // checks that the password is typed hidden.
        const auto answer = [](const QString& text, bool accept) {
            QTimer::singleShot(0, [text, accept] {
                auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog != nullptr);
                QCOMPARE(dialog->textEchoMode(), QLineEdit::Password);
                dialog->setTextValue(text);
                accept ? dialog->accept() : dialog->reject();
            });
        };
        QCOMPARE(form->Functions().ArchivePassword(), core::TTextEditorFunctions::DefaultArchivePassword());
        answer(QStringLiteral("typed instead"), true);
        form->ArchivePasswordAction->trigger();
        QCOMPARE(form->Functions().ArchivePassword(), QStringLiteral("typed instead"));
        // A rejected dialog leaves the password set by the accepted one.
        answer(QStringLiteral("not taken"), false);
        form->ArchivePasswordAction->trigger();
        QCOMPARE(form->Functions().ArchivePassword(), QStringLiteral("typed instead"));
    }

    void EncryptTabThenDecryptTabGivesTheTextBack()
    {
        form->show();
        // The non-ASCII character checks that decrypting gives back the same UTF-8 bytes, not only
        // similar text.
        const QString text = QString::fromUtf8("body {\n    content: \"\xE2\x82\xAC\";\n}\n");
        form->SelectPage(2);
        form->CSSEditor->setText(text);
        QVERIFY(form->CSSEditor->lexer() != nullptr);
        // F9 encrypts the current tab. It must not prompt, and it drops the highlighter and leaves
        // no plain code file on disk.
        QTest::keyClick(form->CSSEditor, Qt::Key_F9);
        // On failure, the collected prompts are shown joined by '|'.
        QVERIFY2(prompter.asked.isEmpty(), qPrintable(prompter.asked.join('|')));
        QVERIFY(form->IsEncrypted(2));
        QVERIFY(form->CSSEditor->lexer() == nullptr);
        const QString code = form->Functions().CodeFile(2);
        QVERIFY(!QFile::exists(code));
        QVERIFY(form->CSSEditor->text() != text);
        // F10 decrypts, restoring the highlighter and the text, and writes the code file with the
        // original UTF-8 bytes.
        QTest::keyClick(form->CSSEditor, Qt::Key_F10);
        QVERIFY(prompter.asked.isEmpty());
        QVERIFY(!form->IsEncrypted(2));
        QVERIFY(form->CSSEditor->lexer() != nullptr);
        QCOMPARE(form->CSSEditor->text(), text);
        QCOMPARE(Read(code), text.toUtf8());
    }

    void SwitchingHighlightingOffDoesNotCountAsEncrypted()
    {
        form->show();
        // The item's label reflects the current tab, so it reads On again for the CSS tab and Off
        // on return to the JS tab.
        QCOMPARE(form->HighlightAction->text(), QStringLiteral("Highlight selected ... On"));
        form->HighlightAction->trigger();
        QCOMPARE(form->HighlightAction->text(), QStringLiteral("Highlight selected ... Off"));
        // Highlighting off drops the lexer, yet the tab still does not count as encrypted, so
        // encryption is not judged by a missing lexer.
        QVERIFY(form->JSEditor->lexer() == nullptr);
        QVERIFY(!form->IsEncrypted(1));
        form->SelectPage(2);
        QCOMPARE(form->HighlightAction->text(), QStringLiteral("Highlight selected ... On"));
        form->SelectPage(1);
        QCOMPARE(form->HighlightAction->text(), QStringLiteral("Highlight selected ... Off"));
        form->JSEditor->setText(QStringLiteral("var x;"));
        // Encrypting and decrypting still round-trip while highlighting is off.
        form->EncryptStringAction->trigger();
        QVERIFY(form->IsEncrypted(1));
        QVERIFY(!QFile::exists(form->Functions().CodeFile(1)));
        form->DecryptStringAction->trigger();
        QCOMPARE(form->JSEditor->text(), QStringLiteral("var x;"));
        QVERIFY(prompter.asked.isEmpty());
    }

    void LoadingAFileIntoAnEncryptedTabMakesItPlain()
    {
        form->show();
        form->SelectPage(3);
        form->HTMLEditor->setText(QStringLiteral("<p>x</p>"));
        // The Execute method is called directly here, in place of triggering the menu item.
        form->EncryptStringActionExecute();
        QVERIFY(form->IsEncrypted(3));
        Write(dir->filePath(QStringLiteral("other.html")), "<b>other</b>");
        // Scheduled before the load, which blocks while the file manager dialog is open.
        AnswerFileManager(dir->path(), QStringLiteral("other.html"));
        form->LoadActionExecute();
        // The file manager was shown once, and for HTML it offers the .htm and .html filter.
        QCOMPARE(shownPurposes, QList<int> { 21 });
        QCOMPARE(fileManager->Model().SelectedFilter, QStringLiteral("*.htm;*.html"));
        // Loading makes the tab plain, points its code file at the loaded file and leaves an
        // archive file on disk.
        QVERIFY(!form->IsEncrypted(3));
        QCOMPARE(form->HTMLEditor->text(), QStringLiteral("<b>other</b>"));
        QCOMPARE(form->Functions().CodeFile(3), dir->filePath(QStringLiteral("other.html")));
        QVERIFY(QFile::exists(form->Functions().ArchiveFile(3)));
    }

    void ReplaceFollowsTheSearchSettings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("findWhat");
        QTest::addColumn<QString>("replaceWith");
        QTest::addColumn<bool>("all");
        QTest::addColumn<bool>("wholeWords");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<QString>("result");
        // Rows with characters outside ASCII place each match at different character and UTF-8
        // byte offsets.
        QTest::newRow("first only") << "\xC3\xA9 cat \xE2\x82\xAC cat"
                                    << "cat"
                                    << "dog" << false << false << true << "\xC3\xA9 dog \xE2\x82\xAC cat";
        // With whole words, "catalog" keeps its "cat".
        QTest::newRow("all, whole words") << "\xC3\xA9 cat catalog cat"
                                          << "cat"
                                          << "dog" << true << true << true << "\xC3\xA9 dog catalog dog";
        QTest::newRow("all, case counts") << "Cat cat"
                                          << "cat"
                                          << "x" << true << false << true << "Cat x";
        QTest::newRow("all, case ignored") << "Cat cat"
                                           << "cat"
                                           << "x" << true << false << false << "x x";
        // Each original "a" is replaced once: "aaa" gives "aaaaaa" rather than growing without
        // end.
        QTest::newRow("growing text ends") << "aaa"
                                           << "a"
                                           << "aa" << true << false << true << "aaaaaa";
    }

    void ReplaceFollowsTheSearchSettings()
    {
        QFETCH(QString, text);
        QFETCH(QString, findWhat);
        QFETCH(QString, replaceWith);
        QFETCH(bool, all);
        QFETCH(bool, wholeWords);
        QFETCH(bool, caseSensitive);
        QFETCH(QString, result);
        form->show();
        form->JSEditor->setText(text);
        form->FindWhatEdit->setText(findWhat);
        form->ReplaceWithEdit->setText(replaceWith);
        form->ReplaceAllCheck->setChecked(all);
        form->WholeWordsItem->setChecked(wholeWords);
        form->CaseSensitiveItem->setChecked(caseSensitive);
        // The replace settings are taken from the panel's edits and check items at the moment the
        // action runs.
        form->ReplaceAction->trigger();
        QVERIFY(prompter.asked.isEmpty());
        QCOMPARE(form->JSEditor->text(), result);
        form->JSEditor->undo();
        // A single undo restores the whole text, so the replacements form one undo step even when
        // several were made.
        QCOMPARE(form->JSEditor->text(), text); // one step undoes the whole command
    }

    void SearchSelectsMatchesAndTellsWhenThereIsNone()
    {
        form->show();
        // The accented letters put the matches at character offsets different from their byte
        // offsets.
        form->JSEditor->setText(QString::fromUtf8("\xC3\xA9t\xC3\xA9 Alpha alpha"));
        form->SearchTextEdit->setText(QStringLiteral("alpha"));
        // With the options as init leaves them, matching ignores case: the first match is "Alpha".
        form->SearchAction->trigger();
        QCOMPARE(form->JSEditor->selectedText(), QStringLiteral("Alpha"));
        form->FindNextAction->trigger();
        QCOMPARE(form->JSEditor->selectedText(), QStringLiteral("alpha"));
        // Find previous steps back from "alpha" to "Alpha".
        form->FindPreviousAction->trigger();
        QCOMPARE(form->JSEditor->selectedText(), QStringLiteral("Alpha"));
        QVERIFY(prompter.asked.isEmpty());
        form->SearchTextEdit->setText(QStringLiteral("beta"));
        form->SearchAction->trigger();
        // A search with no match reports it through the prompter.
        QCOMPARE(prompter.asked, QStringList { QStringLiteral("No matches found!") });
    }

    void SavingTrimsTrailingSpaces()
    {
        form->show();
        form->JSEditor->setText(QStringLiteral("var a = 1;   \n\tb(); \t\n"));
        // Ctrl+S saves the JS tab. Trailing spaces and tabs go from each line, but the leading tab
        // on the second line stays.
        QTest::keyClick(form->JSEditor, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(Read(form->Functions().CodeFile(1)), QByteArray("var a = 1;\n\tb();\n"));
        QCOMPARE(form->StatusPanels[3]->text(), QString());
    }

    void TheGutterShowsCustomLineNumbers()
    {
        form->show();
        QStringList lines;
        for (int i = 1; i <= 30; ++i)
            lines << QStringLiteral("line %1").arg(i);
        form->JSEditor->setText(lines.join('\n'));
        form->JSEditor->setCursorPosition(16, 0);
        // The margin is updated later through the event loop, so the first comparison retries
        // until it matches.
        QTRY_COMPARE(MarginText(form->JSEditor, 17), QStringLiteral("17")); // the caret's line
        QCOMPARE(MarginText(form->JSEditor, 15), QStringLiteral("-"));
        QCOMPARE(MarginText(form->JSEditor, 16), QString(QChar(0x00B7)));
        QCOMPARE(MarginText(form->JSEditor, 1), QString(QChar(0x00B7)));
        QCOMPARE(MarginText(form->JSEditor, 20), QStringLiteral("20"));
        form->CustomLineNumbersItem->setChecked(false);
        QCOMPARE(MarginText(form->JSEditor, 15), QStringLiteral("15"));
        // Each editor keeps its own choice; the items show the current one's.
        form->SelectPage(2);
        QVERIFY(form->CustomLineNumbersItem->isChecked());
        form->SelectPage(1);
        QVERIFY(!form->CustomLineNumbersItem->isChecked());
    }

    void SaveAsAppendsTheTabsExtensionUnlessThePathHoldsIt_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("saved");
        // The extension check is case-sensitive: "PAGE.HTM" still gets ".htm" appended.
        QTest::newRow("bare") << "page"
                              << "page.htm";
        QTest::newRow("html") << "page.html"
                              << "page.html";
        QTest::newRow("upper case") << "PAGE.HTM"
                                    << "PAGE.HTM.htm";
    }

    void SaveAsAppendsTheTabsExtensionUnlessThePathHoldsIt()
    {
        QFETCH(QString, name);
        QFETCH(QString, saved);
        form->show();
        form->SelectPage(3);
        form->HTMLEditor->setText(QStringLiteral("<p>kept</p>"));
        AnswerFileManager(dir->path(), name);
        // Scheduled before the save, since it blocks while the file manager is open.
        form->SaveAsActionExecute();
        const QString path = dir->filePath(saved);
        QCOMPARE(Read(path), QByteArray("<p>kept</p>"));
        QCOMPARE(form->Functions().CodeFile(3), path);
        // The project file is rewritten to point the HTML tab at the new path.
        const QByteArray project = Read(form->Functions().Paths().ProjectFile);
        QVERIFY(project.contains("HTML File=" + path.toUtf8()));
    }

    void ATemplateProjectExportsPrintsAndPreviews()
    {
        form->show();
        // A bare name becomes Demo.wpf, and each of the four editors gets its page's template
        // text.
        AnswerFileManager(dir->path(), QStringLiteral("Demo"));
        form->ProjectTemplateActionExecute();
        QCOMPARE(form->Functions().Paths().ProjectFile, dir->filePath(QStringLiteral("Demo.wpf")));
        for (int page = 1; page <= 4; ++page)
            QCOMPARE(form->Editor(page)->text(), core::EditorTemplate(page));
        vantry::test::SaveScreenshot(*form, QStringLiteral("text_editor.png"));

        AnswerFileManager(dir->path(), QStringLiteral("script"));
        // The given name "script" is saved as script.html.
        form->ExportToHTMLActionExecute();
        const QString html = QString::fromUtf8(Read(dir->filePath(QStringLiteral("script.html"))));
        QVERIFY(html.contains(QStringLiteral("<title>Vantry-LE Document</title>")));
        // The keyword "function" in the highlighter's colour for keywords.
        QsciLexer* lexer = form->JSEditor->lexer();
        QVERIFY(lexer != nullptr);
        // Style 5's colour is the one the comment above calls the keyword colour; the regular
        // expression allows further style properties after it.
        const QString keyword = lexer->color(5).name();
        const QRegularExpression span(
            QStringLiteral("<span style=\"color: %1[^\"]*\">function</span>").arg(keyword));
        QVERIFY2(html.contains(span), qPrintable(keyword));

        // Here the name already carries .rtf, and the file contains the document title and the
        // template's Get_Time text.
        AnswerFileManager(dir->path(), QStringLiteral("script.rtf"));
        form->ExportToRTFActionExecute();
        const QByteArray rtf = Read(dir->filePath(QStringLiteral("script.rtf")));
        QVERIFY(rtf.startsWith("{\\rtf1"));
        QVERIFY(rtf.contains("Vantry-LE Document"));
        QVERIFY(rtf.contains("Get_Time"));

        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = dir->filePath(QStringLiteral("print.pdf"));
        printer.setOutputFileName(pdf);
        // Printing goes to a PDF file, and pdftotext reads its text back. The check fails if that
        // program cannot be run, because waitForFinished then returns false.
        form->PrintTo(printer);
        QProcess text;
        text.start(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") });
        QVERIFY(text.waitForFinished());
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(printed.contains(QStringLiteral("Printed: ")), qPrintable(printed.left(200)));
        QVERIFY(printed.contains(QStringLiteral("Page: 1 of 1")));
        QVERIFY(printed.contains(QStringLiteral("Get_Date")));

        // Previewing hands over the HTML tab's code file as a local-file URL, exactly once.
        form->PreviewProjectAction->trigger();
        QCOMPARE(opened, QList<QUrl> { QUrl::fromLocalFile(form->Functions().CodeFile(3)) });
        QVERIFY(prompter.asked.isEmpty());
    }

    void ChoosingAProjectFileAppendsWpfAndWritesNothing()
    {
        form->show();
        // "P.WPF" gets ".wpf" appended, because the match is case-sensitive. Choosing a project
        // file only sets the path and writes nothing.
        AnswerFileManager(dir->path(), QStringLiteral("P.WPF"));
        QVERIFY(form->SaveProjectActionExecute());
        QCOMPARE(form->Functions().Paths().ProjectFile, dir->filePath(QStringLiteral("P.WPF.wpf")));
        QVERIFY(!QFile::exists(dir->filePath(QStringLiteral("P.WPF.wpf"))));
        // An empty name makes the save fail with "No file selected.".
        AnswerFileManager(dir->path(), QString());
        QVERIFY(!form->SaveProjectActionExecute());
        QCOMPARE(prompter.asked, QStringList { QStringLiteral("No file selected.") });
    }

private:
    // Answers the next file manager dialog. The timer uses the file manager as its context, so it
    // is dropped if the file manager is destroyed first. Until the dialog is visible, each firing
    // schedules a fresh timer instead of answering. Once visible, it records the dialog's purpose,
    // goes to the folder, enters the name and accepts. An empty name still accepts.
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

    // Replaced in each init; the old folder and its contents are removed when it is destroyed.
    std::unique_ptr<QTemporaryDir> dir;
    // Held by value, because the gui is given its address.
    core::ScriptedPrompter prompter;
    core::ProcessState state;
    std::unique_ptr<core::StandardCipherSettings> settings;
    std::unique_ptr<core::ProcessEngine> engine;
    std::unique_ptr<gui::TLocalFile> fileManager;
    std::unique_ptr<TTextEditorForm> form;
    QList<QUrl> opened;
    // The FunctionIndex of each file manager showing, in order.
    QList<int> shownPurposes;
};

// Supplies main, which creates the application and runs each private slot as a test.
QTEST_MAIN(TextEditorFormTest)
#include "text_editor_form_test.moc"
