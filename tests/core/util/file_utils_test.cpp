/*
 * Tests the file helpers: a checksum over words taken from the middle of a file, size texts and
 * 64-bit sizes, type names from the MIME database, a combined facts read, folder-chain creation
 * and wiping. The helpers write test files filled by CountingBytes and compute the expected
 * checksum independently with WordSum, while DatabaseTypeName supplies the expected type names.
 * The fixture resets the default locale before each test, because several tests change it and that
 * setting is process-wide.
 */
#include "core/util/file_utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vantry::core;

namespace {

QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

QByteArray CountingBytes(int size)
{
    QByteArray bytes(size, '\0');
    // Byte i is (i*7+3) mod 256, for example 3, 10 and 17 for i=0..2 and 6 for i=37, so words
    // taken from a wrong offset give a different sum.
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    return bytes;
}

std::uint32_t WordSum(const QByteArray& bytes, int offset, int words)
{
    std::uint32_t sum = 0;
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.constData()) + offset;
    // Each word is read as little-endian 32 bits, so bytes 3, 10, 17, 24 give 0x18110A03. The sum
    // wraps modulo 2^32, and the caller must keep offset+4*words inside the array.
    for (int i = 0; i < words; ++i, p += 4)
        sum += std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16)
            | (std::uint32_t(p[3]) << 24);
    return sum;
}

// The database's own answer for a file name, which FileTypeName must give.
QString DatabaseTypeName(const QString& fileName)
{
    const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(fileName);
    return types.isEmpty() ? QString() : types.first().comment();
}

class FileUtils : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(FileUtils, CheckSumSumsUpToFiveHundredWordsFromTheMiddle)
{
    struct Case {
        int size;
        int offset;
        int words;
    };
    // Each case gives the file size, the expected start offset and the word count. Files of 12 and
    // 15 bytes both sum one word from offset 4, and 4000 bytes sum 499 words from 2000. A
    // 40000-byte file stops at 500 words from 20000, and 11 bytes sum no word.
    for (const Case c : { Case { 11, 0, 0 }, Case { 12, 4, 1 }, Case { 15, 4, 1 }, Case { 40000, 20000, 500 },
             Case { 4000, 2000, 499 } }) {
        const QByteArray bytes = CountingBytes(c.size);
        const QString path = WriteFile(dir, QStringLiteral("f%1").arg(c.size), bytes);
        EXPECT_EQ(FileCheckSum(path), WordSum(bytes, c.offset, c.words)) << c.size;
    }
    EXPECT_EQ(FileCheckSum(WriteFile(dir, QStringLiteral("eleven"), CountingBytes(11))), 0u);
}

TEST_F(FileUtils, CheckSumOfAMissingFileIsAnErrorNamingIt)
{
    try {
        FileCheckSum(dir.filePath(QStringLiteral("missing.bin")));
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("missing.bin"), std::string::npos);
    }
}

TEST_F(FileUtils, SizeTextsCutToOneDecimalAndClimbUnits)
{
    // Values are cut, not rounded, to one decimal, so 838860 bytes are 819.18 KByte and show as
    // 819.1. The unit climbs once the value reaches 0.8 of the next one: 819 bytes stay bytes,
    // while 820 become 0.8 KByte. GByte is the largest unit, so 5 TiB shows as 5120 GByte.
    const std::pair<std::int64_t, const char*> cases[] = {
        { 716, "716 Byte" },
        { 819, "819 Byte" },
        { 820, "0.8 KByte" },
        { 1024, "1 KByte" },
        { 1536, "1.5 KByte" },
        { 1048576, "1 MByte" },
        { -1, "-1 Byte" },
        { 0, "0 Byte" },
        { 1073741824, "1 GByte" },
        { 5LL << 40, "5120 GByte" },
        { 838860, "819.1 KByte" },
        { 839680, "0.8 MByte" },
    };
    for (const auto& [size, text] : cases)
        EXPECT_EQ(SizeToText(size).toStdString(), text) << size;
}

TEST_F(FileUtils, SizeTextUsesTheLocaleDecimalSeparator)
{
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(SizeToText(1536), QStringLiteral("1,5 KByte"));
    // 1234567890 bytes are 1.1498 GByte, cut to 1,1 with the German comma.
    EXPECT_EQ(SizeToText(1234567890), QStringLiteral("1,1 GByte"));
}

