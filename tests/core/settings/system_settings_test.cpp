/*
 * Exercises SystemSettings, the model behind the settings window, on a real Documents folder
 * inside a temporary directory. Each test shares one ProcessState with the model. It also uses a
 * ScriptedPrompter, which records every question in asked and kinds and takes its replies from the
 * queued answers. StartUp copies the main window's start: it loads the main settings file if that
 * file exists, and otherwise picks the standard cipher method and lays out the default folders.
 * Tests then drive box setters, Apply, save and load actions, folder picks and the mail test, and
 * check both the shared state and the bytes written to Documents/Vantry/System/Vantry.ini. Later
 * calls see whatever earlier steps left in state, so the order of calls inside a test matters.
 */
#include "core/settings/system_settings.h"

#include "core/util/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace vantry::core;

namespace {

// Builds the four object images that every SystemSettings here is constructed with: identical
// 128x143 RGB images filled with one flat colour.
std::array<QImage, 4> BrightObjects()
{
    std::array<QImage, 4> images;
    for (QImage& image : images) {
        image = QImage(128, 143, QImage::Format_RGB888);
        image.fill(QColor(90, 100, 110));
    }
    return images;
}

// Returns an empty array when the file cannot be opened, so a missing file fails the comparison in
// the caller rather than inside this helper.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Creates the parent folders first, so tests can write below Vantry/System before anything else
// has made them.
void WriteText(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // An ASSERT inside a void helper only leaves the helper, so the calling test goes on after a
    // failed open.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Fixture that gives every test a fresh temporary tree and a model built over the fixture's state
// and prompter.
class SystemSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every path below lives inside temp, which is removed with the fixture, so tests never
        // touch the user's real Documents folder.
        ASSERT_TRUE(temp.isValid());
        base = temp.path() + QStringLiteral("/Documents");
        ASSERT_TRUE(QDir().mkpath(base));
        // base is handed over as the Documents folder, and every default path is derived as base +
        // "/Vantry/...". A second model built on the same base therefore finds the same main file.
        settings = std::make_unique<SystemSettings>(state, prompter, BrightObjects(), base);
    }

    // Program start as the main window does it.
    void StartUp()
    {
        // Both branches leave the model ready. In the first, SettingsPath points at the file
        // before loading. In the second, SettingsPath stays empty and nothing is written.
        const QString main = settings->MainSettingsPath();
        if (QFileInfo::exists(main)) {
            state.SettingsPath = main;
            settings->LoadSettingsAction();
        } else {
            // The method is set before DefaultFolders, as at a real first start, so the first
            // Apply writes Process mode=1.
            state.ProcessMethod = kStandardCipherMethod;
            settings->DefaultFolders();
        }
    }

    void WriteMainFile(const QByteArray& text) { WriteText(settings->MainSettingsPath(), text); }

    // "<missing>" as the default tells an absent key apart from a key written with an empty value.
    QString MainValue(const QString& section, const QString& key)
    {
        return IniFile(settings->MainSettingsPath()).ReadString(section, key, QStringLiteral("<missing>"));
    }

    // Declared first so it is destroyed last, after the model that works inside it.
    QTemporaryDir temp;
    QString base;
    // Shared with the model: tests write SettingsPath and MailAddress here and read the folders
    // and ProcessMethod back.
    ProcessState state;
    ScriptedPrompter prompter;
    // Declared last, so it is destroyed before the state and prompter it was given.
    std::unique_ptr<SystemSettings> settings;
};

// Section name shared by the MainValue checks on process flags.
const QString kProcess = QStringLiteral("PROCESS SETTINGS");

} // namespace

