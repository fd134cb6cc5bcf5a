/*
 * Tests saving and loading the three list formats of TVantryData. The protected process list
 * shifts its kept texts by a key derived from the user id, the file list holds the files table,
 * and the process information file holds whole process rows. Files are checked through TVantryData
 * and through ForeignSqlite, which opens them with Qt's SQLite driver to inspect tables, declared
 * types and stored values on its own. Damaged-file tests copy or build bad files and require every
 * load to throw RecordFileError naming the file while leaving the working and staging tables
 * unchanged. Saves must replace files without leftovers, and must throw without changing anything
 * when no file can be written.
 */
#include "core/records/record_file_error.h"
#include "core/records/record_formats.h"
#include "core/records/record_tables.h"
#include "core/records/vantry_data.h"
#include "core/util/text_shift.h"
#include "records_test_support.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>

using namespace vantry::core;
using namespace vantry::core::testing;

namespace {

// The user id the lists are saved and loaded with; ListKey derives the shift key from it.
const QString User = QStringLiteral("AB CD-EF 1234567890XYZ");

// Opens a list file with Qt's own SQLite driver, as any other tool would.
class ForeignSqlite {
public:
    // A unique connection name lets several ForeignSqlite objects be open at once, as the UTF-8
    // test needs for its source and its copy.
    explicit ForeignSqlite(const QString& path)
        : name_(QUuid::createUuid().toString())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name_);
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
    }
    ~ForeignSqlite()
    {
        // Closing and removing the named connection releases the file before the next step of the
        // test touches it.
        QSqlDatabase::database(name_).close();
        QSqlDatabase::removeDatabase(name_);
    }
    QSqlDatabase Db() const { return QSqlDatabase::database(name_); }
    void Exec(const QString& sql) const
    {
        QSqlQuery query(Db());
        EXPECT_TRUE(query.exec(sql)) << sql.toStdString();
    }
    QList<QStringList> Rows(const QString& sql) const
    {
        QSqlQuery query(Db());
        EXPECT_TRUE(query.exec(sql)) << sql.toStdString();
        QList<QStringList> rows;
        while (query.next()) {
            QStringList row;
            // NULL comes back as '<null>' so that it can be told apart from an empty text.
            for (int i = 0; i < query.record().count(); ++i)
                row << (query.value(i).isNull() ? QStringLiteral("<null>") : query.value(i).toString());
            rows << row;
        }
        return rows;
    }

private:
    QString name_;
};

class ListFilesTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TVantryData data;
    FixedSources sources;

    // Three process records; the second has an odd path with code units that
    // only survive when texts are kept as UTF-16.
    void RecordProcesses()
    {
        const QString a = WriteBytes(dir.filePath("in/a.txt"), QByteArray(100, 'a'));
        // b's name ends in an unpaired high surrogate followed by 'x'.
        const QString b = WriteBytes(dir.filePath("in/b") + QChar(0xD800) + "x", QByteArray(50, 'b'));
        const QString c = WriteBytes(dir.filePath("in/C.doc"), QByteArray(70, 'c'));
        const QString out = WriteBytes(dir.filePath("out/r.bin"), QByteArray(40, 'r'));
        for (const QString& source : { a, b, c }) {
            ProcessRecordInput input;
            input.kind = 3;
            input.sourcePath = source;
            input.targetPath = out;
            input.processStart = QDateTime::currentDateTime();
            // An end 1234 ms after the start fills the process time fields.
            input.processEnd = input.processStart.addMSecs(1234);
            input.userId = User;
            ASSERT_TRUE(data.AddProcessInfoToDB(input, sources));
        }
    }

    QList<QVariantList> ProcessRows(const QStringList& fields) const
    {
        return data.Rows(RecordTable::ProcessDataSet, fields);
    }
};

