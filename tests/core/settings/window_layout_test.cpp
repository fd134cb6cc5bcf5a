/*
 * Tests WindowLayoutStore, which keeps named binary values for window layout in an INI file. Put
 * replaces an earlier value under the same name, Save writes the values, and a new store on the
 * same path reads them back. Lines outside the layout section survive, and a value that cannot be
 * decoded reads as empty. SessionFilePath places Session.ini beside the given settings file.
 */
#include "core/settings/window_layout.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using vantry::core::WindowLayoutStore;

TEST(WindowLayoutStore, KeepsStatesBetweenRunsAndLeavesOtherLinesAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Layout.ini"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("; kept\r\n[Other]\r\nKey=1\r\n[Layout]\r\nBroken=%%%\r\n");
    }
    // The value holds a zero byte, so this checks that binary data survives a trip through a text
    // file.
    const QByteArray geometry("\x01\x00\xd9\xd0 geometry", 13);
    WindowLayoutStore store(path);
    store.Put(QStringLiteral("MainGeometry"), QByteArray("old"));
    // The second Put replaces "old", so only this value must read back.
    store.Put(QStringLiteral("MainGeometry"), geometry);
    store.Put(QStringLiteral("Splitter1"), QByteArray("\xff\x00", 2));
    ASSERT_TRUE(store.Save());

    const WindowLayoutStore next(path);
    EXPECT_EQ(next.Read(QStringLiteral("MainGeometry")), geometry);
    EXPECT_EQ(next.Read(QStringLiteral("Splitter1")), QByteArray("\xff\x00", 2));
    // A line that cannot be decoded reads as empty instead of failing the load.
    EXPECT_TRUE(next.Read(QStringLiteral("Broken")).isEmpty());
    EXPECT_TRUE(next.Read(QStringLiteral("Never")).isEmpty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // Only the lines before [Layout] are compared, because the store rewrites its own section.
    EXPECT_TRUE(text.startsWith("; kept\r\n[Other]\r\nKey=1\r\n")) << text.toStdString();
}

TEST(WindowLayoutStore, AMissingFolderIsMadeAtAFirstStart)
{
    QTemporaryDir dir;
    const QString path
        = vantry::core::SessionFilePath(dir.filePath(QStringLiteral("Vantry/System/Vantry.ini")));
    EXPECT_EQ(path, dir.filePath(QStringLiteral("Vantry/System/Session.ini")));
    WindowLayoutStore store(path);
    store.Put(QStringLiteral("MainGeometry"), QByteArray("x"));
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(WindowLayoutStore(path).Read(QStringLiteral("MainGeometry")), QByteArray("x"));
}

TEST(WindowLayoutStore, AFileThatCannotBeWrittenIsNotAnError)
{
    // The folder under /proc cannot be created, so Save returns false without throwing, and Read
    // still gives nothing.
    WindowLayoutStore store(QStringLiteral("/proc/no-such-folder/Layout.ini"));
    store.Put(QStringLiteral("MainGeometry"), QByteArray("x"));
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(store.Read(QStringLiteral("MainGeometry")).isEmpty());
}
