/*
 * Tests FileManagerModel, the dialog logic without widgets. A fixture owns the process state, a
 * scripted prompter and an in-memory folder history, and the model works on all three. Each run
 * sets a purpose number and calls Setup; the captions, filters, labels and name field then show
 * what that purpose needs. List selections, focus, Ok, tree changes and history moves act on that
 * setup, and ChosenFilePath turns a finished choice into a path.
 */
#include "core/packages/file_manager_model.h"

#include <gtest/gtest.h>

using namespace vantry::core;

namespace {

class FileManagerTest : public ::testing::Test {
protected:
    // One run of the dialog for a purpose, as a caller starts it.
    void Run(std::uint16_t purpose)
    {
        // FunctionIndex is set before Setup, which lays the dialog out for it.
        dialog.FunctionIndex = purpose;
        dialog.Setup();
    }

    ProcessState state;
    ScriptedPrompter prompter;
    MemoryFolderHistory history;
    // Declared last, so the three objects it is given are constructed before it and destroyed
    // after it.
    FileManagerModel dialog { state, prompter, history };
};

} // namespace

TEST_F(FileManagerTest, StartsWithItsOwnCaptionAndTheTextFilter)
{
    EXPECT_EQ(dialog.Caption(), QStringLiteral("File Manager"));
    EXPECT_EQ(dialog.Filter(), QStringLiteral("*.txt"));
    EXPECT_EQ(dialog.ProcessLabel(), QStringLiteral("Save file"));
    EXPECT_EQ(dialog.FileTypeLabel(), QStringLiteral("Select file"));
    EXPECT_TRUE(dialog.FileNameEdit().isEmpty());
}

TEST_F(FileManagerTest, PurposesSetWhatTheirRowGives)
{
    struct Case {
        std::uint16_t purpose;
        const char16_t* caption;
        const char16_t* filter;
        const char16_t* action;
        const char16_t* heading;
        bool readOnly;
        const char16_t* name;
    };
    // Each purpose runs after purpose 11, so kept elements show purpose 11's values.
    const Case cases[] = {
        { 1, u"Load file list", u"*.flp", u"Load file", u"Select text [*.flp] file", true, u"picked" },
        { 2, u"Save file list", u"*.flp", u"Save file", u"Load file", false, u"Vantry_Package.flp" },
        { 3, u"Load file", u"*.pdf", u"Save file", u"Load file", false, u"Vantry_Report.pdf" },
        { 5, u"Load file", u"*.html", u"Save file", u"Load file", false, u"Vantry_Report.html" },
        { 6, u"Load file", u"*.rtf", u"Load file", u"Select RTF [*.rtf] file", true, u"picked" },
        { 7, u"Vantry Archive", u"*.zip", u"Create archive", u"ZIP archive [*.zip] file", false,
            u"Vantry_Archive.zip" },
        { 10, u"Load target file", u"*.*", u"Select file", u"Select file", true, u"picked" },
        { 12, u"Save file", u"*.*", u"Save file", u"Save file", false, u"picked" },
        { 14, u"Save process info", u"*.pir", u"Save file", u"Save file", false, u"Process_Info.pir" },
        { 15, u"Select digital object", u"*.*", u"Select file", u"Select file", true, u"picked" },
        { 17, u"Load file", u"*.rtf", u"Save file", u"Load file", false, u"Debug_Info.pir" },
        { 18, u"Load file", u"*.ini", u"Load settings", u"FTP settings [*.ini] file", true, u"picked" },
        { 19, u"Load file", u"*.ini", u"Save settings", u"Load file", false, u"FTPSettings.ini" },
        { 8, u"Load file", u"*.*", u"Load file", u"Load file", true, u"picked" },
        { 25, u"Load file", u"*.*", u"Load file", u"Load file", true, u"picked" },
        { 22, u"Load message", u"*.tvm", u"Load file", u"Tolvex message [*.tvm] file", true, u"picked" },
        { 24, u"Save message", u"*.tvm", u"Save file", u"Tolvex message [*.tvm] file", false, u"Tolvex.tvm" },
    };
    // Each row starts from purpose 11 with the file "picked" selected. A purpose that sets no
    // default name of its own therefore keeps "picked" in the name field.
    for (const Case& c : cases) {
        Run(11);
        // Selecting a file, not a folder, puts its name into the name field.
        dialog.ListItemSelected(QStringLiteral("picked"), QStringLiteral("Text"), false);
        Run(c.purpose);
        EXPECT_EQ(dialog.Caption(), QString::fromUtf16(c.caption)) << c.purpose;
        EXPECT_EQ(dialog.Filter(), QString::fromUtf16(c.filter)) << c.purpose;
        EXPECT_EQ(dialog.ProcessLabel(), QString::fromUtf16(c.action)) << c.purpose;
        EXPECT_EQ(dialog.FileTypeLabel(), QString::fromUtf16(c.heading)) << c.purpose;
        // In every row, purposes whose action loads or selects make the name read-only, while save
        // and create purposes leave it editable.
        EXPECT_EQ(dialog.NameReadOnly(), c.readOnly) << c.purpose;
        EXPECT_EQ(dialog.FileNameEdit(), QString::fromUtf16(c.name)) << c.purpose;
    }
}

