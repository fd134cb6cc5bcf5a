/*
 * Tests CreateArchive, which writes every regular file below a folder into a ZIP archive, and
 * ArchivePath, which turns a file choice into the archive's path. ReadArchive reads an archive
 * back with libzip, entry by entry. The fixture writes files with fixed modification times and
 * lists folders including hidden entries. This lets the tests check entry order, bytes, times,
 * repeatable output and progress, and that a failure leaves an earlier archive in place with no
 * temporary file.
 */
#include "core/packages/package_archive.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "support/small_file_system.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace vantry::core;

namespace {

// One entry as libzip reports it: name, uncompressed bytes, compression method and modification
// time.
struct Entry {
    std::string name;
    QByteArray bytes;
    zip_uint16_t method = 0;
    std::time_t modified = 0;
};

// Reads an archive back entry by entry, in the order it holds them.
std::vector<Entry> ReadArchive(const QString& path)
{
    int error = 0;
    // ZIP_CHECKCONS makes libzip check the archive's records while opening, so a malformed archive
    // fails here. A throw stops the test rather than letting it read from a null archive.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (archive == nullptr)
        throw std::runtime_error("cannot open the archive, libzip error " + std::to_string(error));
    std::vector<Entry> entries;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        zip_stat_init(&st);
        // A failed stat is recorded, and the loop goes on to the next entry.
        EXPECT_EQ(zip_stat_index(archive, index, 0, &st), 0);
        // The buffer is sized to the uncompressed size for zip_fread to fill.
        Entry entry { st.name, QByteArray(static_cast<qsizetype>(st.size), '\0'), st.comp_method, st.mtime };
        zip_file_t* file = zip_fopen_index(archive, index, 0);
        EXPECT_NE(file, nullptr);
        if (file != nullptr) {
            // A short read would leave zero bytes at the end, so the count must match the size.
            EXPECT_EQ(zip_fread(file, entry.bytes.data(), st.size), static_cast<zip_int64_t>(st.size));
            zip_fclose(file);
        }
        entries.push_back(entry);
    }
    // zip_discard closes the archive without writing anything back.
    zip_discard(archive);
    return entries;
}

std::vector<std::string> Names(const std::vector<Entry>& entries)
{
    std::vector<std::string> names;
    for (const Entry& entry : entries)
        names.push_back(entry.name);
    return names;
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    // A missing file reads as empty, so a comparison against expected bytes fails instead of
    // throwing.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

class PackageArchive : public ::testing::Test {
protected:
    QString Path(const QString& relative) const { return dir.filePath(relative); }

    // Writes a file with an even modification time, as ZIP entries keep 2 seconds.
    void WriteFile(const QString& path, const QByteArray& bytes, std::time_t modified = 1'600'000'000)
    {
        // Makes the parent folder first, so callers can write nested paths directly.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
        file.close();
        // Access and modification time both get the given second, with no nanoseconds.
        const timespec times[2] = { { modified, 0 }, { modified, 0 } };
        // Flags 0 follow a symlink at the path rather than stamping the link itself.
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    }

    // Files named so that the order a folder lists them in is unlikely to be sorted.
    void FillFolder(const QString& folder, bool reversed = false)
    {
        std::vector<std::pair<QString, QByteArray>> files;
        // File i goes to folder n(i mod 3) as f(11 - i): i = 0 gives n0/f11.txt and i = 1 gives
        // n1/f10.txt. The files are thus created in an order unlike their sorted order.
        for (int i = 0; i < 12; ++i)
            files.push_back(
                { QStringLiteral("n%1/f%2.txt").arg(i % 3).arg(11 - i), QByteArray::number(i * 7919) });
        // 16 bytes repeated 40000 times make 640000 bytes that compress well.
        files.push_back({ QStringLiteral("big.bin"), QByteArray("0123456789abcdef").repeated(40000) });
        // A non-ASCII name, a dot file and a capital letter test byte order and hidden files.
        files.push_back({ QStringLiteral("\u00fc.txt"), "umlaut" });
        files.push_back({ QStringLiteral(".hidden"), "hidden" });
        files.push_back({ QStringLiteral("A.txt"), "capital" });
        // The reversed folder holds the same files, created in the opposite order.
        if (reversed)
            std::reverse(files.begin(), files.end());
        for (const auto& [name, bytes] : files)
            WriteFile(folder + QLatin1Char('/') + name, bytes);
    }

    QStringList FolderEntries(const QString& folder) const
    {
        // Hidden and system entries are listed too, so a leftover temporary file or pipe would
        // show.
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir;
};

TEST_F(PackageArchive, HoldsEveryFileBelowTheFolderInByteOrderWithItsBytesAndTime)
{
    const QString folder = Path(QStringLiteral("src"));
    FillFolder(folder);
    // Empty folders, symlinks and a pipe are all left out of the archive; only regular files
    // count.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/empty/deeper")));
    WriteFile(Path(QStringLiteral("outside/secret.txt")), "outside");
    // The links point outside the folder; had they been followed, outside/secret.txt would appear
    // in the archive.
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("outside")), folder + QStringLiteral("/to-folder")));
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("outside/secret.txt")), folder + QStringLiteral("/to-file")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + QStringLiteral("/pipe")).constData(), 0600), 0);
    // One file gets its own time, to show times are taken per file.
    WriteFile(folder + QStringLiteral("/n1/late.txt"), "later", 1'700'000'002);

    const QString archive = Path(QStringLiteral("out/archive.zip"));
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("out"))));
    CreateArchive(folder, archive);

    const std::vector<Entry> entries = ReadArchive(archive);
    // Byte order, not natural order: '.' (0x2E) before 'A' (0x41) before lowercase, "f11" before
    // "f2", and the two UTF-8 bytes of the ü name after every ASCII name.
    const std::vector<std::string> expected { ".hidden", "A.txt", "big.bin", "n0/f11.txt", "n0/f2.txt",
        "n0/f5.txt", "n0/f8.txt", "n1/f1.txt", "n1/f10.txt", "n1/f4.txt", "n1/f7.txt", "n1/late.txt",
        "n2/f0.txt", "n2/f3.txt", "n2/f6.txt", "n2/f9.txt", "\xc3\xbc.txt" };
    EXPECT_EQ(Names(entries), expected);
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.name);
        // Each entry holds exactly the bytes of the file of the same name.
        EXPECT_EQ(entry.bytes, ReadFile(folder + QLatin1Char('/') + QString::fromStdString(entry.name)));
        EXPECT_EQ(entry.method, ZIP_CM_DEFLATE);
        EXPECT_EQ(entry.modified, entry.name == "n1/late.txt" ? 1'700'000'002 : 1'600'000'000);
    }
    // 64000 bytes is a tenth of big.bin alone.
    EXPECT_LT(QFileInfo(archive).size(), 640'000 / 10) << "the large file is compressed";
    // The output folder holds the archive and no temporary file.
    EXPECT_EQ(FolderEntries(Path(QStringLiteral("out"))), QStringList { QStringLiteral("archive.zip") });
}

