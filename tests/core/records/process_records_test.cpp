/*
 * Checks that TVantryData::AddProcessInfoToDB turns one ProcessRecordInput, together with
 * FixedSources, into one row of the process table. Each test first writes real files with
 * WriteBytes, because sizes, dates, types and checksums are read from disk. Then it reads the
 * stored row back through LastProcessRow. The fixture's Input fills in fixed start and end times
 * and a user id, so expected texts such as the process time can be written out in full.
 * FixedSources makes the cipher and hash columns predictable, and its file hash shows which path
 * was hashed.
 */
#include "core/records/record_tables.h"
#include "core/records/vantry_data.h"
#include "core/util/file_utils.h"
#include "records_test_support.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace vantry::core;
using namespace vantry::core::testing;

namespace {

// Pairs each field name with the value at the same position in the newest row. With no rows the
// map stays empty, so any lookup gives an invalid QVariant rather than failing.
QVariantMap LastProcessRow(const TVantryData& data)
{
    // One list both picks the columns for Rows and names them, so fields[i] always matches the
    // row's element i.
    const QStringList fields = ProcessTableDef().FieldNames();
    const QList<QVariantList> rows = data.Rows(RecordTable::ProcessDataSet, fields);
    QVariantMap row;
    if (rows.isEmpty())
        return row;
    for (qsizetype i = 0; i < fields.size(); ++i)
        row.insert(fields[i], rows.last()[i]);
    return row;
}

class ProcessRecordsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TVantryData data;
    FixedSources sources;

    // Start 10:00:00.250 and end 10:00:01.500 on the same day, so every test that keeps these
    // times expects a process time of 00:00:01.250.
    ProcessRecordInput Input(std::uint16_t kind, const QString& source, const QString& target)
    {
        ProcessRecordInput input;
        input.kind = kind;
        input.sourcePath = source;
        input.targetPath = target;
        const QDate day(2024, 3, 5);
        input.processStart = QDateTime(day, QTime(10, 0, 0, 250));
        input.processEnd = QDateTime(day, QTime(10, 0, 1, 500));
        input.userId = QStringLiteral("MACHINE-0001 A");
        return input;
    }
};

// Kind 3 is expected to be stored as an encryption. Both files are written before the call because
// the record reads them from disk.
TEST_F(ProcessRecordsTest, PasswordEncryptionOfA100ByteFile)
{
    const QString source = WriteBytes(dir.filePath("plain.txt"), QByteArray(100, 'a'));
    const QString target = WriteBytes(dir.filePath("out/plain.txt"), QByteArray(100, 'b'));
    // One millisecond earlier, so a CurrentDate stamped in the same clock tick still counts as not
    // before the call.
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1);

    ASSERT_TRUE(data.AddProcessInfoToDB(Input(3, source, target), sources));

    ASSERT_EQ(data.RowCount(RecordTable::ProcessDataSet), 1);
    const QVariantMap row = LastProcessRow(data);
    EXPECT_EQ(row["No"].toLongLong(), 1);
    EXPECT_EQ(row["ProcessType"].toString(), "Encript file");
    EXPECT_EQ(row["SourceFile"].toString(), source);
    EXPECT_EQ(row["DestinationFile"].toString(), target);
    EXPECT_FALSE(row["SourceFileType"].toString().isEmpty());
    EXPECT_EQ(row["SourceFileType"].toString(), FileTypeName(source));
    EXPECT_EQ(row["SourceFileSize"].toLongLong(), 100);
    EXPECT_EQ(row["DestinationFileSize"].toLongLong(), 100);
    EXPECT_EQ(row["SourceFileSizeAsString"].toString(), "100 Byte");
    EXPECT_EQ(row["DestinationFileSizeAsString"].toString(), "100 Byte");
    // Both files hold 100 equal bytes: the 12 middle words of each sum alike.
    EXPECT_EQ(row["SourceFileCheckSum"].toLongLong(), 12LL * 0x61616161 % (1LL << 32));
    EXPECT_EQ(row["DestinationFileCheckSum"].toLongLong(), 12LL * 0x62626262 % (1LL << 32));
    EXPECT_EQ(row["SourceFileHash"].toString(), "hash of " + source);
    EXPECT_EQ(row["DestinationFileHash"].toString(), "hash of " + target);
    EXPECT_EQ(row["SourceFileDate"].toDateTime(), QFileInfo(source).lastModified());
    EXPECT_EQ(row["DestinationFileDate"].toDateTime(), QFileInfo(target).lastModified());
    const QDateTime current = row["CurrentDate"].toDateTime();
    EXPECT_GE(current, before);
    EXPECT_LE(current, QDateTime::currentDateTime().addMSecs(1));
    // The process date is checked only for a leading two-digit day and the year, not in full.
    EXPECT_TRUE(row["ProcessDate"].toString().contains(QString::number(current.date().year())));
    EXPECT_TRUE(row["ProcessDate"].toString().startsWith(current.toString("dd ")));
    EXPECT_EQ(row[ProcessStartTimeField()].toString(), "10:00:00.250 ms");
    EXPECT_EQ(row["ProcessEndTime"].toString(), "10:00:01.500 ms");
    EXPECT_EQ(row["ProcessTime"].toString(), "00:00:01.250 ms");
    EXPECT_EQ(row["UserID"].toString(), "MACHINE-0001 A");
    // The input sets no note, so the column holds NULL and reads back as an invalid QVariant.
    EXPECT_FALSE(row["Note"].isValid());
    EXPECT_EQ(row["Chipher"].toString(), "Rijndael");
    EXPECT_EQ(row["Hash"].toString(), "SHA1");
}

