#include "xor_transform.h"

#include "core/util/atomic_file_writer.h"
#include "core/util/file_utils.h"

#include <QFile>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vantry::core {

namespace {

constexpr std::size_t kBufferSize = 1 << 20;
// Short keys are repeated up to at least this many bytes so that the inner loop
// works on long runs.
constexpr std::size_t kPatternMinimum = 1 << 16;

QString ErrnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

// A read-only file descriptor that closes itself.
class InputFile {
public:
    explicit InputFile(const QString& path) : path_(path)
    {
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0)
            throw std::runtime_error(QStringLiteral("Cannot open \"%1\": %2").arg(path, ErrnoText()).toStdString());
        struct stat st {};
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd_);
            throw std::runtime_error(QStringLiteral("Cannot read \"%1\": not a file").arg(path).toStdString());
        }
        size_ = static_cast<std::uint64_t>(st.st_size);
        ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    ~InputFile() { ::close(fd_); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    std::uint64_t Size() const { return size_; }
    int Descriptor() const { return fd_; }

    // Fills the buffer completely unless the file ends first.
    std::size_t Read(std::uint8_t* buffer, std::size_t size)
    {
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::read(fd_, buffer + done, size - done);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                throw std::runtime_error(QStringLiteral("Cannot read \"%1\": %2").arg(path_, ErrnoText()).toStdString());
            }
            if (n == 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        return done;
    }

private:
    QString path_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

// A repeating key: byte k of the stream is key byte (k mod length).
class CyclicKey {
public:
    // Keys shorter than the pattern minimum are repeated a whole number of times,
    // which keeps the cycle.
    CyclicKey(const std::uint8_t* key, std::size_t length)
    {
        if (length < kPatternMinimum) {
            const std::size_t repeats = (kPatternMinimum + length - 1) / length;
            pattern_.resize(length * repeats);
            for (std::size_t r = 0; r < repeats; ++r)
                std::memcpy(pattern_.data() + r * length, key, length);
            key_ = pattern_.data();
            length_ = pattern_.size();
        } else {
            key_ = key;
            length_ = length;
        }
    }

    void Apply(std::uint8_t* data, std::size_t size)
    {
        while (size > 0) {
            const std::size_t run = std::min(size, length_ - phase_);
            const std::uint8_t* k = key_ + phase_;
            for (std::size_t i = 0; i < run; ++i)
                data[i] ^= k[i];
            data += run;
            size -= run;
            phase_ = (phase_ + run) % length_;
        }
    }

private:
    std::vector<std::uint8_t> pattern_;
    const std::uint8_t* key_ = nullptr;
    std::size_t length_ = 0;
    std::size_t phase_ = 0;
};

// A read-only view of a whole file.
class MappedFile {
public:
    explicit MappedFile(InputFile& file) : size_(static_cast<std::size_t>(file.Size()))
    {
        data_ = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, file.Descriptor(), 0);
        if (data_ == MAP_FAILED)
            throw std::runtime_error("Cannot map the key file: " + std::string(std::strerror(errno)));
        ::madvise(data_, size_, MADV_SEQUENTIAL);
    }
    ~MappedFile() { ::munmap(data_, size_); }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    const std::uint8_t* Data() const { return static_cast<const std::uint8_t*>(data_); }

private:
    void* data_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace

int ProgressPercent(std::uint64_t done, std::uint64_t total)
{
    if (total == 0)
        return 0;
    return static_cast<int>(std::nearbyint(100.0 * static_cast<double>(done) / static_cast<double>(total)));
}

WorkerResult PasswordTransform(const QString& source, const QString& target, const QString& password,
                               PasswordDirection direction, const ProgressSink& progress)
{
    if (password.isEmpty())
        return WorkerResult::Failure(QStringLiteral("No password for \"%1\": an empty password cannot protect a file.")
                                         .arg(source));
    try {
        InputFile input(source);
        AtomicFileWriter output(target);
        const std::uint64_t total = input.Size();
        const std::size_t blockLength = static_cast<std::size_t>(password.size());
        std::vector<std::uint8_t> key(blockLength);
        for (std::size_t i = 0; i < blockLength; ++i)
            key[i] = static_cast<std::uint8_t>(password[static_cast<qsizetype>(i)].unicode() & 0xFF);
        CyclicKey cyclic(key.data(), key.size());

        std::vector<std::uint8_t> buffer(kBufferSize);
        std::uint64_t done = 0;
        int shown = -1;
        for (;;) {
            const std::size_t n = input.Read(buffer.data(), buffer.size());
            if (n == 0)
                break;
            cyclic.Apply(buffer.data(), n);
            output.Write(buffer.data(), n);
            done += n;
            // Encryption reports after whole password blocks only, decryption after
            // every byte; either way only a changed percentage is passed on.
            const std::uint64_t counted = direction == PasswordDirection::Encrypt ? done / blockLength * blockLength : done;
            const bool anyReport = direction == PasswordDirection::Decrypt || counted > 0;
            const int percent = ProgressPercent(counted, total);
            if (progress && anyReport && percent != shown) {
                shown = percent;
                progress(percent);
            }
        }
        output.Commit();
        return WorkerResult::Success(static_cast<std::int64_t>(done));
    } catch (const std::exception& error) {
        return WorkerResult::Failure(QString::fromStdString(error.what()));
    }
}

WorkerResult KeyFileTransform(const QString& source, const QString& target, const QString& keyFile)
{
    try {
        InputFile input(source);
        if (input.Size() == 0)
            return WorkerResult::Failure(QStringLiteral("\"%1\" is empty: a key file cannot transform it.").arg(source));
        InputFile key(keyFile);
        if (key.Size() == 0)
            return WorkerResult::Failure(QStringLiteral("The key file \"%1\" is empty.").arg(keyFile));
        // Only as much of the key as the file is long is ever used.
        const std::size_t keyLength = static_cast<std::size_t>(std::min(key.Size(), input.Size()));
        MappedFile keyView(key);
        CyclicKey cyclic(keyView.Data(), keyLength);

        AtomicFileWriter output(target);
        std::vector<std::uint8_t> buffer(kBufferSize);
        std::uint64_t done = 0;
        for (;;) {
            const std::size_t n = input.Read(buffer.data(), buffer.size());
            if (n == 0)
                break;
            cyclic.Apply(buffer.data(), n);
            output.Write(buffer.data(), n);
            done += n;
        }
        // An earlier result at the target is destroyed, not merely replaced.
        if (QFile::exists(target))
            WipeFile(target);
        output.Commit();
        return WorkerResult::Success(static_cast<std::int64_t>(done));
    } catch (const std::exception& error) {
        return WorkerResult::Failure(QString::fromStdString(error.what()));
    }
}

} // namespace vantry::core
