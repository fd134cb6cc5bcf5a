/*
 * Exercises how TVantryData fills its files table: adding single files, walking a folder tree with
 * or without a wildcard filter, cancelling a walk, and keeping the folder history. Each test gets
 * a fresh temporary folder and data object from the fixture. A walk's FolderWalkResult (added,
 * cancelled, lastPath, paths) is checked against whole columns read back with Column. RowAppended
 * is emitted while a walk runs, which lets tests cancel or re-enter a walk midway.
 */
#include "core/records/record_tables.h"
#include "core/records/vantry_data.h"
#include "records_test_support.h"

#include <QRegularExpression>
#include <QTemporaryDir>

using namespace vantry::core;
using namespace vantry::core::testing;

namespace {

const QString InFolder = QStringLiteral("File in folder");

// Returns one field of every row as text, in the order Rows yields them, so that whole columns can
// be compared at once.
QStringList Column(const TVantryData& data, RecordTable table, const QString& field)
{
    QStringList values;
    for (const QVariantList& row : data.Rows(table, { field }))
        values << row[0].toString();
    return values;
}

class FileListTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TVantryData data;

    // Root is never created directly; WriteBytes is relied on to make the missing folders on the
    // way to each file.
    QString Root() const { return dir.path() + "/root"; }

    // a.txt (10 bytes), empty.txt (0 bytes), sub/b.txt (5 bytes)
    void MakeTree()
    {
        WriteBytes(Root() + "/a.txt", QByteArray(10, 'a'));
        WriteBytes(Root() + "/empty.txt", QByteArray());
        WriteBytes(Root() + "/sub/b.txt", QByteArray(5, 'b'));
    }
};

// A missing path still gets a row: size -1, no file date and the file-folder type, while No counts
// 1 and 2 in the order of the calls.
TEST_F(FileListTest, AddFileToDBFillsEveryField)
{
    const QString path = WriteBytes(dir.filePath("note.txt"), QByteArray(819, 'n'));
    data.AddFileToDB({ path, QString(), "USER 1" });
    data.AddFileToDB({ dir.filePath("missing"), InFolder, "USER 1" });

    const QStringList fields = FilesTableDef().FieldNames();
    const QList<QVariantList> rows = data.Rows(RecordTable::FilesDataSet, fields);
    ASSERT_EQ(rows.size(), 2);
    const QVariantList& first = rows[0];
    EXPECT_EQ(first[0].toLongLong(), 1);
    EXPECT_EQ(first[1].toString(), path);
    EXPECT_FALSE(first[2].toString().isEmpty());
    EXPECT_NE(first[2].toString(), "File folder");
    EXPECT_EQ(first[3].toString(), "819 Byte");
    // File date: day.month.year, two spaces, then the time with milliseconds and a trailing ' ms'.
    EXPECT_TRUE(QRegularExpression("^\\d\\d\\.\\d\\d\\.\\d{4}  \\d\\d:\\d\\d:\\d\\d\\.\\d{3} ms$")
                    .match(first[4].toString())
                    .hasMatch())
        << first[4].toString().toStdString();
    EXPECT_EQ(first[5].toString(), QDate::currentDate().toString("dd.MM.yyyy"));
    EXPECT_TRUE(
        QRegularExpression("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3} ms$").match(first[6].toString()).hasMatch());
    EXPECT_EQ(first[7].toString(), "USER 1");
    EXPECT_EQ(first[8].toString(), "");

    const QVariantList& second = rows[1];
    EXPECT_EQ(second[0].toLongLong(), 2);
    EXPECT_EQ(second[2].toString(), "File folder"); // no type name for a name without extension
    EXPECT_EQ(second[3].toString(), "-1 Byte");
    // No file date at all, not an empty text.
    EXPECT_FALSE(second[4].isValid());
    EXPECT_EQ(second[8].toString(), InFolder);
}

