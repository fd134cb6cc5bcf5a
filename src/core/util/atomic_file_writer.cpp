#include "atomic_file_writer.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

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

// Created with 0666 so that the umask decides the mode, as for any new file;
// changing the umask to read it would race with other threads.
int CreateTemporary(QByteArray& path, const QString& target)
{
    const QFileInfo info(target);
    const QString stem = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.');
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = stem;
        for (int i = 0; i < 6; ++i)
            name += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))]);
        path = QFile::encodeName(name);
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

AtomicFileWriter::AtomicFileWriter(const QString& target)
    : target_(target)
{
    fd_ = CreateTemporary(tempPath_, target);
    if (fd_ < 0)
        Fail(ErrnoText(errno));
}

AtomicFileWriter::~AtomicFileWriter()
{
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(tempPath_.constData());
    }
}

void AtomicFileWriter::Fail(const QString& reason)
{
    if (fd_ >= 0) {
        ::close(fd_);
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
    if (::fsync(fd_) != 0)
        Fail(ErrnoText(errno));
    const int closed = ::close(fd_);
    const int closeError = errno;
    fd_ = -1;
    if (closed != 0) {
        ::unlink(tempPath_.constData());
        throw std::runtime_error(
            QStringLiteral("Cannot write \"%1\": %2").arg(target_, ErrnoText(closeError)).toStdString());
    }
    if (std::rename(tempPath_.constData(), QFile::encodeName(target_).constData()) != 0) {
        const QString reason = ErrnoText(errno);
        ::unlink(tempPath_.constData());
        throw std::runtime_error(
            QStringLiteral("Cannot write \"%1\": %2").arg(target_, reason).toStdString());
    }
}

} // namespace vantry::core