// With no file, StartUp must create five folders under base/Vantry, each path ending in a slash,
// mirror two of them into the edit fields, write no file and ask nothing.
TEST_F(SystemSettingsTest, FirstStartLaysOutTheDefaultFoldersWithoutWritingAFile)
{
    StartUp();
    const QString vantry = base + QStringLiteral("/Vantry/");
    EXPECT_EQ(state.BackupFolder, vantry + QStringLiteral("BackupFilesFolder/"));
    EXPECT_EQ(state.EncryptedFolder, vantry + QStringLiteral("EncryptFilesFolder/"));
    EXPECT_EQ(state.DecryptedFolder, vantry + QStringLiteral("DecryptFilesFolder/"));
    EXPECT_EQ(state.PackageFolder, vantry + QStringLiteral("Package/"));
    EXPECT_EQ(state.ObjectFolder, vantry + QStringLiteral("ControlFilesFolder/"));
    // Each default folder must exist on disk, not only be named in state.
    for (const QString& folder : { state.BackupFolder, state.EncryptedFolder, state.DecryptedFolder,
             state.PackageFolder, state.ObjectFolder })
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
    EXPECT_EQ(settings->EncryptFolderEdit(), state.EncryptedFolder);
    EXPECT_EQ(settings->KeyFolderEdit(), state.ObjectFolder);
    EXPECT_EQ(state.ProcessMethod, kStandardCipherMethod);
    // DefaultFolders writes nothing, so a later start without Apply takes the default branch
    // again.
    EXPECT_FALSE(QFileInfo::exists(settings->MainSettingsPath()));
    EXPECT_TRUE(prompter.asked.isEmpty());
}

// The first Apply after a default start must write every key in a fixed section order, with CRLF
// line ends and the default folders filled in from base.
TEST_F(SystemSettingsTest, FirstApplyWritesTheWholeFileInItsOrder)
{
    StartUp();
    ASSERT_TRUE(settings->Apply());
    // Process mode follows the method, as the tests below show. Standard cipher gives 1, password
    // gives 2 and key file gives 3. Only Use standard encryption is 1 here.
    const QByteArray expected = QStringLiteral("[PROCESS SETTINGS]\r\n"
                                               "Process mode=1\r\n"
                                               "Object encryption=0\r\n"
                                               "Use control string=0\r\n"
                                               "Use standard encryption=1\r\n"
                                               "Hide encrypted file=0\r\n"
                                               "Hide decrypted file=0\r\n"
                                               "Auto deleted source file=0\r\n"
                                               "[RESULT FOLDERS]\r\n"
                                               "Encrypted folder=%1/Vantry/EncryptFilesFolder/\r\n"
                                               "Decrypted folder=%1/Vantry/DecryptFilesFolder/\r\n"
                                               "Package folder=%1/Vantry/Package/\r\n"
                                               "[SYSTEM FOLDERS]\r\n"
                                               "Backup folder=%1/Vantry/BackupFilesFolder/\r\n"
                                               "Object folder=%1/Vantry/ControlFilesFolder/\r\n"
                                               "[PUBLIC MAIL]\r\n"
                                               "Outlook address=\r\n")
                                    .arg(base)
                                    .toUtf8();
    // The main file sits at Documents/Vantry/System/Vantry.ini and is written byte for byte, so
    // any change of order or line ending breaks this check.
    EXPECT_EQ(ReadAll(base + QStringLiteral("/Vantry/System/Vantry.ini")), expected);
    // Apply repoints SettingsPath to the main file, even though StartUp left it empty.
    EXPECT_EQ(state.SettingsPath, settings->MainSettingsPath());
}

// An empty SettingsPath must make save and load fall back to the main file instead of failing or
// resetting the boxes.
TEST_F(SystemSettingsTest, WithoutASettingsPathSaveAndLoadUseTheMainFile)
{
    StartUp(); // no file: SettingsPath stays empty
    ASSERT_TRUE(state.SettingsPath.isEmpty());
    settings->SetHideProtectedFiles(true);
    settings->SetUseStandardEncription(false);
    ASSERT_TRUE(settings->SaveSettingsAction()); // creates the System folder
    EXPECT_TRUE(prompter.asked.isEmpty());
    EXPECT_EQ(MainValue(kProcess, QStringLiteral("Hide encrypted file")), QStringLiteral("1"));
    // Unticking standard encryption switches to the password method, which is stored as Process
    // mode=2.
    EXPECT_EQ(MainValue(kProcess, QStringLiteral("Process mode")), QStringLiteral("2"));

    // A second run that has not set SettingsPath reads the same file instead of
    // putting every box back to its default.
    ProcessState otherState;
    // A second model over fresh state, with SettingsPath never set, shows that LoadSettingsAction
    // still reads the main file.
    SystemSettings other(otherState, prompter, BrightObjects(), base);
    other.LoadSettingsAction();
    EXPECT_TRUE(other.HideProtectedFiles());
    EXPECT_FALSE(other.UseStandardEncription());
    EXPECT_EQ(otherState.ProcessMethod, kPasswordMethod);
    EXPECT_EQ(other.EncryptFolderEdit(), state.EncryptedFolder);
    EXPECT_EQ(other.BackupFolderEdit(), state.BackupFolder);
}

