#include "package_archive.h"

#include "core/util/atomic_file.h"
#include "core/util/atomic_file_writer.h"

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vantry::core {

namespace {

constexpr zip_uint32_t kDeflateLevel = 1;

namespace fs = std::filesystem;

QString Text(const fs::path& path)
{
    return QFile::decodeName(path.c_str());
}

[[noreturn]] void Fail(const QString& archive, const QString& file, const QString& reason)
{
    throw std::runtime_error(
        QStringLiteral("The archive %1 was not written: %2: %3").arg(archive, file, reason).toStdString());
}

struct SourceFile {
    std::string name; // relative to the archived folder, "/" between levels
    fs::path path;
    std::time_t modified = 0;
};

// What to gather and what to leave out: the archive and its temporary files
// when they lie in the walked tree.
struct Walk {
    QString archive;
    fs::path targetFolder;
    std::string targetName;
    std::string tempPrefix;
    std::vector<SourceFile> files;
};

bool IsArchiveItself(const Walk& walk, const fs::path& folder, const std::string& name)
{
    return folder == walk.targetFolder && (name == walk.targetName || name.starts_with(walk.tempPrefix));
}

// Walks one folder at a time so that a failure names the folder that could not
// be read. Symbolic links are neither followed nor packed: one could lead out of
// the folder.
void Gather(Walk& walk, const fs::path& folder, const std::string& prefix)
{
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        const fs::path path = it->path();
        const fs::file_status status = it->symlink_status(ec);
        if (ec)
            Fail(walk.archive, Text(path), QString::fromStdString(ec.message()));
        const std::string name = path.filename().string();
        if (fs::is_directory(status)) {
            Gather(walk, path, prefix + name + '/');
        } else if (fs::is_regular_file(status) && !IsArchiveItself(walk, folder, name)) {
            // Sources are read only when the archive is closed, where a failure no
            // longer says which file it was; opening each one now names it.
            const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            struct stat st { };
            if (fd < 0 || ::fstat(fd, &st) != 0) {
                const int error = errno;
                if (fd >= 0)
                    ::close(fd);
                Fail(walk.archive, Text(path), QString::fromLocal8Bit(std::strerror(error)));
            }
            ::close(fd);
            walk.files.push_back({ prefix + name, path, st.st_mtime });
        }
    }
    if (ec)
        Fail(walk.archive, Text(folder), QString::fromStdString(ec.message()));
}

// The end record of an archive without entries; libzip removes such an archive
// instead of writing it.
QByteArray EmptyArchive()
{
    QByteArray bytes(22, '\0');
    std::memcpy(bytes.data(), "PK\x05\x06", 4);
    return bytes;
}

// Drops an unfinished archive and its temporary file.
class PendingArchive {
public:
    explicit PendingArchive(fs::path temp)
        : temp_(std::move(temp))
    {
    }
    ~PendingArchive()
    {
        if (archive_ != nullptr)
            zip_discard(archive_);
        if (!placed_) {
            std::error_code ignored;
            fs::remove(temp_, ignored);
        }
    }
    PendingArchive(const PendingArchive&) = delete;
    PendingArchive& operator=(const PendingArchive&) = delete;

    zip_t* archive_ = nullptr;
    bool placed_ = false;
    const fs::path temp_;
};

} // namespace

ArchiveChoice ArchivePath(const FileChoice& choice)
{
    if (!choice.Accepted || choice.Folder.isEmpty())
        return { ArchiveChoice::Outcome::Cancelled, {} };
    if (choice.FileName.isEmpty())
        return { ArchiveChoice::Outcome::NoName, {} };
    QString path = JoinFolderAndName(choice.Folder, choice.FileName);
    if (!path.contains(QStringLiteral(".zip")))
        path += QStringLiteral(".zip");
    return { ArchiveChoice::Outcome::Path, path };
}