// empty.txt has no bytes, so only 2 of the 3 files are added; each row carries the note that was
// passed in.
TEST_F(FileListTest, SetAllFilesToDBAddsNonEmptyFilesBelowTheFolder)
{
    MakeTree();
    const FolderWalkResult result = data.SetAllFilesToDB(Root(), InFolder, "U");

    EXPECT_EQ(result.added, 2);
    EXPECT_FALSE(result.cancelled);
    EXPECT_EQ(Column(data, RecordTable::FilesDataSet, "FileName"),
        QStringList({ Root() + "/a.txt", Root() + "/sub/b.txt" }));
    EXPECT_EQ(Column(data, RecordTable::FilesDataSet, "Note"), QStringList({ InFolder, InFolder }));
    EXPECT_EQ(Column(data, RecordTable::FilesDataSet, "No"), QStringList({ "1", "2" }));
    EXPECT_EQ(result.lastPath, Root() + "/sub"); // the folder entry comes after its files
}

// The FileName column keeps only 256 characters, while result.paths keeps each whole path; deep
// adds 120 + 120 + 90 + 4 characters plus separators below Root, so it overruns 256 whatever the
// temporary folder is.
TEST_F(FileListTest, WalksGiveBackPathsLongerThanTheFileNameField)
{
    const QString outer = Root() + "/" + QString(120, 'd');
    const QString deep
        = WriteBytes(outer + "/" + QString(120, 'e') + "/" + QString(90, 'f') + ".bin", "12345");
    const QString near = WriteBytes(Root() + "/a.txt", QByteArray(10, 'a'));
    ASSERT_GT(deep.size(), 256);
    // Mirrors the column's cut to the first 256 characters.
    const auto cut = [](const QStringList& paths) {
        QStringList texts;
        for (const QString& path : paths)
            texts << path.left(256);
        return texts;
    };

    const FolderWalkResult all = data.SetAllFilesToDB(Root(), InFolder, "U");
    EXPECT_EQ(all.paths, QStringList({ near, deep }));
    EXPECT_EQ(Column(data, RecordTable::FilesDataSet, "FileName"), cut(all.paths));

    data.EmptyTable(RecordTable::FilesDataSet);
    // Only outer matches d*; everything non-empty below it is taken, with its own entry after its
    // contents, so deep comes before outer.
    const FolderWalkResult matching = data.CreateFilteredFileList("d*", Root() + "/", QString(), "U");
    EXPECT_EQ(matching.paths, QStringList({ deep, outer }));
    EXPECT_EQ(Column(data, RecordTable::FilesDataSet, "FileName"), cut(matching.paths));
}

TEST_F(FileListTest, SetAllFilesToDBJoinsWithoutDoubledSeparators)
{
    MakeTree();
    data.SetAllFilesToDB(Root() + "/", QString(), "U");
    EXPECT_EQ(Column(data, RecordTable::FilesDataSet, "FileName"),
        QStringList({ Root() + "/a.txt", Root() + "/sub/b.txt" }));
}

TEST_F(FileListTest, SetAllFilesToDBOnAMissingFolderAddsNothing)
{
    // A folder that does not exist is not an error: nothing is added and lastPath stays empty.
    const FolderWalkResult result = data.SetAllFilesToDB(dir.filePath("nowhere"), QString(), "U");
    EXPECT_EQ(result.added, 0);
    EXPECT_TRUE(result.lastPath.isEmpty());
    EXPECT_EQ(data.RowCount(RecordTable::FilesDataSet), 0);
}

TEST_F(FileListTest, SetAllFilesToDBDoesNotFollowFolderLinks)
{
    MakeTree();
    // The link points from inside sub back to Root, so following it would lead into the tree
    // again; the count stays at the 2 non-empty files.
    ASSERT_TRUE(QFile::link(Root(), Root() + "/sub/loop"));
    const FolderWalkResult result = data.SetAllFilesToDB(Root(), QString(), "U");
    EXPECT_EQ(result.added, 2);
}