TEST_F(ListFilesTest, ProtectedProcessListRoundTrip)
{
    RecordProcesses();
    // Descending by SourceFile gives C.doc, then b, then a.txt, and the list file keeps that
    // order.
    data.SortProcessDataSet("SourceFile", false); // saved in the order shown
    const QList<QStringList> before = AsTexts(ProcessRows(ProcessListKeptFields()));
    const QString path = dir.filePath("Vantry_Report.fpr");

    data.SaveProcessData(path, User);
    data.EmptyTable(RecordTable::ProcessDataSet);
    data.LoadProcessData(path, User);

    ASSERT_EQ(data.RowCount(RecordTable::ProcessDataSet), 3);
    // After the load, No runs 1 to 3 in file order, so sorting by No reproduces the order that was
    // shown before saving.
    data.SortProcessDataSet("No", true);
    EXPECT_EQ(ProcessRows({ "No" }), QList<QVariantList>({ { 1LL }, { 2LL }, { 3LL } }));
    EXPECT_EQ(AsTexts(ProcessRows(ProcessListKeptFields())), before);
    // Fields the list does not keep come back NULL, as invalid variants, not as empty texts.
    const QStringList emptied { "SourceFileSize", "SourceFileDate", "SourceFileCheckSum",
        "DestinationFileSize", "DestinationFileDate", "DestinationFileCheckSum", "CurrentDate" };
    for (const QVariantList& row : ProcessRows(emptied)) {
        for (const QVariant& value : row)
            EXPECT_FALSE(value.isValid());
    }
    // Empty texts come back as empty texts.
    for (const QVariantList& row : ProcessRows({ "Note" })) {
        EXPECT_TRUE(row[0].isValid());
        EXPECT_TRUE(row[0].toString().isEmpty());
    }
}

TEST_F(ListFilesTest, AProtectedListIsASqliteFileWithShiftedTexts)
{
    RecordProcesses();
    const QString path = dir.filePath("list.fpr");
    data.SaveProcessData(path, User);

    ForeignSqlite file(path);
    QStringList columns;
    QStringList types;
    for (const QStringList& row : file.Rows("SELECT name, type FROM pragma_table_info('EncryptedProcess')")) {
        columns << row[0];
        types << row[1];
    }
    EXPECT_EQ(columns, ProcessTableDef().FieldNames());
    EXPECT_EQ(types.mid(0, 3), QStringList({ "INTEGER", "NVARCHAR(100)", "NVARCHAR(256)" }));
    const QList<QStringList> rows
        = file.Rows("SELECT \"No\", \"SourceFileSize\", \"UserID\" FROM EncryptedProcess");
    ASSERT_EQ(rows.size(), 3);
    // No and SourceFileSize are not written to the list file; they are stored as NULL.
    EXPECT_EQ(rows[0][0], "<null>");
    EXPECT_EQ(rows[0][1], "<null>");
    const QString key = ListKey(User);
    EXPECT_EQ(key, "AB#CD&EF#1234567");
    // The stored UserID is User shifted forward by the key derived from User.
    EXPECT_EQ(rows[0][2], ShiftText(User, key, ShiftDirection::Forward));
    // Saving leaves its shifted rows in TVantryData's EncryptedProcess table as well.
    EXPECT_EQ(data.RowCount(RecordTable::EncryptedProcess), 3);
}

TEST_F(ListFilesTest, AListReadUnderAnotherUserComesOutShifted)
{
    RecordProcesses();
    const QString path = dir.filePath("list.fpr");
    data.SaveProcessData(path, User);

    const QString other = QStringLiteral("ZZ-99");
    data.LoadProcessData(path, other);

    // A load shifts back with the loading user's key, so another user gets the saved text shifted
    // forward by one key and back by a different one, which differs from User.
    const QString expected = ShiftText(
        ShiftText(User, ListKey(User), ShiftDirection::Forward), ListKey(other), ShiftDirection::Backward);
    const QList<QVariantList> rows = ProcessRows({ "UserID" });
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0][0].toString(), expected);
    EXPECT_NE(expected, User);
}