TEST_F(FileManagerTest, SaveSettingsThenLoadSettingsKeepsTheName)
{
    // Save settings fills in its default name.
    Run(19);
    EXPECT_EQ(dialog.FileNameEdit(), QStringLiteral("FTPSettings.ini"));
    EXPECT_FALSE(dialog.NameReadOnly());
    // Load settings sets no name of its own, so the one from the save run stays, now read-only.
    Run(18);
    EXPECT_TRUE(dialog.NameReadOnly());
    EXPECT_EQ(dialog.FileNameEdit(), QStringLiteral("FTPSettings.ini"));
    // A non-empty name lets Ok pass without a prompt.
    EXPECT_TRUE(dialog.Ok());
    EXPECT_TRUE(prompter.asked.isEmpty());
    dialog.TreeChanged(QStringLiteral("/home/user"));
    // Choice(true) pairs the folder last shown in the tree with the name field.
    const FileChoice choice = dialog.Choice(true);
    EXPECT_EQ(choice.Folder, QStringLiteral("/home/user"));
    EXPECT_EQ(choice.FileName, QStringLiteral("FTPSettings.ini"));
}

TEST_F(FileManagerTest, FocusOnTheNameFieldEmptiesIt)
{
    Run(19);
    // Focusing the name field clears whatever default it held.
    dialog.NameFieldFocused();
    EXPECT_TRUE(dialog.FileNameEdit().isEmpty());
}

TEST_F(FileManagerTest, OkWithAnEmptyNameAsks)
{
    Run(13);
    // The prompter answers the first question Yes and the second No, and Ok returns whether the
    // user chose to go on.
    prompter.answers = { Yes, No };
    EXPECT_TRUE(dialog.Ok());
    EXPECT_FALSE(dialog.Ok());
    // The same warning is asked both times.
    EXPECT_EQ(prompter.asked,
        (QStringList { QStringLiteral("No file selected.\n\rDo you want to continue?"),
            QStringLiteral("No file selected.\n\rDo you want to continue?") }));
    EXPECT_EQ(prompter.kinds.front(), PromptKind::Warning);
    // Going on with an empty name still gives an empty file name in the choice.
    EXPECT_TRUE(dialog.Choice(true).FileName.isEmpty());
}

TEST_F(FileManagerTest, MailPurposesShowMessageFilesWhateverCameBefore)
{
    Run(13);
    // Purpose 23 shows message files even though purpose 13 ran before it, unlike table purposes
    // that keep values from the run before.
    Run(23);
    EXPECT_EQ(dialog.Caption(), QStringLiteral("Load received message"));
    EXPECT_EQ(dialog.NameFilters(), QStringList { QStringLiteral("*.tvm") });
}

TEST_F(FileManagerTest, FolderSelectedInTheListEmptiesTheName)
{
    Run(14);
    dialog.ListItemSelected(QStringLiteral("Old"), QStringLiteral("File folder"), true);
    EXPECT_TRUE(dialog.FileNameEdit().isEmpty());
    EXPECT_EQ(state.SelectedType, QStringLiteral("File folder"));
    dialog.ListItemSelected(QStringLiteral("a.pir"), QStringLiteral("Plain text document"), false);
    EXPECT_EQ(dialog.FileNameEdit(), QStringLiteral("a.pir"));
    EXPECT_EQ(state.SelectedType, QStringLiteral("Plain text document"));
}

TEST_F(FileManagerTest, CallersFilterPurposesEmptyTheName)
{
    // Purposes 20 and 21 take their filter from SelectedFilter, which the caller sets before the
    // run.
    dialog.SelectedFilter = QStringLiteral("*.htm;*.html");
    Run(14);
    Run(20);
    EXPECT_EQ(dialog.Filter(), QStringLiteral("*.htm;*.html"));
    // A filter holding several patterns is split at ';' into one name filter each.
    EXPECT_EQ(dialog.NameFilters(), (QStringList { QStringLiteral("*.htm"), QStringLiteral("*.html") }));
    EXPECT_TRUE(dialog.FileNameEdit().isEmpty());
    EXPECT_FALSE(dialog.NameReadOnly());
    EXPECT_EQ(dialog.ProcessLabel(), QStringLiteral("Save"));
    // A name typed before the next run does not survive it.
    dialog.SetFileNameEdit(QStringLiteral("typed"));
    dialog.SelectedFilter = QStringLiteral("*.wpf");
    Run(21);
    EXPECT_TRUE(dialog.FileNameEdit().isEmpty());
    EXPECT_TRUE(dialog.NameReadOnly());
    EXPECT_EQ(dialog.NameFilters(), QStringList { QStringLiteral("*.wpf") });
    EXPECT_EQ(dialog.ProcessLabel(), QStringLiteral("Load"));
}