// A full round trip: a second model loads what the first wrote, then its own Apply must reproduce
// the file byte for byte.
TEST_F(SystemSettingsTest, SavedFileReadsBackAsWritten)
{
    StartUp();
    settings->SetUseStandardEncription(false);
    settings->SetUseObjectEncription(true);
    settings->SetHideProtectedFiles(true);
    settings->SetHideUnlockFiles(true);
    // Yes is queued because ticking auto-delete asks for confirmation, and without an answer the
    // box would stay off.
    prompter.answers = { Yes };
    settings->SetAutoDeleteSourceFile(true);
    // A non-ASCII folder checks that text is written and read back as UTF-8 without loss.
    settings->SetFolderEdit(SettingsFolder::Package, QStringLiteral("/srv/päckage/"));
    state.MailAddress = QStringLiteral("someone@outlook.com");
    ASSERT_TRUE(settings->Apply());
    const QByteArray first = ReadAll(settings->MainSettingsPath());
    // Object encryption on with standard off gives the key file method, stored as Process mode=3.
    EXPECT_EQ(MainValue(kProcess, QStringLiteral("Process mode")), QStringLiteral("3"));

    ProcessState otherState;
    ScriptedPrompter otherPrompter;
    SystemSettings other(otherState, otherPrompter, BrightObjects(), base);
    otherState.SettingsPath = other.MainSettingsPath();
    other.LoadSettingsAction();
    EXPECT_FALSE(other.UseStandardEncription());
    EXPECT_TRUE(other.UseObjectEncription());
    EXPECT_TRUE(other.HideProtectedFiles());
    EXPECT_TRUE(other.HideUnlockFiles());
    EXPECT_TRUE(other.AutoDeleteSourceFile());
    EXPECT_EQ(other.PackageEdit(), QStringLiteral("/srv/päckage/"));
    EXPECT_EQ(otherState.MailAddress, QStringLiteral("someone@outlook.com"));
    EXPECT_EQ(otherState.ProcessMethod, kKeyFileMethod);
    ASSERT_TRUE(other.Apply());
    // Equal bytes mean loading and re-applying lose no key and keep the write order.
    EXPECT_EQ(ReadAll(other.MainSettingsPath()), first);
}

// Walks the box reactions one step at a time, because each step's result depends on the boxes the
// previous steps left ticked.
TEST_F(SystemSettingsTest, BoxReactionsDecideTheMethod)
{
    StartUp();
    EXPECT_TRUE(settings->StandardEncryptionIndicator());

    // Unticking standard encryption falls back to the password method and turns off its indicator.
    settings->SetUseStandardEncription(false);
    EXPECT_EQ(state.ProcessMethod, kPasswordMethod);
    EXPECT_FALSE(settings->StandardEncryptionIndicator());

    settings->SetUseObjectEncription(true);
    EXPECT_EQ(state.ProcessMethod, kKeyFileMethod);
    EXPECT_FALSE(settings->UseStandardEncription()); // ticking it leaves the others

    // The control string box and object encryption exclude each other. The method drops back to
    // password because standard is still off.
    settings->SetUseControlString(true); // unticks object encryption
    EXPECT_FALSE(settings->UseObjectEncription());
    EXPECT_TRUE(settings->ReadyIndicator());
    EXPECT_EQ(state.ProcessMethod, kPasswordMethod);

    settings->SetUseObjectEncription(true);
    // Ticking standard encryption unticks object encryption, so the method becomes the standard
    // cipher.
    settings->SetUseStandardEncription(true); // unticks object encryption
    EXPECT_FALSE(settings->UseObjectEncription());
    EXPECT_EQ(state.ProcessMethod, kStandardCipherMethod);

    // Setting a box to the state it has runs nothing.
    settings->SetUseObjectEncription(true);
    // The control string box is still ticked from above, so this call changes nothing. Unlike the
    // call above, it does not untick object encryption.
    settings->SetUseControlString(true);
    EXPECT_TRUE(settings->UseObjectEncription());
    EXPECT_EQ(state.ProcessMethod, kKeyFileMethod);
}

