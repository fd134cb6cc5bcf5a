/*
 * Tests an INI reader and writer against a file with Windows line ends, a comment, padding, a
 * blank line and a quoted value. IniFile is built on a path and reads by section and key with a
 * default. Writes stay in memory until Save rewrites the file, and the tests check both the values
 * read back and the exact bytes saved.
 */
#include "core/util/ini_file.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vantry::core;

namespace {

const QByteArray kWindowsFile = "; written by hand\r\n"
                                "[PROCESS SETTINGS]\r\n"
                                "Process mode=2\r\n"
                                "Auto deleted source file = 1 \r\n"
                                "Hide encrypted file=abc\r\n"
                                "\r\n"
                                "[RESULT FOLDERS]\r\n"
                                "Encrypted folder=/home/u/Documents/Vantry/Enc files/\r\n"
                                "Quoted=\"  padded  \"\r\n";

class Ini : public ::testing::Test {
protected:
    QString Write(const QByteArray& bytes)
    {
        const QString path = dir.filePath(QStringLiteral("Vantry.ini"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QByteArray Read(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(Ini, ReadsAHandWrittenWindowsFile)
{
    const IniFile ini(Write(kWindowsFile));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("PROCESS SETTINGS"), QStringLiteral("Process mode"), 0), 2);
    // Section and key names match regardless of case, and the spaces around "1" are dropped. "abc"
    // is not an integer, so the default 7 comes back.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("process settings"), QStringLiteral("AUTO DELETED SOURCE FILE"), 0), 1);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("PROCESS SETTINGS"), QStringLiteral("Hide encrypted file"), 7), 7);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("PROCESS SETTINGS"), QStringLiteral("Missing"), -3), -3);
    EXPECT_EQ(ini.ReadString(QStringLiteral("RESULT FOLDERS"), QStringLiteral("Encrypted folder"), QString()),
              QStringLiteral("/home/u/Documents/Vantry/Enc files/"));
    // The surrounding quotes are stripped, but the spaces inside them stay.
    EXPECT_EQ(ini.ReadString(QStringLiteral("RESULT FOLDERS"), QStringLiteral("Quoted"), QString()),
              QStringLiteral("  padded  "));
    EXPECT_EQ(ini.ReadString(QStringLiteral("NO SECTION"), QStringLiteral("Quoted"), QStringLiteral("d")),
              QStringLiteral("d"));
    // Sections come back in file order, spelled as the file spells them.
    EXPECT_EQ(ini.Sections(), QStringList({QStringLiteral("PROCESS SETTINGS"), QStringLiteral("RESULT FOLDERS")}));
}

TEST_F(Ini, MissingFileReadsAsDefaults)
{
    const IniFile ini(dir.filePath(QStringLiteral("none.ini")));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("A"), QStringLiteral("B"), 5), 5);
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("A"), QStringLiteral("B"), true));
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("x")), QStringLiteral("x"));
}

TEST_F(Ini, IntegersAreReadAsWindowsProgramsRead)
{
    // A leading dollar sign or 0x marks hex, so $1F is 31 and 0x10 is 16. A fraction, empty text,
    // trailing letters, a value beyond 32 bits or a doubled sign all give the default 99.
    const std::pair<const char*, int> cases[] = {
        {"12", 12}, {" -4 ", -4}, {"+8", 8}, {"$1F", 31}, {"0x10", 16}, {"1.5", 99}, {"", 99}, {"12abc", 99},
        {"99999999999", 99}, {"--1", 99},
    };
    for (const auto& [text, expected] : cases) {
        // Save is never called, so the file never exists and each case reads back only the value
        // just written.
        IniFile ini(dir.filePath(QStringLiteral("n.ini")));
        ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QString::fromLatin1(text));
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("K"), 99), expected) << text;
    }
}

TEST_F(Ini, WritingOneKeyKeepsEveryOtherLineAndItsOrder)
{
    const QString path = Write(kWindowsFile);
    IniFile ini(path);
    ini.WriteString(QStringLiteral("process settings"), QStringLiteral("Process mode"), QStringLiteral("3"));
    ini.WriteString(QStringLiteral("PROCESS SETTINGS"), QStringLiteral("New key"), QStringLiteral("v"));
    ini.WriteString(QStringLiteral("PUBLIC MAIL"), QStringLiteral("Outlook address"), QStringLiteral("a@b.c"));
    ini.Save();
    QByteArray expected = kWindowsFile;
    // The key written under the lower-case section spelling is replaced in place. The new key
    // lands after the section's last key and before the blank line, and the new section is
    // appended with CRLF ends.
    expected.replace("Process mode=2", "Process mode=3");
    expected.replace("Hide encrypted file=abc\r\n", "Hide encrypted file=abc\r\nNew key=v\r\n");
    expected += "[PUBLIC MAIL]\r\nOutlook address=a@b.c\r\n";
    EXPECT_EQ(Read(path), expected);
    // Reading a fresh IniFile proves the appended section parses back from disk.
    EXPECT_EQ(IniFile(path).ReadString(QStringLiteral("PUBLIC MAIL"), QStringLiteral("Outlook address"), QString()),
              QStringLiteral("a@b.c"));
}

TEST_F(Ini, NewFileGetsSectionsAndKeysInTheOrderWritten)
{
    const QString path = dir.filePath(QStringLiteral("fresh.ini"));
    IniFile ini(path);
    ini.WriteInteger(QStringLiteral("B SECTION"), QStringLiteral(" Spaced key"), 1);
    ini.WriteString(QStringLiteral("A SECTION"), QStringLiteral("K"), QString::fromUtf8("Ünïcode"));
    ini.WriteBool(QStringLiteral("B SECTION"), QStringLiteral("Flag"), false);
    ini.Save();
    // A new file gets CRLF ends, keeps the key's leading space, writes false as 0, and stores text
    // as UTF-8.
    EXPECT_EQ(Read(path), QByteArray("[B SECTION]\r\n Spaced key=1\r\nFlag=0\r\n[A SECTION]\r\nK=") +
                              QString::fromUtf8("Ünïcode").toUtf8() + "\r\n");
}

TEST_F(Ini, KeepsUnixLineEndsOfAnExistingFile)
{
    const QString path = Write("[S]\nA=1\n");
    IniFile ini(path);
    ini.WriteString(QStringLiteral("S"), QStringLiteral("B"), QStringLiteral("2"));
    ini.Save();
    // An existing file with LF ends keeps them for lines added to it.
    EXPECT_EQ(Read(path), QByteArray("[S]\nA=1\nB=2\n"));
}

TEST_F(Ini, SaveIntoAMissingFolderFailsNamingThePathAndWritesNothing)
{
    IniFile ini(dir.filePath(QStringLiteral("absent/x.ini")));
    ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v"));
    try {
        ini.Save();
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("absent/x.ini"), std::string::npos);
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("absent/x.ini"))));
}
