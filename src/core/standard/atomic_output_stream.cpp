/*
 * Gathers cipher output in a 1 MiB buffer and passes it to an AtomicFileWriter in large writes.
 * Commit flushes the remainder and then lets the writer put the file in place. WritableTargetPath
 * finds the real path to write: it follows a symbolic link and refuses anything that exists and is
 * not a regular file. Read always throws, because the stream only writes.
 */
#include "atomic_output_stream.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <stdexcept>
#include <sys/stat.h>

namespace vantry::core {

namespace {
constexpr std::size_t kBufferSize = 1 << 20;
} // namespace

AtomicOutputStream::AtomicOutputStream(const QString& target, AtomicFileWriter::Durability durability)
    : writer_(target, durability)
    , buffer_(new std::uint8_t[kBufferSize]) // not filled: a small file touches few of its pages
{
}

AtomicOutputStream::~AtomicOutputStream() = default;

std::size_t AtomicOutputStream::Read(void*, std::size_t)
{
    throw std::logic_error("AtomicOutputStream is write-only");
}

void AtomicOutputStream::Write(const void* buffer, std::size_t count)
{
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    // Every accepted byte is counted, buffered or not, so after Commit BytesWritten equals the
    // file's length.
    written_ += count;
    // Example: 900 KiB held and 200 KiB arriving writes the held bytes first, then copies the 200
    // KiB into the emptied buffer. A write of 1 MiB or more goes straight to the writer after the
    // flush.
    if (used_ + count > kBufferSize) {
        Flush();
        if (count >= kBufferSize) {
            writer_.Write(in, count);
            return;
        }
    }
    std::memcpy(buffer_.get() + used_, in, count);
    used_ += count;
}

void AtomicOutputStream::Flush()
{
    if (used_ > 0)
        writer_.Write(buffer_.get(), used_);
    used_ = 0;
}

void AtomicOutputStream::Commit()
{
    Flush();
    writer_.Commit();
}

QString WritableTargetPath(const QString& target)
{
    struct stat st { };
    // A path that cannot be examined, such as one where nothing exists yet, is returned unchanged,
    // and the writer creates it.
    if (::lstat(QFile::encodeName(target).constData(), &st) != 0)
        return target;
    QString path = target;
    if (S_ISLNK(st.st_mode)) {
        const QString resolved = QFileInfo(target).canonicalFilePath();
        // A dangling link: the file is created where it points.
        path = resolved.isEmpty() ? QFileInfo(target).symLinkTarget() : resolved;
        // stat follows the link. When the destination does not exist, the link's destination is
        // returned so it can be created.
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            return path;
    }
    if (!S_ISREG(st.st_mode))
        throw std::runtime_error(QStringLiteral("Cannot write \"%1\": %2")
                                     .arg(target,
                                         S_ISDIR(st.st_mode) ? QStringLiteral("it is a folder")
                                                             : QStringLiteral("not a regular file"))
                                     .toStdString());
    return path;
}

} // namespace vantry::core