// A file that ticks both object encryption and the control string loads with object encryption
// off, and the method then follows the standard flag.
TEST_F(SystemSettingsTest, ObjectEncryptionAndControlStringBothSetLoadsWithObjectEncryptionOff)
{
    struct Case {
        const char* standard;
        std::uint16_t method;
    };
    // Standard flag "1" gives the standard cipher method and "0" gives the password method, even
    // though the file says Process mode=3.
    for (const Case& c : { Case { "1", kStandardCipherMethod }, Case { "0", kPasswordMethod } }) {
        ProcessState fresh;
        SystemSettings model(fresh, prompter, BrightObjects(), base);
        // WriteMainFile uses the fixture model's path. That path equals model's path because both
        // were built on base.
        WriteMainFile(QByteArray("[PROCESS SETTINGS]\r\nProcess mode=3\r\nObject encryption=1\r\n"
                                 "Use control string=1\r\nUse standard encryption=")
            + c.standard + "\r\n");
        fresh.SettingsPath = model.MainSettingsPath();
        model.LoadSettingsAction();
        EXPECT_FALSE(model.UseObjectEncription());
        EXPECT_TRUE(model.UseControlString());
        EXPECT_TRUE(model.ReadyIndicator());
        EXPECT_EQ(fresh.ProcessMethod, c.method);
    }
}

// A stored key file setup must survive StartUp: loading must not turn standard encryption back on
// or reset the method.
TEST_F(SystemSettingsTest, KeyFileMethodWithoutStandardEncryptionSurvivesAStart)
{
    WriteMainFile("[PROCESS SETTINGS]\r\nProcess mode=3\r\nObject encryption=1\r\nUse control string=0\r\n"
                  "Use standard encryption=0\r\n");
    StartUp();
    EXPECT_TRUE(settings->UseObjectEncription());
    EXPECT_FALSE(settings->UseStandardEncription());
    EXPECT_FALSE(settings->StandardEncryptionIndicator());
    EXPECT_EQ(state.ProcessMethod, kKeyFileMethod);
}

// Auto-delete read from the file raises the same warning prompt as ticking it by hand. Abort keeps
// it off, and the next save stores 0.
TEST_F(SystemSettingsTest, AutoDeleteFromTheFileAsksAndAbortKeepsItOff)
{
    WriteMainFile("[PROCESS SETTINGS]\r\nAuto deleted source file=1\r\n");
    prompter.answers = { Abort };
    StartUp();
    ASSERT_EQ(prompter.asked,
        QStringList { QStringLiteral("The source files will be deleted.\n\rPlease confirm the action.") });
    EXPECT_EQ(prompter.kinds.front(), PromptKind::Warning);
    EXPECT_FALSE(settings->AutoDeleteSourceFile());
    // SettingsPath is set so the save below writes the main file that MainValue reads.
    state.SettingsPath = settings->MainSettingsPath();
    ASSERT_TRUE(settings->SaveSettingsAction());
    EXPECT_EQ(MainValue(kProcess, QStringLiteral("Auto deleted source file")), QStringLiteral("0"));
}

