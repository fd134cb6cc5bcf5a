// The folder walks that fill the file list.
#include "vantry_data.h"

#include "core/util/file_utils.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <stdexcept>

namespace vantry::core {

namespace {

constexpr QDir::Filters AllEntries = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
constexpr qint64 YieldIntervalMs = 15;

QString WithSeparator(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString WithoutDoubledSeparators(QString path)
{
    path.replace(QLatin1String("//"), QLatin1String("/"));
    return path;
}

// Windows lists every name for "*.*", dotless names included.
QString NamePattern(const QString& pattern)
{
    return pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern;
}

// Runs one walk: refuses a second walk started from an event handled during the
// first, and clears the cancel request at the start.
class WalkScope {
public:
    WalkScope(int& depth, bool& cancel)
        : depth_(depth)
    {
        if (depth_ > 0)
            throw std::logic_error("A folder walk is already running.");
        cancel = false;
        ++depth_;
    }
    WalkScope(const WalkScope&) = delete;
    WalkScope& operator=(const WalkScope&) = delete;
    ~WalkScope() { --depth_; }

private:
    int& depth_;
};

} // namespace

struct TVantryData::Walk {
    QString fileNote;
    QString userId;
    FolderWalkResult result;
    QElapsedTimer sinceYield;

    // Lets the window handle its pending events now and then, so it stays usable
    // (and can cancel) during a long walk.
    void Yield()
    {
        if (sinceYield.elapsed() < YieldIntervalMs || !QCoreApplication::instance())
            return;
        QCoreApplication::processEvents();
        sinceYield.restart();
    }
};

void TVantryData::CancelFolderWalk()
{
    if (walkDepth_ > 0)
        cancelWalk_ = true;
}

void TVantryData::AddWalkEntry(const QString& path, bool onlyNonEmpty, Walk& walk)
{
    walk.result.lastPath = path;
    if (!onlyNonEmpty || FileSize64(path) > 0) {
        AddFileToDB({ path, walk.fileNote, walk.userId });
        ++walk.result.added;
        walk.result.paths << path;
    }
    walk.Yield();
}

void TVantryData::WalkAllFiles(const QString& folder, Walk& walk)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(AllEntries, QDir::Name);
    const QString folderText = WithSeparator(folder);
    for (const QFileInfo& entry : entries) {
        if (cancelWalk_)
            break;
        // Linked folders are not entered, so a link loop cannot trap the walk.
        if (entry.isDir() && !entry.isSymLink())
            WalkAllFiles(folderText + entry.fileName(), walk);
        if (cancelWalk_)
            break;
        AddWalkEntry(WithoutDoubledSeparators(folderText + entry.fileName()), true, walk);
    }
}

FolderWalkResult TVantryData::SetAllFilesToDB(
    const QString& folder, const QString& fileNote, const QString& userId)
{
    WalkScope scope(walkDepth_, cancelWalk_);
    Walk walk { fileNote, userId, {}, {} };
    walk.sinceYield.start();
    WalkAllFiles(folder, walk);
    walk.result.cancelled = cancelWalk_;
    return walk.result;
}

FolderWalkResult TVantryData::CreateFilteredFileList(
    const QString& pattern, const QString& folder, const QString& fileNote, const QString& userId)
{
    WalkScope scope(walkDepth_, cancelWalk_);
    Walk walk { fileNote, userId, {}, {} };
    walk.sinceYield.start();

    // The pattern is joined to the folder as it is; its last part is the name pattern.
    const QString joined = folder + pattern;
    const qsizetype cut = joined.lastIndexOf(QLatin1Char('/'));
    const QString listed = cut < 0 ? QString() : joined.left(cut + 1);
    const QString names = joined.mid(cut + 1);
    if (names.isEmpty() || listed.isEmpty())
        return walk.result;

    QDir dir(listed);
    dir.setNameFilters({ NamePattern(names) });
    const QFileInfoList entries = dir.entryInfoList(AllEntries, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (cancelWalk_)
            break;
        if (entry.isDir() && !entry.isSymLink())
            WalkAllFiles(listed + entry.fileName(), walk);
        if (cancelWalk_)
            break;
        AddWalkEntry(WithoutDoubledSeparators(listed + entry.fileName()), false, walk);
    }
    walk.result.cancelled = cancelWalk_;
    return walk.result;
}

} // namespace vantry::core
