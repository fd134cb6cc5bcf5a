/*
 * Tests RecordTableModel, the model TVantryData hands out for its process and files tables:
 * captions and hidden columns, read-only cells, rows that appear as records are added, sorting by
 * title clicks or sort(), and fetching large tables in batches. Process records come from
 * AddProcessInfoToDB with fixed sources and differ only in their source file, whose name Names
 * reads back from the SourceFile column.
 */
#include "core/records/record_table_model.h"
#include "core/records/record_tables.h"
#include "core/records/vantry_data.h"
#include "records_test_support.h"

#include <QTemporaryDir>

using namespace vantry::core;
using namespace vantry::core::testing;

namespace {

class GridModelTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TVantryData data;
    FixedSources sources;

    // Records one process of kind 1 whose source and target are the same 16-byte file; the ASSERT
    // inside this helper ends only the helper, not the test.
    void Record(const QString& name)
    {
        const QString source = WriteBytes(dir.filePath(name), QByteArray(16, 's'));
        ProcessRecordInput input;
        input.kind = 1;
        input.sourcePath = source;
        input.targetPath = source;
        ASSERT_TRUE(data.AddProcessInfoToDB(input, sources));
    }

    static QStringList ColumnTexts(const QAbstractItemModel& model, int column)
    {
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row)
            texts << model.data(model.index(row, column)).toString();
        return texts;
    }

    // Returns -1 when no column carries the field.
    static int ColumnOf(const RecordTableModel& model, const QString& field)
    {
        for (int c = 0; c < model.columnCount(); ++c) {
            if (model.FieldOf(c) == field)
                return c;
        }
        return -1;
    }

    QStringList Names(const RecordTableModel& model)
    {
        QStringList names;
        for (const QString& path : ColumnTexts(model, ColumnOf(model, "SourceFile")))
            names << QFileInfo(path).fileName();
        return names;
    }
};

TEST_F(GridModelTest, ProcessGridCaptionsAndHiddenColumns)
{
    const RecordTableModel& model = *data.ProcessDataSource();
    QStringList shown;
    QStringList hidden;
    // columnCount includes hidden columns, so IsColumnHidden sorts each caption into shown or
    // hidden.
    for (int c = 0; c < model.columnCount(); ++c)
        (model.IsColumnHidden(c) ? hidden : shown) << model.headerData(c, Qt::Horizontal).toString();
    // The Process Start Time caption is expected with the character U+043E in its third place,
    // exactly as built here.
    EXPECT_EQ(shown,
        QStringList({ "No", "Process Type", "Source File", "Source File Type", "Source File Size",
            "Source File Date", "DestinationFile", "Destination Size in Byte", "Destination File Size",
            "Destination File Date", "Process Date", QString("Pr") + QChar(0x043E) + "cess Start Time",
            "Process End Time", "Process Time" }));
    EXPECT_EQ(hidden, QStringList({ "Source Size in Byte", "DestinationFileType", "Date" }));
    EXPECT_EQ(model.FieldOf(11), ProcessStartTimeField());

    const RecordTableModel& files = *data.FilesDataSource();
    QStringList fileCaptions;
    for (int c = 0; c < files.columnCount(); ++c)
        fileCaptions << files.headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(fileCaptions,
        QStringList(
            { "No", "File Name", "File Type", "File Size", "File Date", "Current Date", "Current Time" }));
}

TEST_F(GridModelTest, RowsAreShownAtOnceAndReadOnly)
{
    RecordTableModel& model = *data.ProcessDataSource();
    EXPECT_EQ(model.rowCount(), 0);
    int inserted = 0;
    // One rowsInserted per record shows that rows appear without any refetch.
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&] { ++inserted; });
    Record("one.txt");
    Record("two.txt");
    EXPECT_EQ(inserted, 2);
    EXPECT_EQ(Names(model), QStringList({ "one.txt", "two.txt" }));
    const QModelIndex cell = model.index(0, 0);
    EXPECT_EQ(model.data(cell).toLongLong(), 1);
    // Cells carry no editable flag, and setData refuses them.
    EXPECT_FALSE(model.flags(cell) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(cell, 5));
}