TEST_F(ListFilesTest, EveryKeptTextIsShiftedWhateverItsUnitsAndLength)
{
    // A key of high units, so that shifts wrap past 0xFFFF and make surrogates.
    const QString user = QString(1, QChar(0x41)) + QString(3, QChar(0xFFF0)) + QChar(0xD801) + " x-y";
    const QString file = WriteBytes(dir.filePath("f.dat"), QByteArray(20, 'f'));
    // First units that shift onto, or come back as, what looks like a byte-order mark.
    const QChar toMark(static_cast<char16_t>(0xFEFF - ListKey(user)[1].unicode()));
    const QChar toSwapped(static_cast<char16_t>(0xFFFE - ListKey(user)[1].unicode()));
    // The ids are the key's own user, a plain letter, an empty text, 0xFFFF followed by a lone low
    // surrogate, units that shift onto a byte-order mark, and a leading byte-order mark itself;
    // every one must survive the round trip unit for unit.
    for (const QString& id : { user, QString("Z"), QString(), QString(QChar(0xFFFF)) + QChar(0xDC00),
             QString(toMark) + "x", QString(toSwapped) + "yz", QString(QChar(0xFEFF)) + "w" }) {
        ProcessRecordInput input;
        input.kind = 4;
        input.sourcePath = file;
        input.targetPath = file;
        input.userId = id;
        ASSERT_TRUE(data.AddProcessInfoToDB(input, sources));
    }
    const QString path = dir.filePath("units.fpr");
    data.SaveProcessData(path, user);

    const QString key = ListKey(user);
    const QList<QStringList> working = AsTexts(ProcessRows(ProcessListKeptFields()));
    // EncryptedProcess holds what was written, so each stored text can be checked, field by field,
    // against the forward shift of its working text.
    const QList<QStringList> stored
        = AsTexts(data.Rows(RecordTable::EncryptedProcess, ProcessListKeptFields()));
    ASSERT_EQ(stored.size(), working.size());
    for (qsizetype r = 0; r < working.size(); ++r) {
        for (qsizetype f = 0; f < working[r].size(); ++f)
            EXPECT_EQ(stored[r][f], ShiftText(working[r][f], key, ShiftDirection::Forward))
                << ProcessListKeptFields()[f].toStdString() << " row " << r;
    }
    // Loading under the same user restores every working text exactly.
    data.LoadProcessData(path, user);
    EXPECT_EQ(AsTexts(ProcessRows(ProcessListKeptFields())), working);
}

TEST_F(ListFilesTest, AListStoredInUtf8ByAnotherToolLoadsTheSame)
{
    RecordProcesses();
    // The three rows of RecordProcesses are dropped because one of their paths holds a lone
    // surrogate, which has no UTF-8 form; two records of a plain path take their place.
    data.EmptyTable(RecordTable::ProcessDataSet);
    const QString file = WriteBytes(dir.filePath("in/plain.txt"), QByteArray(30, 'p'));
    for (int i = 0; i < 2; ++i) {
        ProcessRecordInput input;
        input.kind = 3;
        input.sourcePath = file;
        input.targetPath = file;
        input.userId = User;
        ASSERT_TRUE(data.AddProcessInfoToDB(input, sources));
    }
    const QString original = dir.filePath("original.fpr");
    data.SaveProcessData(original, User);
    const QList<QStringList> texts = AsTexts(ProcessRows(ProcessListKeptFields()));

    // A new file by Qt's own driver is UTF-8; the rows are copied into it as texts.
    const QString utf8 = dir.filePath("utf8.fpr");
    {
        ForeignSqlite copy(utf8);
        // The copy's table is created from the same definition the program uses, so the layout
        // matches and only the storage of the texts differs.
        copy.Exec(CreateTableSql(EncryptedProcessTableDef()));
        ForeignSqlite source(original);
        const QString fields = FieldListSql(ProcessListKeptFields());
        // Rows are read in rowid order, the order they were saved in, and bound as texts.
        for (const QStringList& row :
            source.Rows(QStringLiteral("SELECT %1 FROM EncryptedProcess ORDER BY rowid").arg(fields))) {
            QSqlQuery insert(copy.Db());
            QStringList marks;
            for (qsizetype i = 0; i < row.size(); ++i)
                marks << "?";
            ASSERT_TRUE(insert.prepare(QStringLiteral("INSERT INTO EncryptedProcess (%1) VALUES (%2)")
                                           .arg(fields, marks.join(','))));
            for (const QString& value : row)
                insert.addBindValue(value);
            ASSERT_TRUE(insert.exec());
        }
        // The copy is confirmed to be UTF-8 before it is loaded.
        EXPECT_EQ(copy.Rows("PRAGMA encoding"), QList<QStringList>({ { "UTF-8" } }));
    }
    data.EmptyTable(RecordTable::ProcessDataSet);
    data.LoadProcessData(utf8, User);
    EXPECT_EQ(AsTexts(ProcessRows(ProcessListKeptFields())), texts);
}

