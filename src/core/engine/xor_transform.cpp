#include "xor_transform.h"

#include "core/util/atomic_file_writer.h"

#include "core/util/file_utils.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vantry::core {

namespace {

// Small enough for the file's bytes to stay in the processor's cache between
// reading, combining and writing.
constexpr std::size_t kBufferSize = 128 << 10;
// Short keys are repeated up to at least this many bytes so that the inner loop
// works on long runs.
constexpr std::size_t kPatternMinimum = 1 << 16;
// Key files up to this size are held in memory; longer ones are read along with
// the file, so memory stays the same whatever the sizes.
constexpr std::uint64_t kKeyInMemory = 4 << 20;

QString ErrnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A read-only file descriptor that closes itself.
class InputFile {
public:
    explicit InputFile(const QString& path)
        : path_(path)
    {
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0)
            throw std::runtime_error(
                QStringLiteral("Cannot open \"%1\": %2").arg(path, ErrnoText()).toStdString());
        struct stat st { };
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd_);
            throw std::runtime_error(
                QStringLiteral("Cannot read \"%1\": not a file").arg(path).toStdString());
        }
        size_ = static_cast<std::uint64_t>(st.st_size);
        // Read-ahead matters only for files of more than one stretch.
        if (size_ > kBufferSize)
            ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    ~InputFile() { ::close(fd_); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    std::uint64_t Size() const { return size_; }

    // Fills the buffer completely unless the file ends first.
    std::size_t Read(std::uint8_t* buffer, std::size_t size)
    {
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::read(fd_, buffer + done, size - done);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                throw std::runtime_error(
                    QStringLiteral("Cannot read \"%1\": %2").arg(path_, ErrnoText()).toStdString());
            }
            if (n == 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        return done;
    }

    // Exactly size bytes from offset; a file that got shorter meanwhile is an error.
    void ReadAt(std::uint8_t* buffer, std::size_t size, std::uint64_t offset)
    {
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::pread(fd_, buffer + done, size - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                throw std::runtime_error(
                    QStringLiteral("Cannot read \"%1\": %2")
                        .arg(path_, n < 0 ? ErrnoText() : QStringLiteral("it got shorter"))
                        .toStdString());
            done += static_cast<std::size_t>(n);
        }
    }

private:
    QString path_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

// Room for the bytes in hand, no larger than the file needs; left uninitialised,
// as every byte used is read first.
std::unique_ptr<std::uint8_t[]> WorkBuffer(std::uint64_t fileSize, std::size_t& size)
{
    size = static_cast<std::size_t>(std::clamp<std::uint64_t>(fileSize, 1, kBufferSize));
    return std::unique_ptr<std::uint8_t[]>(new std::uint8_t[size]);
}

void XorInto(std::uint8_t* data, const std::uint8_t* key, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        data[i] ^= key[i];
}

// A repeating key held in memory: byte k of the stream is key byte (k mod length).
class CyclicKey {
public:
    // A key shorter than the pattern minimum is repeated a whole number of times,
    // which keeps the cycle; never much further than the stream is long.
    CyclicKey(std::vector<std::uint8_t> key, std::uint64_t streamLength)
        : pattern_(std::move(key))
    {
        const std::size_t length = pattern_.size();
        const std::size_t wanted
            = static_cast<std::size_t>(std::min<std::uint64_t>(kPatternMinimum, streamLength));
        if (length < wanted) {
            const std::size_t repeats = (wanted + length - 1) / length;
            pattern_.resize(length * repeats);
            for (std::size_t r = 1; r < repeats; ++r)
                std::memcpy(pattern_.data() + r * length, pattern_.data(), length);
        }
    }

    void Apply(std::uint8_t* data, std::size_t size)
    {
        while (size > 0) {
            const std::size_t run = std::min(size, pattern_.size() - phase_);
            XorInto(data, pattern_.data() + phase_, run);
            data += run;
            size -= run;
            phase_ = (phase_ + run) % pattern_.size();
        }
    }

private:
    std::vector<std::uint8_t> pattern_;
    std::size_t phase_ = 0;
};

// A repeating key too long to hold, read from its file along with the stream.
class StreamedKey {
public:
    StreamedKey(InputFile& file, std::uint64_t length)
        : file_(file)
        , length_(length)
    {
        buffer_ = WorkBuffer(length, bufferSize_);
    }

    void Apply(std::uint8_t* data, std::size_t size)
    {
        while (size > 0) {
            const std::size_t run = static_cast<std::size_t>(std::min({ static_cast<std::uint64_t>(size),
                length_ - phase_, static_cast<std::uint64_t>(bufferSize_) }));
            file_.ReadAt(buffer_.get(), run, phase_);
            XorInto(data, buffer_.get(), run);
            data += run;
            size -= run;
            phase_ = (phase_ + run) % length_;
        }
    }

private:
    InputFile& file_;
    std::uint64_t length_;
    std::uint64_t phase_ = 0;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t bufferSize_ = 0;
};

// The first length bytes of a key file.
std::vector<std::uint8_t> LoadKey(InputFile& file, std::uint64_t length)
{
    std::vector<std::uint8_t> key(static_cast<std::size_t>(length));
    file.ReadAt(key.data(), key.size(), 0);
    return key;
}

void ThrowIfCancelled(const TransformControl& control)
{
    if (control.Cancelled())
        throw TransformCancelled();
}

AtomicFileWriter::Durability DurabilityOf(const TransformControl& control)
{
    return control.deferFlush ? AtomicFileWriter::Durability::Deferred
                              : AtomicFileWriter::Durability::AtCommit;
}

// Reads the source, combines every stretch with the key and writes it to the
// result; reports the bytes done so far after each stretch.
template <typename Key, typename Done>
std::uint64_t Combine(
    InputFile& input, Key& key, AtomicFileWriter& output, const TransformControl& control, Done&& done)
{
    std::size_t bufferSize = 0;
    const auto buffer = WorkBuffer(input.Size(), bufferSize);
    std::uint64_t total = 0;
    // The file is as long as it was when opened; a small file takes one read.
    while (total < input.Size()) {
        ThrowIfCancelled(control);
        const std::size_t n = input.Read(buffer.get(),
            static_cast<std::size_t>(std::min<std::uint64_t>(bufferSize, input.Size() - total)));
        if (n == 0)
            break;
        key.Apply(buffer.get(), n);
        output.Write(buffer.get(), n);
        total += n;
        done(total);
    }
    return total;
}

} // namespace