// The source path is never written, as when the file was already deleted. Its size is stored as
// -1, its date as NULL and both checksums as 0, while the existing target is still measured. Kind
// 4 is stored as a decryption.
TEST_F(ProcessRecordsTest, RecordAfterAutomaticDeletion)
{
    const QString source = dir.filePath("gone.txt");
    const QString target = WriteBytes(dir.filePath("out/gone.txt"), QByteArray(64, 'x'));

    ASSERT_TRUE(data.AddProcessInfoToDB(Input(4, source, target), sources));

    const QVariantMap row = LastProcessRow(data);
    EXPECT_EQ(row["ProcessType"].toString(), "Decript file");
    EXPECT_EQ(row["SourceFileSize"].toLongLong(), -1);
    EXPECT_EQ(row["SourceFileSizeAsString"].toString(), "-1 Byte");
    EXPECT_FALSE(row["SourceFileDate"].isValid());
    EXPECT_EQ(row["SourceFileCheckSum"].toLongLong(), 0);
    EXPECT_EQ(row["DestinationFileCheckSum"].toLongLong(), 0); // computed together: both 0
    EXPECT_EQ(row["DestinationFileSize"].toLongLong(), 64);
    EXPECT_TRUE(row["DestinationFileDate"].toDateTime().isValid());
}

TEST_F(ProcessRecordsTest, SourceAndTargetOfDifferentNamesHaveTheirOwnTypes)
{
    const QString source = WriteBytes(dir.filePath("notes.txt"), QByteArray(40, 'n'));
    const QString target = WriteBytes(dir.filePath("out/notes.pdf"), QByteArray(40, 'p'));
    ASSERT_TRUE(data.AddProcessInfoToDB(Input(3, source, target), sources));
    const QVariantMap row = LastProcessRow(data);
    EXPECT_EQ(row["SourceFileType"].toString(), FileTypeName(source));
    EXPECT_EQ(row["DestinationFileType"].toString(), FileTypeName(target));
    EXPECT_NE(row["SourceFileType"], row["DestinationFileType"]);
}

// A zero-byte file on either side makes the call return false. Neither call adds a row.
TEST_F(ProcessRecordsTest, AnEmptySourceOrTargetPreventsTheRecord)
{
    const QString full = WriteBytes(dir.filePath("full.bin"), QByteArray(20, 'f'));
    const QString empty = WriteBytes(dir.filePath("empty.bin"), QByteArray());

    EXPECT_FALSE(data.AddProcessInfoToDB(Input(1, empty, full), sources));
    EXPECT_FALSE(data.AddProcessInfoToDB(Input(2, full, empty), sources));
    EXPECT_EQ(data.RowCount(RecordTable::ProcessDataSet), 0);
}

// Kinds 1 and 5 name an encryption and 2 and 6 a decryption. Kinds 0 and 10 still add a row, but
// with a NULL process type.
TEST_F(ProcessRecordsTest, KindsNumberRowsAndNameTheProcess)
{
    const QString file = WriteBytes(dir.filePath("f.dat"), QByteArray(30, 'q'));
    const struct {
        std::uint16_t kind;
        QVariant type;
    } cases[] = { { 1, "Encript file" }, { 2, "Decript file" }, { 5, "Encript file" }, { 6, "Decript file" },
        { 0, QVariant() }, { 10, QVariant() } };
    for (const auto& c : cases) {
        ASSERT_TRUE(data.AddProcessInfoToDB(Input(c.kind, file, file), sources));
        const QVariantMap row = LastProcessRow(data);
        EXPECT_EQ(row["ProcessType"], c.type) << "kind " << c.kind;
        // After the n-th insert the newest row is numbered n, so numbering starts at 1 and goes up
        // by one with each record.
        EXPECT_EQ(row["No"].toLongLong(), data.RowCount(RecordTable::ProcessDataSet));
    }
}

// 80 copies of U+0416 come back as 50, so the width counts characters. In UTF-8 the 80 would take
// 160 bytes.
TEST_F(ProcessRecordsTest, LongTextsAreCutToTheirWidth)
{
    const QString file = WriteBytes(dir.filePath("f.dat"), QByteArray(30, 'q'));
    ProcessRecordInput input = Input(3, file, file);
    input.userId = QString(80, QChar(0x0416));
    ASSERT_TRUE(data.AddProcessInfoToDB(input, sources));
    EXPECT_EQ(LastProcessRow(data)["UserID"].toString(), QString(50, QChar(0x0416)));
}

// Only the time of day of the gap between end and start is kept. 2.5 s across midnight shows as
// 00:00:02.500. A day and an hour shows as 01:00:00.000, because the day is dropped. An end 60 s
// before the start shows as 00:01:00.000, without a sign.
TEST_F(ProcessRecordsTest, ProcessTimeKeepsOnlyTheTimeOfDay)
{
    const QString file = WriteBytes(dir.filePath("f.dat"), QByteArray(30, 'q'));
    const QDateTime start(QDate(2024, 3, 5), QTime(23, 59, 59, 0));
    const struct {
        QDateTime end;
        const char* expected;
    } cases[] = {
        { start.addMSecs(2500), "00:00:02.500 ms" }, // across midnight
        { start.addDays(1).addSecs(3600), "01:00:00.000 ms" }, // a day and an hour
        { start.addSecs(-60), "00:01:00.000 ms" }, // ended before it started
    };
    // Each case adds a new row, and LastProcessRow reads only that newest one.
    for (const auto& c : cases) {
        ProcessRecordInput input = Input(3, file, file);
        input.processStart = start;
        input.processEnd = c.end;
        ASSERT_TRUE(data.AddProcessInfoToDB(input, sources));
        EXPECT_EQ(LastProcessRow(data)["ProcessTime"].toString(), c.expected);
    }
}

} // namespace
