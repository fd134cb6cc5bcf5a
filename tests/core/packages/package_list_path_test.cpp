#include "core/packages/package_list_path.h"

#include <gtest/gtest.h>

namespace vantry::core {
namespace {

TEST(PackageListPath, FollowsTheChoice)
{
    struct Case {
        FileChoice choice;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        { { false, QStringLiteral("/p"), QStringLiteral("x") }, std::nullopt },
        { { true, QString(), QStringLiteral("x") }, std::nullopt },
        { { true, QStringLiteral("/p"), QString() }, QStringLiteral("/p/Result.flp") },
        { { true, QStringLiteral("/p/"), QStringLiteral("x") }, QStringLiteral("/p/x.flp") },
        { { true, QStringLiteral("/p"), QStringLiteral("x.flp") }, QStringLiteral("/p/x.flp") },
        // The test is on case: an upper-case extension gets the lower-case one.
        { { true, QStringLiteral("/p"), QStringLiteral("x.FLP") }, QStringLiteral("/p/x.FLP.flp") },
        // Anywhere in the path counts, the folder included.
        { { true, QStringLiteral("/p.flp.d"), QStringLiteral("x") }, QStringLiteral("/p.flp.d/x") },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PackageListPath(c.choice), c.expected)
            << c.choice.Folder.toStdString() << " " << c.choice.FileName.toStdString();
}

} // namespace
} // namespace vantry::core