// Only a change from off to on asks. Ticking an already ticked box and unticking it ask nothing,
// so one question in total.
TEST_F(SystemSettingsTest, AutoDeleteAsksOnlyWhenTicked)
{
    prompter.answers = { Yes };
    settings->SetAutoDeleteSourceFile(true);
    EXPECT_TRUE(settings->AutoDeleteSourceFile());
    settings->SetAutoDeleteSourceFile(true);
    settings->SetAutoDeleteSourceFile(false);
    EXPECT_FALSE(settings->AutoDeleteSourceFile());
    EXPECT_EQ(prompter.asked.size(), 1);
}

// A file without the mail key clears the address instead of keeping the value held before loading.
TEST_F(SystemSettingsTest, MissingOutlookAddressGivesAnEmptyMailAddress)
{
    state.MailAddress = QStringLiteral("old@outlook.com");
    WriteMainFile("[PROCESS SETTINGS]\r\nUse standard encryption=1\r\n");
    StartUp();
    EXPECT_TRUE(state.MailAddress.isEmpty());
}

// Loads a file where some folders are missing and one lacks its trailing slash. It checks which
// values reach the working state and which only reach the edit fields.
TEST_F(SystemSettingsTest, LoadFillsMissingResultFoldersAndKeepsSeparators)
{
    const QString typed = temp.path() + QStringLiteral("/typed/enc");
    WriteMainFile(QStringLiteral("[PROCESS SETTINGS]\r\nUse standard encryption=yes\r\n"
                                 "[RESULT FOLDERS]\r\nEncrypted folder=%1\r\nPackage folder=/p/\r\n"
                                 "[SYSTEM FOLDERS]\r\nBackup folder=/b/\r\n")
                      .arg(typed)
                      .toUtf8());
    StartUp();
    // The edit field keeps the text as typed, while the working folder gets a trailing slash. The
    // folder is also created on disk.
    EXPECT_EQ(settings->EncryptFolderEdit(), typed);
    EXPECT_EQ(state.EncryptedFolder, typed + QLatin1Char('/'));
    EXPECT_TRUE(QFileInfo(typed).isDir());
    // A missing Decrypted folder key falls back to the default path, which is created and shown in
    // the edit field.
    EXPECT_EQ(state.DecryptedFolder, base + QStringLiteral("/Vantry/DecryptFilesFolder/"));
    EXPECT_EQ(settings->DecriptFolderEdit(), state.DecryptedFolder);
    EXPECT_TRUE(QFileInfo(state.DecryptedFolder).isDir());
    // Shown only: the working values stay as they were.
    EXPECT_EQ(settings->PackageEdit(), QStringLiteral("/p/"));
    EXPECT_EQ(settings->BackupFolderEdit(), QStringLiteral("/b/"));
    EXPECT_TRUE(state.PackageFolder.isEmpty());
    EXPECT_TRUE(state.BackupFolder.isEmpty());
    // A value that is not a number gives the default.
    EXPECT_TRUE(settings->UseStandardEncription());
    // Standard encryption defaults to on, which in turn selects the standard cipher method.
    EXPECT_EQ(state.ProcessMethod, kStandardCipherMethod);
}

// Apply with the control string box ticked but no control string unticks the box and object
// encryption. It then stores both as 0 and Process mode=1.
TEST_F(SystemSettingsTest, ApplyWithAnEmptyControlStringUnticksTheBox)
{
    struct Case {
        bool objectToo;
    };
    // The second case also ticks object encryption, to show that Apply clears it too.
    for (const Case& c : { Case { false }, Case { true } }) {
        ProcessState fresh;
        // A fresh model with no StartUp can still Apply, and it writes into the same main file
        // that MainValue reads.
        SystemSettings model(fresh, prompter, BrightObjects(), base);
        model.SetUseControlString(true);
        if (c.objectToo)
            model.SetUseObjectEncription(true);
        ASSERT_TRUE(model.Apply());
        EXPECT_FALSE(model.UseControlString());
        EXPECT_FALSE(model.UseObjectEncription());
        EXPECT_FALSE(model.ReadyIndicator());
        EXPECT_EQ(MainValue(kProcess, QStringLiteral("Use control string")), QStringLiteral("0"));
        EXPECT_EQ(MainValue(kProcess, QStringLiteral("Object encryption")), QStringLiteral("0"));
        EXPECT_EQ(MainValue(kProcess, QStringLiteral("Process mode")), QStringLiteral("1"));
    }
}

