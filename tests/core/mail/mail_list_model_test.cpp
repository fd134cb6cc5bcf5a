/*
 * Tests MailListModel, a table view over a MailMessages list. It shows the list's own order until
 * a column title is clicked and then sorts by that column. Each click flips the direction, even
 * when the column changes. IndexName reports "Sort" when ascending and "<field>_DESC" when
 * descending. RecordAt and RowOf translate between view rows and list indexes. MessageFilePath's
 * naming rules are checked as well.
 */
#include "core/mail/mail_list_model.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace vantry::core;

namespace {

// Column numbers in the order of Titles().
enum { Date, Subject, Sender, Recipient, Size };

// Size is derived from length, so sorting by Size can be checked against the numeric Length.
// minute sets the time on a fixed day.
MailRecord Record(const char* subject, std::int64_t length, int minute)
{
    MailRecord record;
    record.Subject = QString::fromLatin1(subject);
    record.Length = length;
    record.Size = QStringLiteral("%1 Byte").arg(length);
    record.MessageDate = QDateTime(QDate(2026, 1, 2), QTime(3, minute));
    return record;
}

QStringList Column(const MailListModel& model, int column)
{
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row)
        shown << model.data(model.index(row, column)).toString();
    return shown;
}

class MailListModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The records are appended in an order that matches none of the tested sort orders. Alpha
        // and alpha show how case ties are resolved.
        list.Open();
        list.Append(Record("beta", 900, 1));
        list.Append(Record("Alpha", 10000, 3));
        list.Append(Record("alpha", 20, 2));
        list.Append(Record("Gamma", 5, 4));
    }

    MailMessages list { QStringLiteral("SendMessages") };
};

TEST_F(MailListModelTest, ShowsTheListInItsOwnOrderUntilATitleIsClicked)
{
    const MailListModel model(list);
    EXPECT_EQ(
        MailListModel::Titles(), (QStringList { "Date and time", "Subject", "Sender", "Recipient", "Size" }));
    EXPECT_EQ(Column(model, Subject), (QStringList { "beta", "Alpha", "alpha", "Gamma" }));
    EXPECT_EQ(Column(model, Date).front(), QStringLiteral("02.01.2026 03:01:00"));
    EXPECT_TRUE(model.IndexName().isEmpty());
}

TEST_F(MailListModelTest, EveryClickOnTheSameGridFlipsTheDirection)
{
    MailListModel model(list);
    // After sorting, the list's current index is the record shown in row 0: "Alpha", appended
    // second, index 1.
    list.SetCurrentIndex(3);

    model.TitleClicked(Subject);
    // Ascending without case; equal subjects keep the list's order.
    EXPECT_EQ(Column(model, Subject), (QStringList { "Alpha", "alpha", "beta", "Gamma" }));
    EXPECT_EQ(model.IndexName(), QStringLiteral("Sort"));
    EXPECT_EQ(model.SortKey, 0);
    EXPECT_EQ(list.CurrentIndex(), 1) << "the first row becomes current";

    model.TitleClicked(Subject);
    // Descending compares as stored: lower case after upper case.
    EXPECT_EQ(Column(model, Subject), (QStringList { "beta", "alpha", "Gamma", "Alpha" }));
    EXPECT_EQ(model.IndexName(), QStringLiteral("Subject_DESC"));
    EXPECT_EQ(model.SortKey, 1);

    // The third click goes back to ascending, although the column changed.
    model.TitleClicked(Size);
    EXPECT_EQ(model.IndexName(), QStringLiteral("Sort"));
    // Sizes sort by the length they show, not as text.
    EXPECT_EQ(Column(model, Size), (QStringList { "5 Byte", "20 Byte", "900 Byte", "10000 Byte" }));

    // The fourth click sorts descending by date, with minutes 4, 3, 2, 1.
    model.TitleClicked(Date);
    EXPECT_EQ(model.IndexName(), QStringLiteral("MessageDate_DESC"));
    EXPECT_EQ(Column(model, Subject), (QStringList { "Gamma", "Alpha", "alpha", "beta" }));
}

TEST_F(MailListModelTest, RowsAndRecordsMapBothWaysAndNewRecordsTakeTheOrder)
{
    MailListModel model(list);
    model.TitleClicked(Size);
    // Appended after sorting; Reload puts it in the current order, ascending size, so 100 lands
    // between 20 and 900.
    list.Append(Record("delta", 100, 5));
    model.Reload();
    EXPECT_EQ(Column(model, Subject), (QStringList { "Gamma", "alpha", "delta", "beta", "Alpha" }));
    for (int row = 0; row < model.rowCount(); ++row)
        EXPECT_EQ(model.RowOf(model.RecordAt(row)), row);
    // Row 2 shows "delta", the fifth record appended, index 4. A row or record out of range maps
    // to -1.
    EXPECT_EQ(model.RecordAt(2), 4);
    EXPECT_EQ(model.RecordAt(5), -1);
    EXPECT_EQ(model.RowOf(7), -1);
}

TEST(MessageFilePath, NameRules)
{
    const struct {
        const char* folder;
        const char* name;
        const char* path;
    } cases[] = {
        { "/m", "", "/m/Tolvex.tvm" },
        { "/m/", "note", "/m/note.tvm" },
        { "/m", "note.tvm", "/m/note.tvm" },
        { "/m", "note.TVM", "/m/note.TVM.tvm" },
        { "/m", "a.tvm.bak", "/m/a.tvm.bak" },
        { "/x.tvm", "note", "/x.tvm/note.tvm" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(MessageFilePath(QString::fromLatin1(c.folder), QString::fromLatin1(c.name)),
            QString::fromLatin1(c.path))
            << c.name;
}

} // namespace
