#include "atomic_file_writer.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vantry::core {

namespace {

// Writing to disk is started every step; once more than the window is on its way,
// the transform waits for the oldest step, which keeps it at the disk's pace.
constexpr std::uint64_t kWritebackStep = 8 << 20;
constexpr std::uint64_t kWritebackWindow = 64 << 20;

QString ErrnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A hidden name beside the target that nothing has yet: make(name) is tried with
// new names while it fails with EEXIST. Returns make's last result.
template <typename Make> int WithTemporaryName(QByteArray& path, const QString& target, Make make)
{
    const QFileInfo info(target);
    const QString stem = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.');
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = stem;
        for (int i = 0; i < 6; ++i)
            name += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))]);
        path = QFile::encodeName(name);
        const int result = make(path.constData());
        if (result >= 0 || errno != EEXIST)
            return result;
    }
    path.clear();
    errno = EEXIST;
    return -1;
}

// Created with 0666 so that the umask decides the mode, as for any new file;
// changing the umask to read it would race with other threads.
int CreateTemporary(QByteArray& path, const QString& target)
{
    return WithTemporaryName(path, target,
        [](const char* name) { return ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); });
}

// A file without a name in the target's folder: nothing is left of it whatever
// happens before it is named, and naming it is one step instead of a create and a
// rename. It is named through /proc, where a process may link its own open files.
int CreateUnnamed(const QString& target)
{
    static const bool procMounted = ::access("/proc/self/fd", X_OK) == 0;
    if (!procMounted) {
        errno = EOPNOTSUPP;
        return -1;
    }
    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
    return ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

QByteArray ProcPath(int fd)
{
    return QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(fd);
}

} // namespace

AtomicFileWriter::AtomicFileWriter(const QString& target, Durability durability)
    : target_(target)
    , durability_(durability)
{
    fd_ = CreateUnnamed(target);
    // File systems without unnamed files get a named temporary file.
    if (fd_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))
        fd_ = CreateTemporary(tempPath_, target);
    if (fd_ < 0)
        Fail(ErrnoText(errno));
}

AtomicFileWriter::~AtomicFileWriter()
{
    if (fd_ >= 0) {
        ::close(fd_);
        if (!tempPath_.isEmpty())
            ::unlink(tempPath_.constData());
    }
}

void AtomicFileWriter::Fail(const QString& reason)
{
    if (fd_ >= 0) {
        ::close(fd_);
        if (!tempPath_.isEmpty())
            ::unlink(tempPath_.constData());
        fd_ = -1;
    }
    throw std::runtime_error(QStringLiteral("Cannot write \"%1\": %2").arg(target_, reason).toStdString());
}

void AtomicFileWriter::Write(const void* data, std::size_t size)
{
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, p, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail(ErrnoText(errno));
        }
        p += n;
        size -= static_cast<std::size_t>(n);
        written_ += static_cast<std::uint64_t>(n);
    }
    if (handOver_ && written_ - handedOver_ >= kWritebackStep)
        HandOver();
}

void AtomicFileWriter::HandOver()
{
    if (!SyncRange(handedOver_, written_ - handedOver_, SYNC_FILE_RANGE_WRITE))
        return;
    handedOver_ = written_;
    while (handedOver_ - settled_ > kWritebackWindow) {
        if (!SyncRange(settled_, kWritebackStep,
                SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER))
            return;
        settled_ += kWritebackStep;
    }
}

// Where the file system cannot be asked to, the flush in Commit does all the
// work. A write error must fail here: once reported, the flush would not see it
// again.
bool AtomicFileWriter::SyncRange(std::uint64_t offset, std::uint64_t length, unsigned int flags)
{
    if (::sync_file_range(fd_, static_cast<off_t>(offset), static_cast<off_t>(length), flags) == 0)
        return true;
    if (errno == EIO || errno == ENOSPC || errno == EDQUOT)
        Fail(ErrnoText(errno));
    handOver_ = false;
    return false;
}