TEST_F(GridModelTest, TwoTitleClicksSortAscendingThenDescending)
{
    for (const char* name : { "b.txt", "A.txt", "c.txt", "ä.txt", "Ä1.txt" })
        Record(name);
    RecordTableModel& model = *data.ProcessDataSource();
    const int column = ColumnOf(model, "SourceFile");

    // The first click sorts ascending under the index named Sort, the second descending under
    // SourceFile_DESC. The order ignores case but not accents: ä comes after c, and ä.txt comes
    // before Ä1.txt because '.' is below '1'.
    model.TitleClick(column);
    EXPECT_EQ(data.ProcessIndexName(), "Sort");
    EXPECT_EQ(Names(model), QStringList({ "A.txt", "b.txt", "c.txt", "ä.txt", "Ä1.txt" }));

    model.TitleClick(column);
    EXPECT_EQ(data.ProcessIndexName(), "SourceFile_DESC");
    EXPECT_EQ(Names(model), QStringList({ "Ä1.txt", "ä.txt", "c.txt", "b.txt", "A.txt" }));

    // Another column starts where the alternation stands; the old index is gone.
    model.TitleClick(ColumnOf(model, "No"));
    EXPECT_EQ(data.ProcessIndexName(), "Sort");
    // Sorting No ascending gives back the record order, 1 to 5.
    EXPECT_EQ(ColumnTexts(model, 0), QStringList({ "1", "2", "3", "4", "5" }));
}

TEST_F(GridModelTest, ASortedGridPlacesNewRowsInOrder)
{
    Record("m.txt");
    Record("z.txt");
    RecordTableModel& model = *data.ProcessDataSource();
    // After sorting, a newly recorded a.txt is inserted at the front instead of being appended at
    // the end.
    model.sort(ColumnOf(model, "SourceFile"), Qt::AscendingOrder);
    Record("a.txt");
    EXPECT_EQ(Names(model), QStringList({ "a.txt", "m.txt", "z.txt" }));
}

TEST_F(GridModelTest, RowsAppendedToASortedGridStandWhereAFreshReadPutsThem)
{
    for (const char* name : { "m.txt", "B.txt", "b.txt", "z.txt", "ä.txt" })
        Record(name);
    RecordTableModel& model = *data.ProcessDataSource();
    const int column = ColumnOf(model, "SourceFile");
    for (const bool ascending : { true, false }) {
        model.sort(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        model.rowCount(); // the order is read before the appends
        // The appends repeat names already present (B.txt, m.txt) and add Ä against ä, so equal
        // keys must land exactly where a fresh model reading the same table places them, in both
        // directions.
        for (const char* name : { "a.txt", "B.txt", "zz.txt", "Ä.txt", "m.txt" })
            Record(name);
        const QStringList shown = Names(model);
        // A new model over the same table, built with the grid's columns, gives the reference
        // order.
        RecordTableModel fresh(data, RecordTable::ProcessDataSet, ProcessGridColumns());
        EXPECT_EQ(shown, Names(fresh)) << (ascending ? "ascending" : "descending");
        EXPECT_EQ(shown.size(), data.RowCount(RecordTable::ProcessDataSet));
    }
}

TEST_F(GridModelTest, ManyRowsAreOfferedInBatches)
{
    const QString file = WriteBytes(dir.filePath("f.txt"), QByteArray(16, 's'));
    // With 2 × FetchBatch + 10 rows, the first rowCount offers one batch; two fetches then bring
    // another FetchBatch and the last 10.
    const int total = 2 * RecordTableModel::FetchBatch + 10;
    for (int i = 0; i < total; ++i)
        data.AddFileToDB({ file, QString(), "U" });
    RecordTableModel& model = *data.FilesDataSource();
    data.EmptyTable(RecordTable::PacketDataSet); // a reset of another table changes nothing here

    EXPECT_EQ(model.rowCount(), RecordTableModel::FetchBatch);
    int batches = 0;
    while (model.canFetchMore({})) {
        model.fetchMore({});
        ++batches;
    }
    EXPECT_EQ(batches, 2);
    ASSERT_EQ(model.rowCount(), total);
    EXPECT_EQ(model.data(model.index(total - 1, 0)).toLongLong(), total);
    // Row 300 shows No 301, since rows count from 0 and No from 1.
    EXPECT_EQ(model.data(model.index(300, 0)).toLongLong(), 301);

    // Once everything is fetched, a new row shows at once, with the next No.
    data.AddFileToDB({ file, QString(), "U" });
    EXPECT_EQ(model.rowCount(), total + 1);
    EXPECT_EQ(model.data(model.index(total, 0)).toLongLong(), total + 1);

    // Emptying the shown table resets the model to no rows and nothing left to fetch.
    data.EmptyTable(RecordTable::FilesDataSet);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.canFetchMore({}));
}

} // namespace