TEST_F(ListFilesTest, AnEmptyHistorySavesAnEmptyListAndLoadingItEmptiesTheHistory)
{
    const QString path = dir.filePath("empty.fpr");
    // The empty list is saved before any record exists; loading it afterwards must drop the three
    // records made since.
    data.SaveProcessData(path, User);
    RecordProcesses();

    data.LoadProcessData(path, User);
    EXPECT_EQ(data.RowCount(RecordTable::ProcessDataSet), 0);
    EXPECT_TRUE(ProcessRows({ "No" }).isEmpty());
}

TEST_F(ListFilesTest, FileListRoundTripRenumbersAndKeepsTexts)
{
    WriteBytes(dir.filePath("tree/x.txt"), QByteArray(9, 'x'));
    WriteBytes(dir.filePath("tree/y/z.txt"), QByteArray(3, 'z'));
    // The walk adds x.txt and y/z.txt, and x.txt is added once more, so there are 3 rows.
    data.SetAllFilesToDB(dir.filePath("tree"), "File in folder", User);
    data.AddFileToDB({ dir.filePath("tree/x.txt"), QString(), User });
    const QList<QStringList> before
        = AsTexts(data.Rows(RecordTable::FilesDataSet, FilesTableDef().FieldNames()));
    const QString path = dir.filePath("Result.flp");

    data.SaveFileList(path, User);
    data.EmptyTable(RecordTable::FilesDataSet);
    data.AddFileToDB({ dir.filePath("tree/x.txt"), QString(), User }); // replaced by the load
    data.LoadFileList(path, User);

    EXPECT_EQ(AsTexts(data.Rows(RecordTable::FilesDataSet, FilesTableDef().FieldNames())), before);
    ForeignSqlite file(path);
    // All 3 rows are stored with No as NULL, so the numbers are given afresh on load.
    EXPECT_EQ(
        file.Rows("SELECT count(*), count(\"No\") FROM EncriptedData"), QList<QStringList>({ { "3", "0" } }));
}

// The process information file stores the rows whole and unshifted, so UserID reads back as User
// through any SQLite client.
TEST_F(ListFilesTest, ProcessInformationFileKeepsTheHistoryAsItIs)
{
    RecordProcesses();
    const QList<QVariantList> before = ProcessRows(ProcessTableDef().FieldNames());
    const QString path = dir.filePath("Result.pir");

    data.SaveProcessInfo(path);
    data.EmptyTable(RecordTable::ProcessDataSet);
    data.LoadProcessInfo(path);

    EXPECT_EQ(ProcessRows(ProcessTableDef().FieldNames()), before);
    ForeignSqlite file(path);
    EXPECT_EQ(file.Rows("SELECT \"UserID\" FROM ProcessDataSet WHERE \"No\" = 1"),
        QList<QStringList>({ { User } }));
}

TEST_F(ListFilesTest, SavingReplacesAnExistingFileAndLeavesNoTemporaryFile)
{
    RecordProcesses();
    const QString path = dir.filePath("list.fpr");
    WriteBytes(path, "old content");
    data.SaveProcessData(path, User);
    // Only list.fpr itself remains: the old content is replaced and no temporary or journal file
    // named after it is left.
    EXPECT_EQ(QDir(dir.path()).entryList({ "list.fpr*" }, QDir::Files), QStringList({ "list.fpr" }));
    data.LoadProcessData(path, User);
    EXPECT_EQ(data.RowCount(RecordTable::ProcessDataSet), 3);
}

