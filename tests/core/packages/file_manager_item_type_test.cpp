/*
 * Checks that ShellTypeName gives the file manager's type names for a folder, the root drive and a
 * system folder, and some description for a plain file.
 */
#include "core/packages/file_manager_item_type.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using vantry::core::ShellTypeName;

TEST(ShellTypeName, NamesFoldersDrivesAndSystemFolders)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    ASSERT_TRUE(QDir(temp.path()).mkdir(QStringLiteral("sub")));
    EXPECT_EQ(ShellTypeName(temp.filePath(QStringLiteral("sub"))), QStringLiteral("File folder"));
    EXPECT_EQ(ShellTypeName(QStringLiteral("/")), QStringLiteral("Local Disk"));
    // /proc is expected to be a system folder only where a proc file system is mounted.
    if (QFileInfo(QStringLiteral("/proc/self")).exists()) {
        EXPECT_EQ(ShellTypeName(QStringLiteral("/proc")), QStringLiteral("System Folder"));
    }
}

TEST(ShellTypeName, FilesTakeTheirExtensionsDescription)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString path = temp.filePath(QStringLiteral("note.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString name = ShellTypeName(path);
    // The test leaves the exact text open and checks only that a file is not called a folder and
    // has some description.
    EXPECT_NE(name, QStringLiteral("File folder"));
    EXPECT_FALSE(name.isEmpty());
}