TEST_F(PackageArchive, TheSameFilesGiveTheSameBytes)
{
    FillFolder(Path(QStringLiteral("one")));
    // The same names, bytes and times, but created in reverse order.
    FillFolder(Path(QStringLiteral("two")), true);
    CreateArchive(Path(QStringLiteral("one")), Path(QStringLiteral("first.zip")));
    CreateArchive(Path(QStringLiteral("one")), Path(QStringLiteral("again.zip")));
    CreateArchive(Path(QStringLiteral("two")), Path(QStringLiteral("copy.zip")));

    const QByteArray first = ReadFile(Path(QStringLiteral("first.zip")));
    ASSERT_FALSE(first.isEmpty());
    // Rebuilding the same folder and building its reversed twin must both give byte-identical
    // archives. So the output depends neither on when it was made nor on the order the folder
    // lists its files in.
    EXPECT_EQ(ReadFile(Path(QStringLiteral("again.zip"))), first);
    EXPECT_EQ(ReadFile(Path(QStringLiteral("copy.zip"))), first);
}

TEST_F(PackageArchive, AnArchiveBelowTheFolderLeavesItselfAndItsTemporaryFilesOut)
{
    const QString folder = Path(QStringLiteral("src"));
    WriteFile(folder + QStringLiteral("/a.txt"), "a");
    WriteFile(folder + QStringLiteral("/sub/archive.zip"), "an earlier archive");
    WriteFile(folder + QStringLiteral("/sub/.archive.zip.part-1f"), "left by a crash");
    WriteFile(folder + QStringLiteral("/archive.zip"), "same name, other folder");

    // Built twice, so the second run sees the first run's archive in its own folder.
    CreateArchive(folder, folder + QStringLiteral("/sub/archive.zip"));
    CreateArchive(folder, folder + QStringLiteral("/sub/archive.zip"));

    // The archive itself and the ".part" file beside it are left out. archive.zip at the top, a
    // different path, is kept.
    const std::vector<std::string> expected { "a.txt", "archive.zip" };
    EXPECT_EQ(Names(ReadArchive(folder + QStringLiteral("/sub/archive.zip"))), expected);
}