TEST_F(ListFilesTest, SavingWhereNoFileCanBeCreatedFailsAndChangesNothing)
{
    RecordProcesses();
    const QString existing = WriteBytes(dir.filePath("keep.flp"), "kept");
    // One target lies in folders that do not exist; the other is the temporary folder itself, a
    // directory.
    const struct {
        QString path;
    } cases[] = { { dir.filePath("no/such/folder/list.flp") }, { dir.path() } };
    // Gives the files table a row, so that SaveFileList has something to write.
    data.AddFileToDB({ existing, QString(), User });
    for (const auto& c : cases) {
        EXPECT_THROW(data.SaveProcessData(c.path, User), RecordFileError) << c.path.toStdString();
        EXPECT_THROW(data.SaveFileList(c.path, User), RecordFileError) << c.path.toStdString();
    }
    EXPECT_EQ(data.RowCount(RecordTable::ProcessDataSet), 3);
    EXPECT_EQ(data.RowCount(RecordTable::FilesDataSet), 1);
    // No partial or temporary file is left beside keep.flp.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({ "keep.flp" }));
}

// Every way a file can fail to be a list: the loads report it, naming the file,
// and leave every working table as it was.
class DamagedListTest : public ListFilesTest {
protected:
    QString good;

    // Three process records, one file row and a good saved list, whose save also fills the staging
    // table.
    void SetUp() override
    {
        RecordProcesses();
        data.AddFileToDB({ dir.filePath("in/a.txt"), QString(), User });
        good = dir.filePath("good.fpr");
        data.SaveProcessData(good, User);
    }

    // Snapshots the tables, runs all three loads on the path, requires each to throw
    // RecordFileError naming the file, then compares the snapshots.
    void ExpectEveryLoadFails(const QString& path)
    {
        const QList<QVariantList> processes = ProcessRows(ProcessTableDef().FieldNames());
        const QList<QVariantList> files = data.Rows(RecordTable::FilesDataSet, FilesTableDef().FieldNames());
        const QList<QVariantList> staged
            = data.Rows(RecordTable::EncryptedProcess, EncryptedProcessTableDef().FieldNames());
        const std::function<void()> loads[] = {
            [&] { data.LoadProcessData(path, User); },
            [&] { data.LoadFileList(path, User); },
            [&] { data.LoadProcessInfo(path); },
        };
        for (const auto& load : loads) {
            try {
                load();
                ADD_FAILURE() << "loaded " << path.toStdString();
            } catch (const RecordFileError& error) {
                EXPECT_TRUE(QString::fromStdString(error.what()).contains(QFileInfo(path).fileName()))
                    << error.what();
            }
        }
        EXPECT_EQ(ProcessRows(ProcessTableDef().FieldNames()), processes);
        EXPECT_EQ(data.Rows(RecordTable::FilesDataSet, FilesTableDef().FieldNames()), files);
        EXPECT_EQ(data.RowCount(RecordTable::ProcessDataSet), 3);
        EXPECT_EQ(data.RowCount(RecordTable::FilesDataSet), 1);
        // Even the staging table, emptied before the values were found wrong.
        EXPECT_EQ(data.Rows(RecordTable::EncryptedProcess, EncryptedProcessTableDef().FieldNames()), staged);
    }
};

TEST_F(DamagedListTest, FilesThatAreNoListFiles)
{
    const QByteArray whole = ReadBytes(good);
    // Besides plain text and an empty file, these are cut copies of a good list: the first 100
    // bytes, the first half, and the first 1024 bytes followed by one repeated byte in place of
    // the rest.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        { "empty.flp", QByteArray() },
        { "text.flp", "No list here, just text.\n" },
        { "header-only.flp", whole.left(100) },
        { "truncated.flp", whole.left(whole.size() / 2) },
        { "garbled.flp", whole.left(1024) + QByteArray(whole.size() - 1024, '\x5a') },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectEveryLoadFails(WriteBytes(dir.filePath(c.name), c.bytes));
    }
    // A path that does not exist and a folder must fail the same way.
    ExpectEveryLoadFails(dir.filePath("missing.flp"));
    ExpectEveryLoadFails(dir.path());
}