int ProgressPercent(std::uint64_t done, std::uint64_t total)
{
    if (total == 0)
        return 0;
    return static_cast<int>(std::nearbyint(100.0 * static_cast<double>(done) / static_cast<double>(total)));
}

WorkerResult PasswordTransform(const QString& source, const QString& target, const QString& password,
    PasswordDirection direction, const ProgressSink& progress, const TransformControl& control)
{
    if (password.isEmpty())
        return WorkerResult::Failure(
            QStringLiteral("No password for \"%1\": an empty password cannot protect a file.").arg(source));
    try {
        InputFile input(source);
        AtomicFileWriter output(target, DurabilityOf(control));
        const std::uint64_t size = input.Size();
        const std::size_t blockLength = static_cast<std::size_t>(password.size());
        std::vector<std::uint8_t> key(blockLength);
        for (std::size_t i = 0; i < blockLength; ++i)
            key[i] = static_cast<std::uint8_t>(password[static_cast<qsizetype>(i)].unicode() & 0xFF);
        CyclicKey cyclic(std::move(key), size);

        int shown = -1;
        const std::uint64_t done = Combine(input, cyclic, output, control, [&](std::uint64_t bytes) {
            // Encryption reports after whole password blocks only, decryption after
            // every byte; either way only a changed percentage is passed on.
            const std::uint64_t counted
                = direction == PasswordDirection::Encrypt ? bytes / blockLength * blockLength : bytes;
            if (!progress || counted == 0)
                return;
            const int percent = ProgressPercent(counted, size);
            if (percent != shown) {
                shown = percent;
                progress(percent);
            }
        });
        ThrowIfCancelled(control);
        output.Commit();
        return WorkerResult::Success(static_cast<std::int64_t>(done));
    } catch (const TransformCancelled&) {
        return WorkerResult::Cancelled(target);
    } catch (const std::exception& error) {
        return WorkerResult::Failure(QString::fromStdString(error.what()));
    }
}

WorkerResult KeyFileTransform(
    const QString& source, const QString& target, const QString& keyFile, const TransformControl& control)
{
    try {
        InputFile input(source);
        if (input.Size() == 0)
            return WorkerResult::Failure(
                QStringLiteral("\"%1\" is empty: a key file cannot transform it.").arg(source));
        InputFile key(keyFile);
        if (key.Size() == 0)
            return WorkerResult::Failure(QStringLiteral("The key file \"%1\" is empty.").arg(keyFile));
        // Only as much of the key as the file is long is ever used.
        const std::uint64_t keyLength = std::min(key.Size(), input.Size());

        AtomicFileWriter output(target, DurabilityOf(control));
        const auto noProgress = [](std::uint64_t) {};
        std::uint64_t done = 0;
        if (keyLength <= kKeyInMemory) {
            CyclicKey cyclic(LoadKey(key, keyLength), input.Size());
            done = Combine(input, cyclic, output, control, noProgress);
        } else {
            StreamedKey streamed(key, keyLength);
            done = Combine(input, streamed, output, control, noProgress);
        }
        ThrowIfCancelled(control);
        // An earlier result at the target is destroyed, not merely replaced.
        if (QFile::exists(target))
            WipeFile(target);
        output.Commit();
        return WorkerResult::Success(static_cast<std::int64_t>(done));
    } catch (const TransformCancelled&) {
        return WorkerResult::Cancelled(target);
    } catch (const std::exception& error) {
        return WorkerResult::Failure(QString::fromStdString(error.what()));
    }
}

} // namespace vantry::core
