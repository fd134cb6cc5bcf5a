#include "atomic_file_writer.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace vantry::core {

namespace {
QString ErrnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

mode_t DefaultFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}
} // namespace

AtomicFileWriter::AtomicFileWriter(const QString& target) : target_(target)
{
    const QFileInfo info(target);
    tempPath_ = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                                  QStringLiteral(".XXXXXX"));
    fd_ = ::mkstemp(tempPath_.data());
    if (fd_ < 0)
        Fail(ErrnoText());
    ::fchmod(fd_, DefaultFileMode());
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
            Fail(ErrnoText());
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
}

void AtomicFileWriter::Commit()
{
    if (::fsync(fd_) != 0)
        Fail(ErrnoText());
    if (::close(fd_) != 0) {
        fd_ = -1;
        ::unlink(tempPath_.constData());
        throw std::runtime_error(QStringLiteral("Cannot write \"%1\": %2").arg(target_, ErrnoText()).toStdString());
    }
    fd_ = -1;
    if (std::rename(tempPath_.constData(), QFile::encodeName(target_).constData()) != 0) {
        const QString reason = ErrnoText();
        ::unlink(tempPath_.constData());
        throw std::runtime_error(QStringLiteral("Cannot write \"%1\": %2").arg(target_, reason).toStdString());
    }
}

} // namespace vantry::core