TEST_F(DamagedListTest, DatabasesWithTheWrongTables)
{
    // Right table names with too few fields, and views in place of tables, must be rejected just
    // like a file with only other tables.
    const struct {
        const char* name;
        QStringList statements;
    } cases[] = {
        { "other.flp", { "CREATE TABLE Other (a TEXT)" } },
        { "fewer.flp",
            { "CREATE TABLE EncryptedProcess (\"No\" INTEGER)", "CREATE TABLE EncriptedData (\"No\" INTEGER)",
                "CREATE TABLE ProcessDataSet (\"No\" INTEGER)" } },
        { "view.flp",
            { "CREATE TABLE t (x)", "CREATE VIEW EncryptedProcess AS SELECT * FROM t",
                "CREATE VIEW EncriptedData AS SELECT * FROM t",
                "CREATE VIEW ProcessDataSet AS SELECT * FROM t" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        {
            ForeignSqlite file(path);
            for (const QString& statement : c.statements)
                file.Exec(statement);
        }
        ExpectEveryLoadFails(path);
    }
}

TEST_F(DamagedListTest, ListsWithExtraFieldsOrValuesOfTheWrongKind)
{
    // Each change breaks one rule of the stored table: an extra column, a generated column, a blob
    // in a text field, a word in the number field, an unreadable date, and a checksum of 2^32, one
    // past the largest 32-bit unsigned value.
    const struct {
        const char* name;
        QString change;
    } cases[] = {
        { "extra.fpr", "ALTER TABLE EncryptedProcess ADD COLUMN Extra TEXT" },
        { "generated.fpr",
            "ALTER TABLE EncryptedProcess ADD COLUMN Made TEXT GENERATED ALWAYS AS ('x') VIRTUAL" },
        { "blob.fpr", "UPDATE EncryptedProcess SET \"SourceFile\" = x'00ff' WHERE rowid = 2" },
        { "number.fpr", "UPDATE EncryptedProcess SET \"No\" = 'seven' WHERE rowid = 2" },
        { "date.fpr", "UPDATE EncryptedProcess SET \"CurrentDate\" = 'yesterday' WHERE rowid = 3" },
        { "wide.fpr", "UPDATE EncryptedProcess SET \"SourceFileCheckSum\" = 4294967296 WHERE rowid = 1" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        // Each case starts from a copy of the good list with one change made through Qt's driver.
        QFile::copy(good, path);
        {
            ForeignSqlite file(path);
            file.Exec(c.change);
        }
        const QList<QVariantList> before = ProcessRows(ProcessTableDef().FieldNames());
        const QList<QVariantList> staged
            = data.Rows(RecordTable::EncryptedProcess, EncryptedProcessTableDef().FieldNames());
        EXPECT_THROW(data.LoadProcessData(path, User), RecordFileError);
        EXPECT_EQ(ProcessRows(ProcessTableDef().FieldNames()), before);
        EXPECT_EQ(data.Rows(RecordTable::EncryptedProcess, EncryptedProcessTableDef().FieldNames()), staged);
    }
}

TEST_F(DamagedListTest, LongTextsInAListAreCutToTheirWidth)
{
    const QString path = dir.filePath("long.fpr");
    QFile::copy(good, path);
    {
        ForeignSqlite file(path);
        // SQLite's printf with precision 300 repeats 'h' 300 times, three times the 100 characters
        // the Hash field keeps after the load.
        file.Exec("UPDATE EncryptedProcess SET \"Hash\" = printf('%.300c', 'h')");
    }
    data.LoadProcessData(path, QString()); // an empty key leaves the texts as stored
    for (const QVariantList& row : ProcessRows({ "Hash" }))
        EXPECT_EQ(row[0].toString(), QString(100, 'h'));
}

} // namespace