TEST_F(FileManagerTest, AnyFilePatternShowsEveryFile)
{
    Run(9);
    // The any-file pattern becomes a single '*', which also matches names with no dot.
    EXPECT_EQ(dialog.NameFilters(), QStringList { QStringLiteral("*") });
}

TEST_F(FileManagerTest, HistoryRecordsFoldersChosenByHand)
{
    // After a run, tree changes are recorded until a history move. After that move they are not
    // recorded until the tree is pressed, so moving the tree to match Back or Forward adds
    // nothing.
    Run(1);
    dialog.TreeChanged(QStringLiteral("/a"));
    dialog.TreeChanged(QStringLiteral("/b"));
    dialog.TreeChanged(QStringLiteral("/c"));
    dialog.TreeChanged(QString()); // nothing selected: not recorded
    EXPECT_EQ(dialog.Back(), QStringLiteral("/b"));
    dialog.TreeChanged(QStringLiteral("/b")); // the move itself is not recorded
    EXPECT_EQ(dialog.Back(), QStringLiteral("/a"));
    // Back at the oldest entry stays on /a rather than running off the start.
    EXPECT_EQ(dialog.Back(), QStringLiteral("/a"));
    EXPECT_EQ(dialog.Forward(), QStringLiteral("/b"));
    dialog.TreeChanged(QStringLiteral("/d")); // still walking the history
    EXPECT_EQ(history.Folders(),
        (QStringList { QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c") }));
    // Pressing the tree marks the next change as the user's own, so /d is recorded.
    dialog.TreePressed();
    dialog.TreeChanged(QStringLiteral("/d"));
    EXPECT_EQ(history.Folders().size(), 4);
    // The directory label follows the tree.
    EXPECT_EQ(dialog.DirectoryLabel(), QStringLiteral("/d"));

    // Refresh goes to the root and clears the history, after which Back has nowhere to go.
    EXPECT_EQ(dialog.Refresh(), QStringLiteral("/"));
    EXPECT_TRUE(history.Folders().isEmpty());
    EXPECT_EQ(dialog.Back(), std::nullopt);
    dialog.TreePressed();
    dialog.TreeChanged(QStringLiteral("/e"));
    // /e was recorded after the refresh, and Run empties the history again.
    Run(2); // each run starts with an empty history
    EXPECT_TRUE(history.Folders().isEmpty());
}

TEST_F(FileManagerTest, DrivesAndSystemFoldersAreNotRenamed)
{
    // RenameAllowed reads only the selected type kept in the shared state, so no run is needed.
    for (const char* type : { "Local Disk", "System Folder" }) {
        state.SelectedType = QString::fromLatin1(type);
        EXPECT_FALSE(dialog.RenameAllowed()) << type;
    }
    state.SelectedType = QStringLiteral("File folder");
    EXPECT_TRUE(dialog.RenameAllowed());
}

TEST(FileChoice, CallersTurnAChoiceIntoAPath)
{
    ScriptedPrompter prompter;
    // Cancelled or folderless choices give no path and no message.
    EXPECT_EQ(ChosenFilePath({ false, QStringLiteral("/a"), QStringLiteral("b") }, prompter), std::nullopt);
    EXPECT_EQ(ChosenFilePath({ true, QString(), QStringLiteral("b") }, prompter), std::nullopt);
    EXPECT_TRUE(prompter.asked.isEmpty());
    // An accepted choice with a folder but no name tells the user and gives no path.
    EXPECT_EQ(ChosenFilePath({ true, QStringLiteral("/a"), QString() }, prompter), std::nullopt);
    EXPECT_EQ(prompter.asked, QStringList { QStringLiteral("No file selected.") });
    EXPECT_EQ(ChosenFilePath({ true, QStringLiteral("/a"), QStringLiteral("b") }, prompter),
        QStringLiteral("/a/b"));
    // A root folder is joined without a doubled slash.
    EXPECT_EQ(
        ChosenFilePath({ true, QStringLiteral("/"), QStringLiteral("b") }, prompter), QStringLiteral("/b"));
}