TEST_F(PackageArchive, ProgressRisesToTheWholeAndNeverFalls)
{
    const QString folder = Path(QStringLiteral("src"));
    FillFolder(folder);
    std::vector<int> told;
    // Records every percentage the callback reports.
    CreateArchive(
        folder, Path(QStringLiteral("progress.zip")), [&told](int percent) { told.push_back(percent); });
    ASSERT_FALSE(told.empty());
    // The values never fall; they start at zero or above and end at exactly 100.
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_GE(told.front(), 0);
    EXPECT_EQ(told.back(), 100);
}

TEST_F(PackageArchive, AnEmptyFolderGivesAValidEmptyArchive)
{
    const QString folder = Path(QStringLiteral("src"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/only/folders")));
    // A dangling link is left out rather than failing the run.
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("elsewhere")), folder + QStringLiteral("/dangling")));
    const QString archive = Path(QStringLiteral("empty.zip"));
    // An earlier file at the archive path is replaced.
    WriteFile(archive, "an earlier archive");

    CreateArchive(folder, archive);

    EXPECT_TRUE(ReadArchive(archive).empty());
    // No temporary file is left beside the archive.
    EXPECT_EQ(
        FolderEntries(dir.path()), (QStringList { QStringLiteral("empty.zip"), QStringLiteral("src") }));
}

// A failed archive leaves an earlier one as it was and no temporary file behind.
class ArchiveFailure : public PackageArchive {
protected:
    // Gives a source with one file and an earlier archive whose content each failure must leave
    // unchanged.
    void SetUp() override
    {
        WriteFile(Path(QStringLiteral("src/a.txt")), "a");
        WriteFile(Path(QStringLiteral("out/archive.zip")), "an earlier archive");
    }

    void ExpectFailure(
        const QString& folder, const QString& archive, const QString& named, const QString& reason)
    {
        // A runtime_error must name the path at fault and the system's reason for it.
        try {
            CreateArchive(folder, archive);
            // Without an error the test fails, but the checks below still run.
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            const QString message = QString::fromStdString(error.what());
            EXPECT_TRUE(message.contains(named)) << error.what();
            EXPECT_TRUE(message.contains(reason)) << error.what();
        }
        // Whatever happened, the earlier archive keeps its bytes and is the only entry in out.
        EXPECT_EQ(ReadFile(Path(QStringLiteral("out/archive.zip"))), QByteArray("an earlier archive"));
        EXPECT_EQ(FolderEntries(Path(QStringLiteral("out"))), QStringList { QStringLiteral("archive.zip") });
    }
};

TEST_F(ArchiveFailure, AMissingFolderIsNamed)
{
    const QString noSuch = QStringLiteral("No such file or directory");
    const QString missing = Path(QStringLiteral("missing"));
    // A missing source folder, then a missing target folder; both errors name the missing path.
    ExpectFailure(missing, Path(QStringLiteral("out/archive.zip")), missing, noSuch);
    ExpectFailure(Path(QStringLiteral("src")), missing + QStringLiteral("/archive.zip"), missing, noSuch);
    // The failure does not create the missing target folder.
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(ArchiveFailure, AnUnreadableFileOrFolderIsNamed)
{
    // The superuser reads files regardless of mode 0, so the failure would not happen.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop the superuser";
    const QString file = Path(QStringLiteral("src/locked.txt"));
    WriteFile(file, "locked");
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0), 0);
    ExpectFailure(Path(QStringLiteral("src")), Path(QStringLiteral("out/archive.zip")), file,
        QStringLiteral("Permission denied"));
    // Removed so the next part fails only on the locked folder.
    ASSERT_TRUE(QFile::remove(file));

    const QString folder = Path(QStringLiteral("src/locked"));
    WriteFile(folder + QStringLiteral("/b.txt"), "b");
    // Mode 0 on the folder stops it being listed. It is given back 0700 at the end so the
    // temporary directory can be removed.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0), 0);
    ExpectFailure(Path(QStringLiteral("src")), Path(QStringLiteral("out/archive.zip")), folder,
        QStringLiteral("Permission denied"));
    ::chmod(QFile::encodeName(folder).constData(), 0700);
}