TEST_F(FileUtils, SizeTextsWriteTheirNumbersAsTheLocaleDoes)
{
    const struct {
        std::int64_t size;
        double value;
        const char* unit;
    } sizes[] = { { 820, 0.8, " KByte" }, { 1536, 1.5, " KByte" }, { 1048576, 1, " MByte" },
        { 838860, 819.1, " KByte" }, { 1234567890, 1.1, " GByte" }, { 5LL << 40, 5120, " GByte" } };
    // The expected text is each locale's own rendering of the number without group separators, so
    // 5120 and 819.1 must use that locale's digits and decimal sign.
    for (const QLocale& locale : { QLocale::c(), QLocale(QLocale::German), QLocale(QLocale::French),
             QLocale(QLocale::Arabic, QLocale::Egypt), QLocale(QLocale::Bengali, QLocale::Bangladesh) }) {
        QLocale::setDefault(locale);
        QLocale reference = locale;
        reference.setNumberOptions(QLocale::OmitGroupSeparator);
        for (const auto& c : sizes)
            EXPECT_EQ(SizeToText(c.size), reference.toString(c.value, 'g', 15) + QLatin1String(c.unit))
                << locale.name().toStdString() << " " << c.size;
    }
}

TEST_F(FileUtils, SizesOfFilesFoldersPatternsAndNothing)
{
    const QString file = WriteFile(dir, QStringLiteral("a.txt"), QByteArray(1500, 'x'));
    EXPECT_EQ(FileSize64(file), 1500);
    // A folder counts as size 0 and a missing path as -1, while a wildcard name gives the size of
    // the matching file. 1500 bytes are 1.46 KByte, shown as 1.4.
    EXPECT_EQ(FileSize64(dir.path()), 0);
    EXPECT_EQ(FileSize64(dir.filePath(QStringLiteral("nothing"))), -1);
    EXPECT_EQ(FileSize64(dir.filePath(QStringLiteral("*.txt"))), 1500);
    EXPECT_EQ(FileSizeText(file), QStringLiteral("1.4 KByte"));
}

TEST_F(FileUtils, SizeOfAFileOfFourGibibytesIsWhole)
{
    const QString path = dir.filePath(QStringLiteral("sparse"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 4 GiB + 5 does not fit in 32 bits, and a size cut to 32 bits would read as 5.
    ASSERT_TRUE(file.resize((4LL << 30) + 5));
    file.close();
    EXPECT_EQ(FileSize64(path), (4LL << 30) + 5);
}

TEST_F(FileUtils, TypeNamesComeFromTheMimeDatabase)
{
    EXPECT_FALSE(FileTypeName(QStringLiteral("/x/report.pdf")).isEmpty());
    EXPECT_TRUE(FileTypeName(QStringLiteral("/x/data.qqqzz")).isEmpty());
    EXPECT_TRUE(FileTypeName(QStringLiteral("/x/README")).isEmpty());
}

TEST_F(FileUtils, TypeNamesAgreeWithTheDatabaseWhateverWasAskedBefore)
{
    // Each special name follows an ordinary one with the same part after the first
    // dot, whose type name must not be taken for it.
    const char* names[] = { "notes.txt", "CMakeLists.txt", "README.txt", "readme.TXT", "notes.txt~", "foo.am",
        "Makefile.am", "x.build", "meson.build", "other.gz", "archive.tar.gz", "x.tar.gz", "photo.jpg",
        "Photo.JPG", "prog.c", "prog.C", "zlib.1", "libz.so.1", ".hidden.txt", "a.b.c.pdf", "report.2024.pdf",
        "letter.pdf", "name." };
    // DatabaseTypeName is asked with the bare name while FileTypeName gets a full path, so the
    // folder part must not change the answer.
    for (const char* name : names)
        EXPECT_EQ(FileTypeName(QStringLiteral("/some/folder/") + QLatin1String(name)),
            DatabaseTypeName(QLatin1String(name)))
            << name;
    EXPECT_TRUE(FileTypeName(QString()).isEmpty());
    EXPECT_TRUE(FileTypeName(QStringLiteral("/x/name.")).isEmpty());
}

TEST_F(FileUtils, TypeNamesFollowTheLocale)
{
    const QString path = QStringLiteral("/x/letter.pdf");
    const QString english = FileTypeName(path);
    // The German answer must be the database's German comment, and after switching back the
    // earlier English text must return, so no answer may outlive a locale change.
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(FileTypeName(path), DatabaseTypeName(QStringLiteral("letter.pdf")));
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(FileTypeName(path), english);
}

TEST_F(FileUtils, FactsOfFilesFoldersPipesPatternsAndNothing)
{
    const QByteArray bytes = CountingBytes(4000);
    const QString file = WriteFile(dir, QStringLiteral("f.bin"), bytes);
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Only regular files get a checksum, and files of 10 or 0 bytes sum to 0. Folders and pipes
    // are dated but have no checksum. A wildcard path gets the matching file's size but no date or
    // checksum, and a missing path has size -1 and nothing else.
    const struct {
        QString path;
        std::int64_t size;
        bool dated;
        std::optional<std::uint32_t> checkSum;
    } cases[] = {
        { file, 4000, true, WordSum(bytes, 2000, 499) },
        { WriteFile(dir, QStringLiteral("tiny"), "0123456789"), 10, true, 0u },
        { WriteFile(dir, QStringLiteral("empty"), QByteArray()), 0, true, 0u },
        { dir.path(), 0, true, std::nullopt },
        { fifo, 0, true, std::nullopt }, // answered at once, with no writer
        { dir.filePath(QStringLiteral("*.bin")), 4000, false, std::nullopt },
        { dir.filePath(QStringLiteral("missing")), -1, false, std::nullopt },
    };
    for (const auto& c : cases) {
        const FileFacts facts = ReadFileFacts(c.path);
        EXPECT_EQ(facts.size, c.size) << c.path.toStdString();
        EXPECT_EQ(facts.size, FileSize64(c.path)) << c.path.toStdString();
        EXPECT_EQ(facts.checkSum, c.checkSum) << c.path.toStdString();
        if (c.dated)
            EXPECT_EQ(facts.modifiedMs, QFileInfo(c.path).lastModified().toMSecsSinceEpoch())
                << c.path.toStdString();
        else
            EXPECT_FALSE(facts.modifiedMs.has_value()) << c.path.toStdString();
    }
}

TEST_F(FileUtils, ForceFoldersCreatesTheChainOnceAndRefusesEmptyAndFiles)
{
    // The trailing slash must not stop creation, and a second call on a chain that already exists
    // still succeeds.
    const QString chain = dir.filePath(QStringLiteral("one/two/"));
    EXPECT_TRUE(ForceFolders(chain));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("one/two"))).isDir());
    EXPECT_TRUE(ForceFolders(chain));
    EXPECT_TRUE(ForceFolders(dir.filePath(QStringLiteral("three/four"))));
    // An empty path and the root both fail, as does a chain running through a plain file.
    EXPECT_FALSE(ForceFolders(QString()));
    EXPECT_FALSE(ForceFolders(QStringLiteral("/")));
    WriteFile(dir, QStringLiteral("plain"), "x");
    EXPECT_FALSE(ForceFolders(dir.filePath(QStringLiteral("plain/sub"))));
}

