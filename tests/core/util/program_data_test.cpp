/*
 * Checks where DefaultKeyFilePath finds its default picture for a given program folder. A
 * temporary root holds "bin" as that folder, and each case puts the picture beside it, under the
 * installed share path, in both places or in neither, or makes a folder with the picture's name.
 * Each parameter's name becomes the test name.
 */
#include "core/util/program_data.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace vantry::core;

namespace {

// A program folder "<root>/bin" with the picture in the places a case asks for.
struct DefaultKeyFileCase {
    const char* name;
    bool besideProgram;
    bool installed;
    bool besideProgramIsFolder;
    const char* expected; // relative to the root
};

// Test names carry the case's name, not its bytes.
void PrintTo(const DefaultKeyFileCase& c, std::ostream* out)
{
    *out << c.name;
}

class DefaultKeyFilePathTest : public testing::TestWithParam<DefaultKeyFileCase> { };

void PutPicture(const QString& path)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Only the presence of a file at the path varies between cases, so four fixed bytes suffice.
    ASSERT_EQ(file.write("\xFF\xD8\xFF\xD9", 4), 4);
}

TEST_P(DefaultKeyFilePathTest, TakesTheFirstPictureThatExists)
{
    const DefaultKeyFileCase& c = GetParam();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString program = root.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(program));
    if (c.besideProgram)
        PutPicture(program + QStringLiteral("/Picture/Pic_001.jpg"));
    if (c.besideProgramIsFolder) {
        ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("/Picture/Pic_001.jpg")));
    }
    if (c.installed)
        PutPicture(root.filePath(QStringLiteral("share/vantry/Picture/Pic_001.jpg")));

    // The result is compared as a string with the root-relative expectation, so the installed path
    // must come back without a "bin/.." step. With no picture anywhere, the path beside the
    // program is returned.
    EXPECT_EQ(DefaultKeyFilePath(program), root.filePath(QString::fromLatin1(c.expected)));
}

INSTANTIATE_TEST_SUITE_P(SearchOrder, DefaultKeyFilePathTest,
    testing::Values(DefaultKeyFileCase { "BuildTree", true, false, false, "bin/Picture/Pic_001.jpg" },
        DefaultKeyFileCase { "Installed", false, true, false, "share/vantry/Picture/Pic_001.jpg" },
        DefaultKeyFileCase { "BothBuildTreeFirst", true, true, false, "bin/Picture/Pic_001.jpg" },
        DefaultKeyFileCase {
            "NoneKeepsThePathBesideTheProgram", false, false, false, "bin/Picture/Pic_001.jpg" },
        DefaultKeyFileCase {
            "FolderOfThatNameIsNoPicture", false, true, true, "share/vantry/Picture/Pic_001.jpg" }),
    [](const testing::TestParamInfo<DefaultKeyFileCase>& info) { return std::string(info.param.name); });

} // namespace