// A really full device while the archive is written: a small memory file system
// mounted in a mount namespace of a child process. Needs the privilege to mount;
// skipped without it.
TEST_F(ArchiveFailure, AFullDeviceKeepsTheEarlierArchive)
{
    // 600 KiB of xorshift output, which compression cannot shrink much, so the archive must take
    // real space on the small file system.
    QByteArray noise(600 * 1024, '\0');
    std::uint32_t state = 2463534242u;
    for (char& byte : noise) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state);
    }
    WriteFile(Path(QStringLiteral("src/noise.bin")), noise);
    const QString mountPoint = Path(QStringLiteral("small"));
    ASSERT_TRUE(QDir().mkpath(mountPoint));
    const QString archive = mountPoint + QStringLiteral("/archive.zip");
    // The checks run in the child and come back as bits in one int. nullopt means the mount was
    // not possible.
    const std::optional<int> failed = vantry::test::OnSmallFileSystem(mountPoint, [&] {
        WriteFile(archive, "an earlier archive");
        // Starts as "no error"; any runtime_error replaces it with 0 or 2.
        int failures = 1;
        try {
            CreateArchive(Path(QStringLiteral("src")), archive);
        } catch (const std::runtime_error& error) {
            failures = QString::fromStdString(error.what()).contains(archive) ? 0 : 2;
        }
        // Adds 4 if the earlier archive changed and 8 if anything besides it is in the mount
        // point.
        failures += ReadFile(archive) == "an earlier archive" ? 0 : 4;
        failures += FolderEntries(mountPoint) == QStringList { QStringLiteral("archive.zip") } ? 0 : 8;
        return failures;
    });
    if (!failed)
        GTEST_SKIP() << "no privilege to mount a small file system";
    EXPECT_EQ(*failed, 0) << "failed checks (bits): no error 1, archive not named 2, earlier archive 4, "
                             "leftovers 8";
}

TEST(ArchivePath, FollowsTheChoice)
{
    using Outcome = ArchiveChoice::Outcome;
    struct Case {
        FileChoice choice;
        Outcome outcome;
        QString path;
    };
    // Not accepted, or no folder, cancels, and an empty name gives NoName. Otherwise folder and
    // name are joined with one slash. ".zip" is added unless it already appears in the folder or
    // name, compared case-sensitively, so "a.ZIP" becomes "a.ZIP.zip".
    const Case cases[] = {
        { { false, "/d", "a.zip" }, Outcome::Cancelled, {} },
        { { true, "", "a.zip" }, Outcome::Cancelled, {} },
        { { true, "/d", "" }, Outcome::NoName, {} },
        { { true, "/d", "a" }, Outcome::Path, "/d/a.zip" },
        { { true, "/d/", "a" }, Outcome::Path, "/d/a.zip" },
        { { true, "/d", "a.zip" }, Outcome::Path, "/d/a.zip" },
        { { true, "/d", "a.zip.old" }, Outcome::Path, "/d/a.zip.old" },
        { { true, "/d.zip", "a" }, Outcome::Path, "/d.zip/a" },
        { { true, "/d", "a.ZIP" }, Outcome::Path, "/d/a.ZIP.zip" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice.Folder.toStdString() + " | " + c.choice.FileName.toStdString());
        const ArchiveChoice result = ArchivePath(c.choice);
        EXPECT_EQ(result.Result, c.outcome);
        EXPECT_EQ(result.Path, c.path);
    }
}

} // namespace

// More entries than the classic end record can count: the archive needs its
// 64-bit records, and a reader nobody here wrote lists every entry.
TEST(PackageArchiveZip64, SeventyThousandFilesAreListedByUnzip)
{
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        GTEST_SKIP() << "unzip is not installed";
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("many"));
    // 70000 entries exceed 65535, the most the classic 16-bit end-of-central-directory count can
    // hold.
    constexpr int kFiles = 70000;
    for (int f = 0; f < kFiles; ++f) {
        // 1000 files per folder, d0 to d69.
        const QString sub = folder + QStringLiteral("/d%1").arg(f / 1000);
        if (f % 1000 == 0) {
            ASSERT_TRUE(QDir().mkpath(sub));
        }
        QFile file(sub + QStringLiteral("/f%1").arg(f));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // QFile closes the file when it goes out of scope at the end of each pass.
        file.write(QByteArray::number(f));
    }
    const QString archive = dir.filePath(QStringLiteral("many.zip"));
    CreateArchive(folder, archive);

    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), { QStringLiteral("-l"), archive });
    // Waits up to 120 seconds for unzip to list them all.
    ASSERT_TRUE(unzip.waitForFinished(120000));
    ASSERT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardError().toStdString();
    const QList<QByteArray> lines = unzip.readAllStandardOutput().trimmed().split('\n');
    // The summary line: total bytes, then the number of files.
    const QList<QByteArray> summary = lines.last().simplified().split(' ');
    ASSERT_GE(summary.size(), 2);
    EXPECT_EQ(summary.at(1).toInt(), kFiles);
    // libzip must also read back every entry.
    const std::vector<Entry> entries = ReadArchive(archive);
    ASSERT_EQ(entries.size(), std::size_t(kFiles));
    // Sorted by name bytes, the last entry is d9/f9999.
    EXPECT_EQ(entries.back().name, "d9/f9999");
    EXPECT_EQ(entries.back().bytes, QByteArray("9999"));
}