// Two EdgeUp calls on the digital object produce a non-empty control string, so Apply keeps the
// box ticked and stores 1.
TEST_F(SystemSettingsTest, ApplyKeepsTheControlStringBoxWhenThereIsAString)
{
    settings->DigitalObject().EdgeUp(ZoneEdge::Right);
    settings->DigitalObject().EdgeUp(ZoneEdge::Bottom);
    ASSERT_FALSE(settings->ControlStringEdit().isEmpty());
    settings->SetUseControlString(true);
    ASSERT_TRUE(settings->Apply());
    EXPECT_TRUE(settings->UseControlString());
    EXPECT_EQ(MainValue(kProcess, QStringLiteral("Use control string")), QStringLiteral("1"));
    // Apply keeps the tab.
    EXPECT_FALSE(settings->ControlStringEdit().isEmpty());
}

// Apply must write neither the mail password, the mail address field nor the control string into
// the settings file.
TEST_F(SystemSettingsTest, SecretsNeverReachTheFile)
{
    settings->DigitalObject().EdgeUp(ZoneEdge::Right);
    settings->DigitalObject().EdgeUp(ZoneEdge::Bottom);
    settings->SetUseControlString(true);
    // Only the state's MailAddress is written; the edit field set here is not copied into it by
    // Apply.
    settings->SetMailAddressEdit(QStringLiteral("me@outlook.com"));
    settings->SetMailPasswordEdit(QStringLiteral("Hunter2-secret"));
    ASSERT_TRUE(settings->Apply());
    const QByteArray written = ReadAll(settings->MainSettingsPath());
    EXPECT_FALSE(written.contains("Hunter2-secret"));
    EXPECT_FALSE(written.contains("me@outlook.com")); // the field is not the saved address
    EXPECT_FALSE(written.contains(settings->ControlStringEdit().toUtf8()));
}

TEST_F(SystemSettingsTest, SaveAsAddsTheExtensionOnlyWhenThePathHasNone)
{
    const QString folder = temp.path();
    struct Case {
        QString folder;
        QString name;
        QString expected;
    };
    const Case cases[] = {
        { folder, QStringLiteral("report"), folder + QStringLiteral("/report.ini") },
        { folder + QLatin1Char('/'), QStringLiteral("report"), folder + QStringLiteral("/report.ini") },
        { folder, QStringLiteral("a.ini.bak"), folder + QStringLiteral("/a.ini.bak") },
        { folder, QStringLiteral("mine.ini"), folder + QStringLiteral("/mine.ini") },
        { folder, QStringLiteral("REPORT.INI"), folder + QStringLiteral("/REPORT.INI.ini") },
    };
    for (const Case& c : cases) {
        // The first field marks an accepted dialog; each accepted save repoints SettingsPath and
        // writes the file.
        settings->SaveSettingsAs({ true, c.folder, c.name });
        EXPECT_EQ(state.SettingsPath, c.expected);
        EXPECT_TRUE(QFileInfo::exists(c.expected)) << c.expected.toStdString();
    }
    EXPECT_TRUE(prompter.asked.isEmpty());
}

// A cancelled dialog, or one with no folder, is ignored silently. An empty name warns "No file
// selected.", and none of these calls write a file or move SettingsPath.
TEST_F(SystemSettingsTest, SaveAsAndLoadFromIgnoreCancelAndWarnOnAnEmptyName)
{
    state.SettingsPath = QStringLiteral("unchanged");
    settings->SaveSettingsAs({ false, temp.path(), QStringLiteral("x") });
    // An empty folder with a name is treated like a cancel: no prompt, no file.
    settings->SaveSettingsAs({ true, QString(), QStringLiteral("x") });
    settings->LoadSettingsFrom({ false, temp.path(), QStringLiteral("x.ini") });
    EXPECT_TRUE(prompter.asked.isEmpty());
    settings->SaveSettingsAs({ true, temp.path(), QString() });
    settings->LoadSettingsFrom({ true, temp.path(), QString() });
    EXPECT_EQ(prompter.asked,
        (QStringList { QStringLiteral("No file selected."), QStringLiteral("No file selected.") }));
    EXPECT_EQ(state.SettingsPath, QStringLiteral("unchanged"));
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files), QStringList());
}

