/*
 * Exercises TTextEditorFunctions, which ties four editor pages to code files, archive files and an
 * INI project file, and drives page encryption through a ProcessEngine. The fixture builds state,
 * settings, engine and functions in declaration order inside a temporary folder. SetUp then wires
 * the engine hooks: standard encrypt and decrypt take their jobs from StandardCipherSettings, and
 * the editor cipher step takes its job from the functions under test. Tests create a base,
 * template or empty project and fill the pages from kTexts. They then check the files on disk, the
 * INI keys, the page text and the encrypted flags after save, load, encrypt and decrypt.
 * ScriptedPrompter keeps every message it was asked to show, so a test can require that none
 * appeared.
 */
#include "core/editors/editor_templates.h"
#include "core/editors/text_editor_functions.h"

#include "core/standard/standard_cipher_settings.h"
#include "core/standard/standard_file_routines.h"
#include "core/util/ini_file.h"
#include "support/qt_app.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace vantry::core;
using vantry::test::EnsureCoreApplication;

namespace {

// Returns the whole file, or the marker bytes "<missing>" when it cannot be opened. A comparison
// against expected contents then fails visibly instead of matching an empty result.
QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// ASSERT_TRUE inside a void helper returns only from the helper, so the calling test goes on; the
// failure is still recorded together with the path.
void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// One text per editor page, read with index page - 1. They hold non-ASCII UTF-8 bytes, a tab and a
// last line without a newline, so save, encrypt and decrypt round trips are compared byte for
// byte. kTexts[1] is the CSS text, kTexts[2] the HTML text and kTexts[3] the plain text used by
// the single-page tests.
const char* const kTexts[kEditorPageCount] = {
    "function f() {\n    return \"\xC3\xA9\";\n}\n",
    "body {\n    color: #666666;\n}\n",
    "<html>\n<body>\xE2\x82\xAC</body>\n</html>\n",
    "Plain text\n\twith a tab\nand no newline at the end",
};

// Each test gets a fresh temporary folder, a fresh state and fresh engine wiring, so files and
// settings never leak from one test into the next.
class WebProject : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The core application has to exist before any Qt file or signal work below.
        EnsureCoreApplication();
        ASSERT_TRUE(dir.isValid());
        // The state is armed as a password encryption with debug on and a known password, so later
        // tests can check that the editor cipher step leaves these three values as they were.
        state.DebugInfoOn = true;
        state.ProcessKind = kPasswordEncrypt;
        state.CurrentPassword = QStringLiteral("main window's");
        ProcessEngine::Hooks hooks;
        // These hooks capture this and ask for a job only when the engine calls them. Settings and
        // functions are therefore read at start time, not at SetUp.
        hooks.standardEncrypt = [this] { return settings.ProtectJob(); };
        hooks.standardDecrypt = [this] { return settings.UnprotectJob(); };
        // EncryptTab and DecryptTab reach the engine through this hook: it hands over the step job
        // that the functions prepared.
        hooks.editorCipherStep = [this] { return functions.CipherStepJob(); };
        // autoDelete is read at each call, so a test can set it to true after SetUp and before the
        // first encryption.
        hooks.autoDeleteSource = [this] { return autoDelete; };
        engine.SetHooks(std::move(hooks));
        // Every call that reads or writes page text goes through these pages, so they are attached
        // before any test body runs.
        functions.SetPages(&pages);
    }

    QString Base() const { return dir.path(); }
    void FillPages()
    {
        // Pages are numbered from 1 to kEditorPageCount, which is why the text index is page - 1.
        for (int page = 1; page <= kEditorPageCount; ++page)
            pages.SetText(page, QString::fromUtf8(kTexts[page - 1]));
    }

    QTemporaryDir dir;
    ProcessState state;
    // The settings file path comes from dir, so dir must be declared, and therefore built, before
    // this member.
    StandardCipherSettings settings { dir.filePath(QStringLiteral("Vantry/System/DAV.ini")) };
    // The engine keeps the state it is given and reads it on each start, so it is declared after
    // state.
    ProcessEngine engine { state };
    // The temporary folder is the base path; a base project is created under its FSO subfolder.
    TTextEditorFunctions functions { state, engine, settings, dir.path() };
    PlainEditorPages pages;
    ScriptedPrompter prompter;
    bool autoDelete = false;
};

} // namespace