TEST_F(FileUtils, WipeOverwritesThenDeletes)
{
    // The sizes cover empty, one byte, both sides of 4096, and a multi-megabyte file with an odd
    // tail.
    for (const int size : { 0, 1, 4096, 4097, 3 * 1024 * 1024 + 11 }) {
        const QString path = WriteFile(dir, QStringLiteral("w%1").arg(size), QByteArray(size, 'A'));
        WipeFile(path);
        EXPECT_FALSE(QFile::exists(path)) << size;
    }
}

TEST_F(FileUtils, WipeOfAMissingOrLockedFileIsAnErrorAndChangesNothing)
{
    EXPECT_THROW(WipeFile(dir.filePath(QStringLiteral("missing"))), std::runtime_error);

    const QString path = WriteFile(dir, QStringLiteral("locked"), "secret");
    QFile holder(path);
    ASSERT_TRUE(holder.open(QIODevice::ReadOnly));
    // An exclusive flock held through another descriptor must make the wipe throw before it
    // overwrites, which the unchanged read-back confirms.
    ASSERT_EQ(::flock(holder.handle(), LOCK_EX), 0);
    EXPECT_THROW(WipeFile(path), std::runtime_error);
    QFile check(path);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("secret"));
}

TEST_F(FileUtils, WipeLeavesNoOriginalBytesWhenTheDeleteFails)
{
    // A read-only folder makes the delete fail, so the overwritten file stays.
    const QString folder = dir.filePath(QStringLiteral("ro"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString path = folder + QStringLiteral("/kept");
    const QByteArray original(10000, 'S');
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(original);
    }
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // The root user, or a file system that ignores the mode, could still delete here, so the mode
    // is restored and the test skipped.
    if (QFileInfo(folder).isWritable() || ::geteuid() == 0) {
        QFile::setPermissions(
            folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        GTEST_SKIP() << "the owner can always delete here";
    }
    WipeFile(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray after = file.readAll();
    // The file could not be deleted, yet it keeps its length with different bytes, so the
    // overwrite came before the failed delete.
    EXPECT_EQ(after.size(), original.size());
    EXPECT_NE(after, original);
    // Write permission is restored so QTemporaryDir can remove the folder afterwards.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
