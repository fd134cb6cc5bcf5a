/*
 * Reads a regular file through a 1 MiB buffer for the cipher. The constructor opens the file,
 * refuses anything but a regular file, records its size and allocates the buffer. Read copies from
 * the buffer and calls Refill whenever the buffer runs dry. Refill checks for cancellation before
 * each system read. Read reports a percentage of the recorded size, but only when that percentage
 * changes. The descriptor is closed by the destructor, or before the throw when the constructor
 * fails.
 */
#include "file_input_stream.h"

#include "core/engine/xor_transform.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace vantry::core {

namespace {

// Large enough that reading costs few system calls, small enough that memory does
// not grow with the file.
constexpr std::size_t kBufferSize = 1 << 20;

[[noreturn]] void Fail(const char* verb, const QString& path, const QString& reason)
{
    throw std::runtime_error(
        QStringLiteral("Cannot %1 \"%2\": %3").arg(QLatin1String(verb), path, reason).toStdString());
}

QString ErrnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

FileInputStream::FileInputStream(const QString& path, ProgressSink progress, CancelCheck cancelled)
    : path_(path)
    , progress_(std::move(progress))
    , cancelled_(std::move(cancelled))
{
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        Fail("open", path, ErrnoText(errno));
    struct stat st { };
    if (::fstat(fd_, &st) != 0) {
        // errno is saved first because close may overwrite it.
        const int error = errno;
        ::close(fd_);
        Fail("open", path, ErrnoText(error));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd_);
        Fail("open", path,
            S_ISDIR(st.st_mode) ? QStringLiteral("it is a folder") : QStringLiteral("not a file"));
    }
    // The size is fixed at open. A file that grows while it is read is still read to its end, and
    // clamping delivered_ keeps progress at or below the full size.
    size_ = static_cast<std::uint64_t>(st.st_size);
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    // Not filled: a small file touches few of its pages.
    buffer_.reset(new std::uint8_t[kBufferSize]);
}

FileInputStream::~FileInputStream()
{
    ::close(fd_);
}

void FileInputStream::Refill()
{
    if (cancelled_ && cancelled_())
        throw TransformCancelled();
    begin_ = 0;
    end_ = 0;
    while (true) {
        const ssize_t n = ::read(fd_, buffer_.get(), kBufferSize);
        // A read interrupted by a signal is retried rather than reported as an error.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            Fail("read", path_, ErrnoText(errno));
        // Zero bytes means end of file. end_ stays 0, so the next pass through Read's loop stops.
        if (n == 0)
            atEnd_ = true;
        end_ = static_cast<std::size_t>(n);
        return;
    }
}

std::size_t FileInputStream::Read(void* buffer, std::size_t count)
{
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    // Copies until count bytes are done or the file ends, so a short result means end of file.
    // Example: with 3 bytes left, a request for 8 returns 3, and the next call returns 0.
    while (done < count) {
        if (begin_ == end_) {
            if (atEnd_)
                break;
            Refill();
            continue;
        }
        const std::size_t n = std::min(count - done, end_ - begin_);
        std::memcpy(out + done, buffer_.get() + begin_, n);
        begin_ += n;
        done += n;
    }
    delivered_ += done;
    // An empty file never reports progress.
    if (progress_ && size_ > 0) {
        const int percent = ProgressPercent(std::min(delivered_, size_), size_);
        if (percent != lastPercent_) {
            lastPercent_ = percent;
            progress_(percent);
        }
    }
    return done;
}

void FileInputStream::Write(const void*, std::size_t)
{
    throw std::logic_error("FileInputStream is read-only");
}

} // namespace vantry::core
