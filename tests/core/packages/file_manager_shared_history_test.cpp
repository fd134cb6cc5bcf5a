/*
 * Runs one walk over both folder histories: the in-memory one, and the one whose rows sit in the
 * HistoryDataSet table of TVantryData. For the shared one it also checks that the table follows
 * the history.
 */
#include "core/packages/file_manager_shared_history.h"

#include "core/packages/file_manager_history.h"
#include "core/records/vantry_data.h"

#include <gtest/gtest.h>

#include <memory>

using namespace vantry::core;

namespace {

// Both histories walk the same way; the shared one keeps its rows in the
// records module.
template <typename History> void WalkThreeFolders(History& history)
{
    // An empty history has nowhere to move back to.
    EXPECT_EQ(history.MoveBack(), std::nullopt);
    history.AddFolder(QStringLiteral("/a"));
    history.AddFolder(QStringLiteral("/b"));
    history.AddFolder(QStringLiteral("/c"));
    EXPECT_EQ(history.MoveBack(), QStringLiteral("/b"));
    EXPECT_EQ(history.MoveBack(), QStringLiteral("/a"));
    // Back stops at the oldest folder and Forward at the newest, each returning the same folder
    // again.
    EXPECT_EQ(history.MoveBack(), QStringLiteral("/a"));
    EXPECT_EQ(history.MoveForward(), QStringLiteral("/b"));
    EXPECT_EQ(history.MoveForward(), QStringLiteral("/c"));
    EXPECT_EQ(history.MoveForward(), QStringLiteral("/c"));
    history.Clear();
    EXPECT_EQ(history.MoveForward(), std::nullopt);
}

} // namespace

TEST(FolderHistory, MemoryHistoryWalksBackAndForward)
{
    MemoryFolderHistory history;
    WalkThreeFolders(history);
    EXPECT_TRUE(history.Folders().isEmpty());
}

TEST(FolderHistory, SharedHistoryKeepsItsRowsInHistoryDataSet)
{
    TVantryData data;
    SharedFolderHistory history(data);
    WalkThreeFolders(history);
    // Clear removes the rows from the table as well.
    EXPECT_EQ(data.RowCount(RecordTable::HistoryDataSet), 0);
    history.AddFolder(QStringLiteral("/x"));
    history.AddFolder(QStringLiteral("/y"));
    // Rows keep the order the folders were added in, under the Folder column.
    EXPECT_EQ(data.Rows(RecordTable::HistoryDataSet, { QStringLiteral("Folder") }),
        (QList<QVariantList> { { QStringLiteral("/x") }, { QStringLiteral("/y") } }));
}