TEST_F(WebProject, TheBaseProjectLiesUnderFsoAndItsFileNamesTheFourCodeFiles)
{
    // Creating the base project fixes every path and writes the project file at once, before any
    // page is saved.
    functions.CreateNewBaseProject();
    const WebProjectPaths& paths = functions.Paths();
    EXPECT_EQ(paths.ProjectFile, Base() + QStringLiteral("/FSO/WebProject.wpf"));
    EXPECT_EQ(paths.ProjectFolder, Base() + QStringLiteral("/FSO"));
    const char* const code[]
        = { "/code/js/script.js", "/code/css/style.css", "/code/html/index.html", "/code/text/text.txt" };
    const char* const archive[] = { "/archive/js/js_code.etf", "/archive/css/css_code.etf",
        "/archive/html/html_code.etf", "/archive/text/text_code.etf" };
    const char* const keys[] = { "JS File", "CSS File", "HTML File", "Text File" };
    const IniFile ini(paths.ProjectFile);
    // The project file holds exactly one section, so no other group of keys is written.
    EXPECT_EQ(ini.Sections(), QStringList { QStringLiteral("PROJECT FILES") });
    for (int page = 1; page <= kEditorPageCount; ++page) {
        const QString codeFile = paths.ProjectFolder + QString::fromUtf8(code[page - 1]);
        EXPECT_EQ(functions.CodeFile(page), codeFile);
        EXPECT_EQ(functions.ArchiveFile(page), paths.ProjectFolder + QString::fromUtf8(archive[page - 1]));
        // The code and archive folders exist right after creation, so a later save or encryption
        // needs no mkpath of its own.
        EXPECT_TRUE(QFileInfo(codeFile).absoluteDir().exists());
        EXPECT_TRUE(QFileInfo(functions.ArchiveFile(page)).absoluteDir().exists());
        // Each page's INI key holds the full code file path; for example the "CSS File" key holds
        // <base>/FSO/code/css/style.css.
        EXPECT_EQ(
            ini.ReadString(QStringLiteral("PROJECT FILES"), QString::fromUtf8(keys[page - 1]), {}), codeFile);
    }
    // The raw bytes show the section header first, CRLF line endings and "JS File" as the first
    // key.
    EXPECT_TRUE(Read(paths.ProjectFile).startsWith("[PROJECT FILES]\r\nJS File="));
}

TEST_F(WebProject, ATemplateProjectIsWrittenBesideItsProjectFileAndLoadsBack)
{
    const QString projectFile = Base() + QStringLiteral("/Other/Mine.wpf");
    ASSERT_TRUE(QDir().mkpath(Base() + QStringLiteral("/Other")));
    // The project file is set before the template project is created, and its folder becomes the
    // project folder in place of <base>/FSO.
    functions.SetProjectFile(projectFile);
    functions.CreateNewTemplateProject();
    EXPECT_EQ(functions.Paths().ProjectFolder, Base() + QStringLiteral("/Other"));
    for (int page = 1; page <= kEditorPageCount; ++page) {
        EXPECT_TRUE(functions.CodeFile(page).startsWith(Base() + QStringLiteral("/Other/code/")));
        // Templates carry no trailing blanks, so what is written is the template.
        EXPECT_EQ(QString::fromUtf8(Read(functions.CodeFile(page))), EditorTemplate(page)) << page;
    }

    PlainEditorPages other;
    // A second instance with an unrelated base path shows that LoadProject takes every path from
    // the project file alone.
    TTextEditorFunctions reader(state, engine, settings, Base() + QStringLiteral("/elsewhere"));
    reader.SetPages(&other);
    reader.LoadProject(projectFile);
    for (int page = 1; page <= kEditorPageCount; ++page) {
        EXPECT_EQ(reader.CodeFile(page), functions.CodeFile(page));
        // Loading also fills the reader's own pages with the template text read from disk.
        EXPECT_EQ(other.Text(page), EditorTemplate(page));
    }
}

