#include "core/engine/folder_targets.h"

#include <gtest/gtest.h>

namespace vantry::core {
namespace {

struct TargetCase {
    const char* fileName;
    const char* note;
    const char* shownFolder;
    const char* expected;
};

class RowTargets : public ::testing::TestWithParam<TargetCase> { };

TEST_P(RowTargets, PlaceEachRowBelowTheResultFolder)
{
    const TargetCase& c = GetParam();
    EXPECT_EQ(RowTargetPath(QString::fromUtf8(c.fileName), QString::fromUtf8(c.note), QStringLiteral("/enc/"),
                  QString::fromUtf8(c.shownFolder)),
        QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Rows, RowTargets,
    ::testing::Values(
        // A folder added while its own folder is shown: its sub-folders are recreated.
        TargetCase { "/d/A/B/f.txt", "File in folder", "/d/A", "/enc/B/f.txt" },
        TargetCase { "/d/A/B/f.txt", "File in folder", "/d/", "/enc/A/B/f.txt" },
        // A file added by itself goes straight into the result folder.
        TargetCase { "/d/A/B/f.txt", "", "/d/A", "/enc/f.txt" },
        // The shown folder moved elsewhere: the whole folder path is kept, and a
        // name like "x.." can never be cut into a step out of the result folder.
        TargetCase { "/d/x../y/f.txt", "File in folder", "/other/fol", "/enc/d/x../y/f.txt" },
        TargetCase { "/d/A/f.txt", "File in folder", "/elsewhere/deep/folder", "/enc/d/A/f.txt" }));

} // namespace
} // namespace vantry::core