void AtomicFileWriter::Commit()
{
    if (durability_ == Durability::AtCommit && ::fsync(fd_) != 0)
        Fail(ErrnoText(errno));
    const QByteArray target = QFile::encodeName(target_);
    if (tempPath_.isEmpty()) {
        // A new target is the unnamed file given its name. An earlier target is
        // replaced in one step: the file gets a hidden name first, then the rename
        // below puts it over the target.
        const QByteArray own = ProcPath(fd_);
        if (::linkat(AT_FDCWD, own.constData(), AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW) == 0) {
            if (::close(fd_) != 0) {
                const int error = errno;
                fd_ = -1;
                ::unlink(target.constData());
                throw std::runtime_error(
                    QStringLiteral("Cannot write \"%1\": %2").arg(target_, ErrnoText(error)).toStdString());
            }
            fd_ = -1;
            return;
        }
        if (errno != EEXIST || WithTemporaryName(tempPath_, target_, [&own](const char* name) {
                return ::linkat(AT_FDCWD, own.constData(), AT_FDCWD, name, AT_SYMLINK_FOLLOW);
            }) != 0) {
            const int error = errno;
            tempPath_.clear(); // nothing of ours has that name
            Fail(ErrnoText(error));
        }
    }
    const int closed = ::close(fd_);
    const int closeError = errno;
    fd_ = -1;
    if (closed != 0) {
        ::unlink(tempPath_.constData());
        throw std::runtime_error(
            QStringLiteral("Cannot write \"%1\": %2").arg(target_, ErrnoText(closeError)).toStdString());
    }
    if (std::rename(tempPath_.constData(), target.constData()) != 0) {
        const QString reason = ErrnoText(errno);
        ::unlink(tempPath_.constData());
        throw std::runtime_error(
            QStringLiteral("Cannot write \"%1\": %2").arg(target_, reason).toStdString());
    }
}

namespace {

// Flushes what path names to disk; the reason when that fails.
QString Flush(const QString& path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return ErrnoText(errno);
    const int flushed = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    return flushed == 0 ? QString() : ErrnoText(error);
}

QString FolderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

} // namespace

void FlushFileToDisk(const QString& path)
{
    QString reason = Flush(path, 0);
    QString failed = path;
    if (reason.isEmpty()) {
        failed = FolderOf(path);
        reason = Flush(failed, O_DIRECTORY);
    }
    if (!reason.isEmpty())
        throw std::runtime_error(
            QStringLiteral("Cannot flush \"%1\" to disk: %2").arg(failed, reason).toStdString());
}

DeferredFlush::~DeferredFlush()
{
    for (const auto& [device, fd] : watchers_)
        ::close(fd);
}

int DeferredFlush::Watcher(const QString& folder, std::uint64_t& device)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st { };
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return -1;
    }
    device = static_cast<std::uint64_t>(st.st_dev);
    const auto known = watchers_.find(device);
    if (known != watchers_.end()) {
        ::close(fd);
        return known->second;
    }
    watchers_.emplace(device, fd);
    watchedFolders_.emplace(device, folder);
    return fd;
}

void DeferredFlush::Watch(const QString& folder)
{
    std::uint64_t device = 0;
    Watcher(folder, device);
}

QList<FlushFailure> DeferredFlush::Flush()
{
    QList<FlushFailure> failures;
    std::map<std::uint64_t, QStringList> byDevice;
    // Each file is looked up in its folder, opened once for all its files.
    QString folder;
    int folderFd = -1;
    for (const QString& file : std::as_const(files_)) {
        const qsizetype slash = file.lastIndexOf(QLatin1Char('/'));
        const QString fileFolder
            = slash < 0 ? QStringLiteral(".") : (slash == 0 ? QStringLiteral("/") : file.left(slash));
        if (fileFolder != folder || folderFd < 0) {
            if (folderFd >= 0)
                ::close(folderFd);
            folder = fileFolder;
            folderFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        }
        struct stat st { };
        const int found = folderFd >= 0
            ? ::fstatat(folderFd, QFile::encodeName(file.mid(slash + 1)).constData(), &st, 0)
            : ::stat(QFile::encodeName(file).constData(), &st);
        if (found != 0) {
            failures.append({ file, ErrnoText(errno) });
            continue;
        }
        byDevice[static_cast<std::uint64_t>(st.st_dev)].append(file);
    }
    if (folderFd >= 0)
        ::close(folderFd);
    files_.clear();

    for (const auto& [device, files] : byDevice) {
        int fd = -1;
        const auto known = watchers_.find(device);
        if (known != watchers_.end()) {
            fd = known->second;
        } else {
            std::uint64_t opened = 0;
            fd = Watcher(FolderOf(files.first()), opened);
            if (fd >= 0 && opened != device)
                fd = -1; // the folder is on another file system than the file
        }
        QString reason;
        if (fd >= 0 && ::syncfs(fd) == 0)
            continue;
        if (fd >= 0)
            reason = ErrnoText(errno);
        // One by one, to name the files that are not on disk.
        bool named = false;
        for (const QString& file : files) {
            try {
                FlushFileToDisk(file);
            } catch (const std::exception& error) {
                failures.append({ file, QString::fromStdString(error.what()) });
                named = true;
            }
        }
        if (!named && !reason.isEmpty())
            failures.append(
                { watchedFolders_.count(device) ? watchedFolders_[device] : FolderOf(files.first()),
                    QStringLiteral("Cannot flush the results to disk: %1").arg(reason) });
    }
    return failures;
}

} // namespace vantry::core