void CreateArchive(const QString& folder, const QString& archivePath, const ArchiveProgress& progress)
{
    const fs::path target(QFile::encodeName(archivePath).toStdString());
    Walk walk;
    walk.archive = archivePath;
    walk.targetName = target.filename().string();
    if (walk.targetName.empty())
        Fail(archivePath, archivePath, QStringLiteral("no file name"));
    const fs::path targetParent = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code ec;
    walk.targetFolder = fs::canonical(targetParent, ec);
    if (ec)
        Fail(archivePath, Text(targetParent), QString::fromStdString(ec.message()));
    walk.tempPrefix = '.' + walk.targetName + ".part-";

    const fs::path root = fs::canonical(fs::path(QFile::encodeName(folder).toStdString()), ec);
    if (ec)
        Fail(archivePath, folder, QString::fromStdString(ec.message()));
    Gather(walk, root, {});
    std::sort(walk.files.begin(), walk.files.end(),
        [](const SourceFile& a, const SourceFile& b) { return a.name < b.name; });

    if (walk.files.empty()) {
        WriteFileAtomically(archivePath, EmptyArchive());
        return;
    }

    // libzip writes through a temporary file of its own too, but renames it over
    // the name it was given, replacing an earlier archive before it is known to
    // be on disk; a hidden name beside the target keeps that one until the end.
    const QString suffix = QString::number(QRandomGenerator::global()->generate64(), 16);
    PendingArchive pending(walk.targetFolder / (walk.tempPrefix + suffix.toStdString()));
    int error = 0;
    pending.archive_ = zip_open(pending.temp_.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
    if (pending.archive_ == nullptr) {
        zip_error_t reason;
        zip_error_init_with_code(&reason, error);
        const QString text = QString::fromLocal8Bit(zip_error_strerror(&reason));
        zip_error_fini(&reason);
        Fail(archivePath, Text(pending.temp_), text);
    }
    zip_t* const archive = pending.archive_;
    for (const SourceFile& file : walk.files) {
        zip_source_t* source = zip_source_file(archive, file.path.c_str(), 0, 0);
        if (source == nullptr)
            Fail(archivePath, Text(file.path), QString::fromLocal8Bit(zip_strerror(archive)));
        const zip_int64_t index = zip_file_add(archive, file.name.c_str(), source, ZIP_FL_ENC_GUESS);
        if (index < 0) {
            zip_source_free(source);
            Fail(archivePath, Text(file.path), QString::fromLocal8Bit(zip_strerror(archive)));
        }
        const auto entry = static_cast<zip_uint64_t>(index);
        // The folder holds encrypted files, which do not compress: the fastest
        // Deflate level packs them as small as any other, in far less time.
        if (zip_set_file_compression(archive, entry, ZIP_CM_DEFLATE, kDeflateLevel) != 0
            || zip_file_set_mtime(archive, entry, file.modified, 0) != 0)
            Fail(archivePath, Text(file.path), QString::fromLocal8Bit(zip_strerror(archive)));
    }
    // The files are read and packed while the archive closes: that is the long part.
    if (progress)
        zip_register_progress_callback_with_state(
            archive, 0.01,
            [](zip_t*, double done, void* sink) {
                (*static_cast<const ArchiveProgress*>(sink))(static_cast<int>(done * 100.0 + 0.5));
            },
            nullptr, const_cast<ArchiveProgress*>(&progress));
    if (zip_close(archive) != 0)
        Fail(archivePath, archivePath, QString::fromLocal8Bit(zip_strerror(archive)));
    pending.archive_ = nullptr;

    const QString temp = Text(pending.temp_);
    FlushFileToDisk(temp);
    if (std::rename(pending.temp_.c_str(), target.c_str()) != 0)
        Fail(archivePath, archivePath, QString::fromLocal8Bit(std::strerror(errno)));
    pending.placed_ = true;
    FlushFileToDisk(archivePath); // the folder now names the new archive
}

} // namespace vantry::core