TEST_F(WebProject, TemplatesFollowTheirDescription)
{
    const QString script = EditorTemplate(kJavaScriptPage);
    // Each listed fragment must appear somewhere in the JavaScript template; only the parts that
    // matter are checked, not the whole text.
    for (const char* part : { "function Get_Date(id)", "function Get_Time(id)", "\"Jully\"", "\"Sunday\"",
             "\"Date: \"", "\" ( \"", "\"Time: \"", "1000", "return true;" })
        EXPECT_TRUE(script.contains(QString::fromUtf8(part))) << part;
    const QString sheet = EditorTemplate(kCssPage);
    EXPECT_TRUE(sheet.startsWith(QStringLiteral("/* Vantry CSS test template */\n")));
    for (const char* part :
        { "DOCUMENT", "HEADER", "FOOTER", "BUTTON", "#666666", "#999999", "\"Arial Black\"", "24px", "18px",
            "12px", "#header", "#footer", ".btn", ".btn:hover", "230px", "60px", "uppercase" })
        EXPECT_TRUE(sheet.contains(QString::fromUtf8(part))) << part;
    const QString page = EditorTemplate(kHtmlPage);
    for (const char* part :
        { "charset=\"UTF-8\"", "X-UA-Compatible", "<base href=\".\">", "../css/style.css", "../js/script.js",
            "<title>Vantry Test Project</title>", "<h1>VANTRY</h1>", "<h2>Web Document Protection</h2>",
            "Get_Date('CurrentDate')", "Get_Time('CurrentTime')", "class=\"btn\"" })
        EXPECT_TRUE(page.contains(QString::fromUtf8(part))) << part;
    const QString text = EditorTemplate(kPlainTextPage);
    for (const char* part : { "DEMO PROJECT\nWeb Project Protection Example", "DESCRIPTION", "FUNCTIONALITY",
             "script.js - realization of a clock;\nstyle.css - fonts, button, and more;\n"
             "index.html - the web-side that is visualized;\ntext.txt - project documentation.",
             "STRUCTURE" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;
    // A page number outside 1..kEditorPageCount yields an empty template.
    EXPECT_EQ(EditorTemplate(0), QString());
}

TEST_F(WebProject, AProjectFileWithoutAKeyKeepsThatFile)
{
    functions.CreateNewBaseProject();
    // Saving first makes every code file exist; the text file is then overwritten so its contents
    // can be told apart after the load.
    functions.SaveAllEditors();
    const QString keptText = functions.CodeFile(kPlainTextPage);
    Write(keptText, "kept");
    const QString js = Base() + QStringLiteral("/mine.js");
    Write(js, "var mine;");
    const QString projectFile = Base() + QStringLiteral("/partial.wpf");
    // Both the section and the key are written in lower case, and only the JS key is present.
    Write(projectFile, QStringLiteral("[project files]\r\njs file=%1\r\n").arg(js).toUtf8());
    functions.LoadProject(projectFile);
    EXPECT_EQ(functions.Paths().ProjectFile, projectFile);
    EXPECT_EQ(functions.CodeFile(kJavaScriptPage), js);
    // Keys the project file lacks keep their current paths, and those pages are reloaded from the
    // files that are still there.
    EXPECT_EQ(functions.CodeFile(kPlainTextPage), keptText);
    EXPECT_EQ(pages.Text(kJavaScriptPage), QStringLiteral("var mine;"));
    EXPECT_EQ(pages.Text(kPlainTextPage), QStringLiteral("kept"));
    // Loading a project file from another folder changes ProjectFile but leaves ProjectFolder at
    // FSO.
    EXPECT_EQ(functions.Paths().ProjectFolder, Base() + QStringLiteral("/FSO"));
}

TEST_F(WebProject, AnEmptyProjectEmptiesTheFilesAndSaveAllWritesTheProjectFileEvenAfterAFailure)
{
    functions.CreateNewBaseProject();
    FillPages();
    functions.SaveAllEditors();
    EXPECT_EQ(Read(functions.CodeFile(kCssPage)), QByteArray(kTexts[1]));
    // Pointing the project file back at the base project file makes the empty project replace that
    // project's files.
    functions.SetProjectFile(functions.BaseProjectFile());
    functions.CreateNewEmptyProject();
    for (int page = 1; page <= kEditorPageCount; ++page) {
        // Every code file is truncated to zero bytes, and every page is cleared as well.
        EXPECT_EQ(Read(functions.CodeFile(page)), QByteArray()) << page;
        EXPECT_EQ(pages.Text(page), QString());
    }

    FillPages();
    // No folder on this path exists, so saving the CSS page there must fail.
    const QString blocked = Base() + QStringLiteral("/no/such/folder/a.css");
    functions.SetCodeFile(kCssPage, blocked);
    // Removing the project file lets the test see that SaveAll writes it again even though a page
    // failed.
    QFile::remove(functions.Paths().ProjectFile);
    // SaveAll throws after going through all pages, since the text page after the failing CSS page
    // is still written.
    EXPECT_THROW(functions.SaveAll(), std::runtime_error);
    EXPECT_EQ(Read(functions.CodeFile(kPlainTextPage)), QByteArray(kTexts[3]));
    const IniFile ini(functions.Paths().ProjectFile);
    // The project file records the failing path, so the project points at the path the user chose.
    EXPECT_EQ(ini.ReadString(QStringLiteral("PROJECT FILES"), QStringLiteral("CSS File"), {}), blocked);
}

TEST_F(WebProject, EncryptingATabThenDecryptingItGivesTheTextBackByteForByte)
{
    functions.CreateNewBaseProject();
    FillPages();
    for (int page = 1; page <= kEditorPageCount; ++page) {
        const QString code = functions.CodeFile(page);
        const QString archive = functions.ArchiveFile(page);
        // With the hooks wired in SetUp, EncryptTab runs the editor cipher step through the
        // engine.
        functions.EncryptTab(page, prompter);
        // No prompt is expected on success; on failure the collected messages are printed joined
        // by '|'.
        EXPECT_TRUE(prompter.asked.isEmpty()) << prompter.asked.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(pages.IsEncrypted(page));
        // The code file is gone after encryption even though autoDelete is false here.
        EXPECT_FALSE(QFile::exists(code)) << page;
        const QByteArray sealed = Read(archive);
        // The archive is larger than the plain text it holds.
        EXPECT_GT(sealed.size(), qsizetype(qstrlen(kTexts[page - 1])));
        // An encrypted page shows the archive rendered by ArchiveDisplayText, not the plain code.
        EXPECT_EQ(pages.Text(page), ArchiveDisplayText(sealed));

        functions.EncryptTab(page, prompter); // already encrypted: nothing happens
        EXPECT_EQ(Read(archive), sealed);

        functions.DecryptTab(page, prompter);
        EXPECT_TRUE(prompter.asked.isEmpty());
        EXPECT_FALSE(pages.IsEncrypted(page));
        EXPECT_EQ(Read(code), QByteArray(kTexts[page - 1])) << page;
        EXPECT_EQ(pages.Text(page), QString::fromUtf8(kTexts[page - 1]));
        // With autoDelete off the archive stays after decryption, so the tab can be decrypted from
        // it again.
        EXPECT_TRUE(QFile::exists(archive));
        functions.DecryptTab(page, prompter); // plain: nothing happens
        EXPECT_EQ(Read(code), QByteArray(kTexts[page - 1]));
    }
    // The step leaves the main window's armed kind, debug switch and password.
    EXPECT_EQ(state.ProcessKind, kPasswordEncrypt);
    // The debug switch and the password are also checked, since the step runs under its own kind.
    EXPECT_TRUE(state.DebugInfoOn);
    EXPECT_EQ(state.CurrentPassword, QStringLiteral("main window's"));
}

TEST_F(WebProject, DecryptingWithoutAnArchiveDoesNothing)
{
    functions.CreateNewBaseProject();
    // The page is marked encrypted but no archive was ever written for it.
    pages.SetText(kCssPage, QStringLiteral("shown"));
    pages.SetEncrypted(kCssPage, true);
    functions.DecryptTab(kCssPage, prompter);
    EXPECT_TRUE(pages.IsEncrypted(kCssPage));
    EXPECT_EQ(pages.Text(kCssPage), QStringLiteral("shown"));
    // No code file is created from nothing, and no message is shown.
    EXPECT_FALSE(QFile::exists(functions.CodeFile(kCssPage)));
    EXPECT_TRUE(prompter.asked.isEmpty());
}

TEST_F(WebProject, AFailedEncryptionKeepsTheCodeFileAndTheText)
{
    functions.CreateNewBaseProject();
    FillPages();
    // The archive cannot be written: its folder is a file.
    const QString archiveFolder = QFileInfo(functions.ArchiveFile(kHtmlPage)).absolutePath();
    // The archive folder is replaced by a plain file of the same name, so the archive cannot be
    // created.
    ASSERT_TRUE(QDir(archiveFolder).removeRecursively());
    Write(archiveFolder, "in the way");

    functions.EncryptTab(kHtmlPage, prompter);
    // Exactly one message is shown for the failure, and it begins with the system-error text
    // followed by "\n\r".
    ASSERT_EQ(prompter.asked.size(), 1);
    EXPECT_TRUE(prompter.asked[0].startsWith(QStringLiteral("A system error occurred.\n\r")));
    // The code file and the page text are both unchanged, and the page stays plain.
    EXPECT_EQ(Read(functions.CodeFile(kHtmlPage)), QByteArray(kTexts[2]));
    EXPECT_EQ(pages.Text(kHtmlPage), QString::fromUtf8(kTexts[2]));
    EXPECT_FALSE(pages.IsEncrypted(kHtmlPage));
    // The armed kind is restored even when the step fails.
    EXPECT_EQ(state.ProcessKind, kPasswordEncrypt);
}

TEST_F(WebProject, AutomaticDeletionAlsoWipesTheSourceOfTheStep)
{
    // Set before encrypting, so the engine wipes the source of each step as it finishes.
    autoDelete = true;
    functions.CreateNewBaseProject();
    FillPages();
    functions.EncryptTab(kJavaScriptPage, prompter);
    // With auto-deletion the decryption step wipes the archive, which is its source, in the same
    // way the encryption wiped the code file.
    EXPECT_FALSE(QFile::exists(functions.CodeFile(kJavaScriptPage)));
    functions.DecryptTab(kJavaScriptPage, prompter);
    EXPECT_TRUE(prompter.asked.isEmpty());
    EXPECT_EQ(pages.Text(kJavaScriptPage), QString::fromUtf8(kTexts[0]));
    EXPECT_FALSE(QFile::exists(functions.ArchiveFile(kJavaScriptPage)));
}

TEST_F(WebProject, TheArchivePasswordIsASettingWithTheFixedPasswordAsDefault)
{
    // With no setting stored, the password is the fixed default.
    EXPECT_EQ(functions.ArchivePassword(), QStringLiteral("m7pk2vzd9tax"));
    functions.CreateNewBaseProject();
    FillPages();
    functions.EncryptTab(kCssPage, prompter);
    const QString check = Base() + QStringLiteral("/check.txt");
    // The archive is decrypted outside the editor, with the settings' cipher and hash and the
    // expected password, proving which password sealed it.
    ASSERT_TRUE(DecryptStandardFile(functions.ArchiveFile(kCssPage), check, *settings.Cipher(),
        *settings.Hash(), QStringLiteral("m7pk2vzd9tax"))
                    .ok);
    EXPECT_EQ(Read(check), QByteArray(kTexts[1]));
    // The tab is decrypted again so the next EncryptTab is not skipped as already encrypted.
    functions.DecryptTab(kCssPage, prompter);

    functions.SetArchivePassword(QStringLiteral("another one"));
    EXPECT_EQ(functions.ArchivePassword(), QStringLiteral("another one"));
    functions.EncryptTab(kCssPage, prompter);
    ASSERT_TRUE(DecryptStandardFile(functions.ArchiveFile(kCssPage), check, *settings.Cipher(),
        *settings.Hash(), QStringLiteral("another one"))
                    .ok);
    EXPECT_EQ(Read(check), QByteArray(kTexts[1]));
    functions.DecryptTab(kCssPage, prompter);
    EXPECT_EQ(pages.Text(kCssPage), QString::fromUtf8(kTexts[1]));

    // An empty password resets the setting, and the default comes back.
    functions.SetArchivePassword(QString());
    EXPECT_EQ(functions.ArchivePassword(), TTextEditorFunctions::DefaultArchivePassword());
}

TEST_F(WebProject, TheProjectIsEncryptedAndDecryptedTabByTab)
{
    functions.CreateNewBaseProject();
    FillPages();
    functions.EncryptTab(kCssPage, prompter);
    // The CSS archive bytes are kept so it can be shown that EncryptProject does not seal this tab
    // a second time.
    const QByteArray cssArchive = Read(functions.ArchiveFile(kCssPage));
    functions.EncryptProject(prompter);
    // The whole project run shows a single message, and it leaves the JavaScript page current.
    EXPECT_EQ(prompter.asked, QStringList { QStringLiteral("The project is encrypted.") });
    EXPECT_EQ(pages.CurrentPage(), kJavaScriptPage);
    EXPECT_EQ(Read(functions.ArchiveFile(kCssPage)), cssArchive); // skipped: it was encrypted
    for (int page = 1; page <= kEditorPageCount; ++page) {
        EXPECT_TRUE(pages.IsEncrypted(page));
        EXPECT_FALSE(QFile::exists(functions.CodeFile(page)));
    }
    // DecryptProject restores every page; its message is the last one the prompter collected.
    functions.DecryptProject(prompter);
    EXPECT_EQ(prompter.asked.last(), QStringLiteral("The project is decrypted."));
    for (int page = 1; page <= kEditorPageCount; ++page) {
        EXPECT_FALSE(pages.IsEncrypted(page));
        EXPECT_EQ(Read(functions.CodeFile(page)), QByteArray(kTexts[page - 1]));
    }
}

TEST_F(WebProject, TheEngineRunsTheStepOnlyWithItsJob)
{
    functions.CreateNewBaseProject();
    Write(functions.CodeFile(1), "x");
    // The step kind is armed directly, without EncryptTab, so the editor hook has no job to give.
    state.ProcessKind = kEditorCipherStep;
    state.SourcePath = functions.CodeFile(1);
    state.TargetPath = functions.ArchiveFile(1);
    // No step in hand: the hook gives no job.
    EXPECT_EQ(engine.StartArmedKind(), ProcessEngine::StartOutcome::NoCipher);
    // With a missing source the outcome is SourceMissing, even though no job exists either: the
    // source is checked first.
    state.SourcePath = Base() + QStringLiteral("/missing");
    EXPECT_EQ(engine.StartArmedKind(), ProcessEngine::StartOutcome::SourceMissing);
    // A kind the engine does not know starts nothing.
    state.ProcessKind = 11;
    EXPECT_EQ(engine.StartArmedKind(), ProcessEngine::StartOutcome::NothingToStart);
}