TEST_F(FileListTest, CreateFilteredFileListTakesEveryMatch)
{
    MakeTree();
    WriteBytes(Root() + "/c.TXT", QByteArray(3, 'c'));
    WriteBytes(Root() + "/d.bin", QByteArray(3, 'd'));
    WriteBytes(Root() + "/docs.txt/inner.bin", QByteArray(7, 'i'));
    WriteBytes(Root() + "/docs.txt/none.bin", QByteArray());

    // c.TXT matching *.txt shows that matching ignores case, and empty.txt is taken here although
    // the unfiltered walk skips empty files.
    const FolderWalkResult result = data.CreateFilteredFileList("*.txt", Root() + "/", QString(), "U");

    // Matching folders and empty files get a row; inside a matching folder only
    // non-empty files do, whatever their names.
    EXPECT_EQ(Column(data, RecordTable::FilesDataSet, "FileName"),
        QStringList({ Root() + "/a.txt", Root() + "/c.TXT", Root() + "/docs.txt/inner.bin",
            Root() + "/docs.txt", Root() + "/empty.txt" }));
    EXPECT_EQ(result.added, 5);
    EXPECT_EQ(result.lastPath, Root() + "/empty.txt");
}

TEST_F(FileListTest, CreateFilteredFileListPatterns)
{
    MakeTree();
    // With a.txt, empty.txt, sub and sub/b.txt there are 4 entries in all, so *.* takes each of
    // them, the dotless folder included; ?.txt finds a.txt but not sub/b.txt, because a folder
    // that does not match is not entered.
    const struct {
        QString pattern;
        int rows;
    } cases[] = { { "*.*", 4 }, { "a.*", 1 }, { "?.txt", 1 }, { "*.none", 0 }, { "", 0 } };
    for (const auto& c : cases) {
        data.EmptyTable(RecordTable::FilesDataSet);
        data.CreateFilteredFileList(c.pattern, Root() + "/", QString(), "U");
        EXPECT_EQ(data.RowCount(RecordTable::FilesDataSet), c.rows) << c.pattern.toStdString();
    }
}

TEST_F(FileListTest, AWalkCanBeCancelled)
{
    for (int i = 0; i < 20; ++i)
        WriteBytes(Root() + QString("/f%1.bin").arg(i, 2, 10, QChar('0')), QByteArray(4, 'x'));
    const auto connection
        = QObject::connect(&data, &TVantryData::RowAppended, [&](RecordTable table, qint64) {
              // Cancelling once the third row is in stops the walk with 3 added and the walk no
              // longer running.
              if (table == RecordTable::FilesDataSet && data.RowCount(table) == 3)
                  data.CancelFolderWalk();
          });

    const FolderWalkResult result = data.SetAllFilesToDB(Root(), QString(), "U");
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.added, 3);
    EXPECT_FALSE(data.FolderWalkRunning());

    // The next walk starts afresh.
    QObject::disconnect(connection);
    data.EmptyTable(RecordTable::FilesDataSet);
    EXPECT_FALSE(data.SetAllFilesToDB(Root(), QString(), "U").cancelled);
    // All 20 files come in, so cancelling does not carry over to the next walk.
    EXPECT_EQ(data.RowCount(RecordTable::FilesDataSet), 20);
}

TEST_F(FileListTest, AWalkStartedDuringAWalkIsRefused)
{
    MakeTree();
    bool refused = false;
    // A walk started from a RowAppended handler of a running walk throws std::logic_error, and the
    // outer walk still finishes with its 2 rows.
    QObject::connect(&data, &TVantryData::RowAppended, [&](RecordTable, qint64) {
        try {
            data.SetAllFilesToDB(Root(), QString(), "U");
        } catch (const std::logic_error&) {
            refused = true;
        }
    });
    EXPECT_EQ(data.SetAllFilesToDB(Root(), QString(), "U").added, 2);
    EXPECT_TRUE(refused);
}

TEST_F(FileListTest, AddFolderToDBAppendsTheHistory)
{
    // History rows keep the folder text as given, trailing separator included, in the order of the
    // calls.
    data.AddFolderToDB("/home/a/");
    data.AddFolderToDB("/home/b/");
    EXPECT_EQ(Column(data, RecordTable::HistoryDataSet, "Folder"), QStringList({ "/home/a/", "/home/b/" }));
    data.EmptyTable(RecordTable::HistoryDataSet);
    EXPECT_EQ(data.RowCount(RecordTable::HistoryDataSet), 0);
}

} // namespace
