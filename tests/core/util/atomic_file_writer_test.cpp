/*
 * Tests an atomic file writer and the flushing of its results to disk. Each writer is built on a
 * target path with a durability mode, takes bytes through Write, and replaces the target only when
 * Commit is called. Results written with deferred durability are collected in a DeferredFlush,
 * which flushes them in one call and returns each path it could not flush. FlushFileToDisk flushes
 * a single file and throws a message naming it.
 */
#include "core/util/atomic_file_writer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>

using namespace vantry::core;

namespace {

class AtomicWrites : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir.filePath(name); }
    // Hidden entries are listed too, sorted by name, so a leftover temporary sibling of the target
    // would show up next to it. An empty folder argument means the test's own folder.
    QStringList Entries(const QString& folder = {}) const
    {
        return QDir(folder.isEmpty() ? dir.path() : folder)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        // A file that cannot be opened reads as a marker text, so a missing target fails against
        // any expected content instead of passing as empty bytes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    void Write(const QString& path, const QByteArray& bytes, AtomicFileWriter::Durability durability,
        bool commit = true)
    {
        AtomicFileWriter writer(path, durability);
        writer.Write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        if (commit)
            writer.Commit();
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(AtomicWrites, AFileIsInPlaceWholeOrNotAtAllWhenItsFlushIsLeftForLater)
{
    for (const auto durability :
        { AtomicFileWriter::Durability::AtCommit, AtomicFileWriter::Durability::Deferred }) {
        Write(Path(QStringLiteral("t")), "earlier", AtomicFileWriter::Durability::AtCommit);
        // This writer is destroyed without Commit, so the committed "earlier" must survive and no
        // second entry may remain in the folder.
        Write(Path(QStringLiteral("t")), "abandoned", durability, false);
        EXPECT_EQ(Read(Path(QStringLiteral("t"))), QByteArray("earlier"));
        EXPECT_EQ(Entries(), QStringList { "t" });
        // Committing in either mode must replace the content and still leave the target as the
        // folder's only entry.
        Write(Path(QStringLiteral("t")), "complete", durability);
        EXPECT_EQ(Read(Path(QStringLiteral("t"))), QByteArray("complete"));
        EXPECT_EQ(Entries(), QStringList { "t" });
    }
}

TEST_F(AtomicWrites, DeferredResultsAreFlushedTogetherAndTheOnesNotThereAreNamed)
{
    QDir().mkpath(Path(QStringLiteral("sub")));
    DeferredFlush flush;
    flush.Watch(dir.path());
    EXPECT_TRUE(flush.IsEmpty());
    for (const char* name : { "a", "b", "sub/c" }) {
        Write(Path(QLatin1String(name)), name, AtomicFileWriter::Durability::Deferred);
        flush.Add(Path(QLatin1String(name)));
    }
    EXPECT_EQ(flush.Files().size(), 3);
    EXPECT_TRUE(flush.Flush().isEmpty());
    EXPECT_TRUE(flush.IsEmpty()) << "a flush forgets what it flushed";

    Write(Path(QStringLiteral("d")), "d", AtomicFileWriter::Durability::Deferred);
    flush.Add(Path(QStringLiteral("d")));
    flush.Add(Path(QStringLiteral("gone")));
    // The written "d" flushes fine, so only "gone", which was never written, comes back, with the
    // system text for a missing file as its reason.
    const QList<FlushFailure> failures = flush.Flush();
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].path, Path(QStringLiteral("gone")));
    EXPECT_EQ(failures[0].reason, QString::fromLocal8Bit(std::strerror(ENOENT)));
}

TEST_F(AtomicWrites, FlushingOneFileNamesItWhenItFails)
{
    Write(Path(QStringLiteral("a")), "a", AtomicFileWriter::Durability::Deferred);
    EXPECT_NO_THROW(FlushFileToDisk(Path(QStringLiteral("a"))));
    std::optional<QString> message;
    try {
        FlushFileToDisk(Path(QStringLiteral("missing")));
    } catch (const std::runtime_error& error) {
        message = QString::fromStdString(error.what());
    }
    ASSERT_TRUE(message.has_value());
    EXPECT_TRUE(message->contains(Path(QStringLiteral("missing")))) << message->toStdString();
}