// A folder named settings.ini blocks the write. The save must report an error prompt and leave
// nothing but that folder behind.
TEST_F(SystemSettingsTest, FailedSaveIsReportedAndLeavesNoPartialFile)
{
    const QString folder = temp.path() + QStringLiteral("/taken");
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/settings.ini")));
    settings->SaveSettingsAs({ true, folder, QStringLiteral("settings.ini") });
    ASSERT_EQ(prompter.asked.size(), 1);
    EXPECT_TRUE(prompter.asked.front().startsWith(QStringLiteral("The settings could not be saved.")));
    EXPECT_EQ(prompter.kinds.front(), PromptKind::Error);
    // Hidden entries are listed too, so any leftover temporary file would show up here.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList { QStringLiteral("settings.ini") });
}

// Loading another file sets the method and folders and points SettingsPath at that file. Apply
// then writes those values into the main file and points SettingsPath back there.
TEST_F(SystemSettingsTest, LoadFromTakesEffectAndApplyWritesItToTheMainFile)
{
    StartUp();
    const QString other = temp.path() + QStringLiteral("/other.cfg");
    const QString elsewhere = temp.path() + QStringLiteral("/elsewhere/");
    WriteText(other,
        QStringLiteral("[PROCESS SETTINGS]\r\nUse standard encryption=0\r\nHide encrypted file=1\r\n"
                       "[RESULT FOLDERS]\r\nEncrypted folder=%1\r\n")
            .arg(elsewhere)
            .toUtf8());
    settings->LoadSettingsFrom({ true, temp.path(), QStringLiteral("other.cfg") });
    EXPECT_EQ(state.SettingsPath, other);
    EXPECT_EQ(state.ProcessMethod, kPasswordMethod);
    EXPECT_EQ(state.EncryptedFolder, elsewhere);
    ASSERT_TRUE(settings->Apply());
    EXPECT_EQ(state.SettingsPath, settings->MainSettingsPath());
    EXPECT_EQ(MainValue(kProcess, QStringLiteral("Use standard encryption")), QStringLiteral("0"));
    EXPECT_EQ(MainValue(kProcess, QStringLiteral("Hide encrypted file")), QStringLiteral("1"));
    EXPECT_EQ(MainValue(QStringLiteral("RESULT FOLDERS"), QStringLiteral("Encrypted folder")), elsewhere);
}

// A picked folder ends with exactly one separator. /tmp/x/Data becomes /tmp/x/Data/, a path
// already ending in / stays as is, and "/" stays "/".
TEST_F(SystemSettingsTest, FolderPicksEndWithOneSeparator)
{
    const QString data = temp.path() + QStringLiteral("/Data");
    struct Case {
        SettingsFolder folder;
        QString chosen;
        QString expected;
    };
    const Case cases[] = {
        { SettingsFolder::Encrypted, data, data + QLatin1Char('/') },
        { SettingsFolder::Decrypted, data + QLatin1Char('/'), data + QLatin1Char('/') },
        { SettingsFolder::Backup, QStringLiteral("/"), QStringLiteral("/") },
    };
    for (const Case& c : cases) {
        settings->FolderPicked(c.folder, c.chosen);
        EXPECT_EQ(settings->FolderEdit(c.folder), c.expected);
    }
    EXPECT_EQ(state.EncryptedFolder, data + QLatin1Char('/'));
    EXPECT_EQ(state.DecryptedFolder, data + QLatin1Char('/'));
    EXPECT_EQ(state.BackupFolder, QStringLiteral("/"));
    // An empty pick means the dialog was cancelled, and the earlier folder is kept.
    settings->FolderPicked(SettingsFolder::Encrypted, QString()); // cancelled
    EXPECT_EQ(state.EncryptedFolder, data + QLatin1Char('/'));
}

// Refresh reloads the main file whatever SettingsPath says, restores the boxes and result folders
// from it, and clears the control string tab and the digital object.
TEST_F(SystemSettingsTest, RefreshRestoresResultFoldersFromTheFileAndClearsTheTab)
{
    StartUp();
    ASSERT_TRUE(settings->Apply());
    const QString savedEncrypted = state.EncryptedFolder;
    settings->FolderPicked(SettingsFolder::Encrypted, temp.path() + QStringLiteral("/picked"));
    settings->FolderPicked(SettingsFolder::Package, temp.path() + QStringLiteral("/pack"));
    settings->SetUseStandardEncription(false);
    settings->DigitalObject().EdgeUp(ZoneEdge::Right);
    settings->DigitalObject().EdgeUp(ZoneEdge::Bottom);
    settings->DigitalObject().StartUp();
    // SettingsPath is pointed away from the main file to show that Refresh ignores it and resets
    // it.
    state.SettingsPath = temp.path() + QStringLiteral("/elsewhere.ini");

    settings->Refresh();
    EXPECT_EQ(state.EncryptedFolder, savedEncrypted);
    EXPECT_EQ(settings->EncryptFolderEdit(), savedEncrypted);
    EXPECT_EQ(state.PackageFolder, temp.path() + QStringLiteral("/pack/")); // Load does not set it
    EXPECT_TRUE(settings->UseStandardEncription());
    EXPECT_EQ(state.SettingsPath, settings->MainSettingsPath());
    EXPECT_TRUE(settings->ControlStringEdit().isEmpty());
    // After Refresh the object's rectangle is back to an empty ZoneRect and its string start is 0,
    // even though StartUp ran on it above.
    EXPECT_EQ(settings->DigitalObject().MyRect(), ZoneRect {});
    EXPECT_EQ(settings->DigitalObject().StringStart(), 0);
}

// Covers three outcomes of the mail test: no account check set, a check that accepts the user and
// password, and a check that refuses them.
TEST_F(SystemSettingsTest, MailTestReportsEachOutcome)
{
    settings->SetMailAddressEdit(QStringLiteral("me@outlook.com"));
    settings->SetMailPasswordEdit(QStringLiteral("pw"));
    // With no account check installed, the model only reports that mail is unavailable.
    settings->TestMailAction();
    EXPECT_EQ(prompter.asked.back(), QStringLiteral("Mail is not available yet."));

    QString seenUser, seenPassword;
    MailTestLook duringCheck = MailTestLook::Off;
    bool accept = true;
    settings->SetMailAccountCheck([&](const QString& user, const QString& password) {
        seenUser = user;
        seenPassword = password;
        return accept;
    });
    // The callback runs while the check is in progress, so it captures the indicator in its
    // Testing look.
    settings->TestMailAction([&] { duringCheck = settings->MailTestIndicator(); });
    EXPECT_EQ(duringCheck, MailTestLook::Testing);
    EXPECT_EQ(seenUser, QStringLiteral("me@outlook.com"));
    EXPECT_EQ(seenPassword, QStringLiteral("pw"));
    EXPECT_EQ(settings->MailTestIndicator(), MailTestLook::Ready);
    EXPECT_EQ(prompter.asked.back(),
        QStringLiteral("The entered settings are correct.\n\rYou can use your \u0435-mail."));
    EXPECT_EQ(prompter.kinds.back(), PromptKind::Information);

    // A refused check turns the indicator Off and gives a warning rather than an information
    // prompt.
    accept = false;
    settings->TestMailAction();
    EXPECT_EQ(settings->MailTestIndicator(), MailTestLook::Off);
    EXPECT_EQ(prompter.asked.back(),
        QStringLiteral("You have no connection to the mail server.\n\rCheck password or system settings."));
    EXPECT_EQ(prompter.kinds.back(), PromptKind::Warning);
}
