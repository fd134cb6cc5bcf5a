/*
 * File helpers for the core: sizes and their text, MIME type names, a small checksum of a file's
 * middle, facts about a path, folder creation, and overwriting a file before deleting it.
 * FileSize64 feeds SizeToText, FileSizeText and ReadFileFacts's fallback. FileCheckSum and
 * ReadFileFacts share CheckSumSpanOf and SumWords, so both give the same sum for the same bytes.
 * Failures throw std::runtime_error texts built by FileError.
 */
#include "file_utils.h"
#include "file_type_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <stdexcept>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vantry::core {

namespace {

std::runtime_error FileError(const QString& what, const QString& path, const QString& reason)
{
    // Example: "Cannot open", "/a" and a reason give: Cannot open "/a": followed by the reason.
    return std::runtime_error(QStringLiteral("%1 \"%2\": %3").arg(what, path, reason).toStdString());
}

QString ErrnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Cuts towards zero to one decimal, as the size texts do (not rounded).
double CutToOneDecimal(double value)
{
    // Example: 1.99 becomes 1.9, not 2.0.
    return std::trunc(value * 10.0) / 10.0;
}

// A value cut to one decimal as QLocale writes it with 'g' and 15 digits, then the
// unit: the whole part, and the decimal separator and the tenth unless it is 0.
// Written here for locales whose digits are single code units, as QLocale is slow
// at it.
QString FormatGeneral(double value, QStringView unit)
{
    struct Digits {
        QLocale locale;
        QString zero;
        QString point;
    };
    // A per-thread copy of the default locale's zero digit and decimal point, refreshed when the
    // default locale changes.
    thread_local Digits digits { QLocale::c(), QStringLiteral("0"), QStringLiteral(".") };
    if (const QLocale locale; locale != digits.locale)
        digits = { locale, locale.zeroDigit(), locale.decimalPoint() };

    // Rounding the already cut value removes floating error: 1.9 * 10 may be just below 19.
    const double tenths = std::round(value * 10.0);
    // Zero digits longer than one unit, negative values and values too large for the digit buffer
    // go through QLocale instead.
    if (digits.zero.size() != 1 || value < 0 || tenths >= 1e15) {
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(value, 'g', 15).append(unit);
    }
    const char16_t zero = digits.zero[0].unicode();
    // Example in the C locale: 12.5 gives tenths 125, whole 12 and tenth 5, so "12.5"; 3.0 gives
    // just "3".
    auto whole = static_cast<std::int64_t>(tenths) / 10;
    const auto tenth = static_cast<int>(static_cast<std::int64_t>(tenths) % 10);
    // The whole part is below 1e14, so it has at most 14 digits and fits the 20 units written
    // backwards from the end.
    char16_t units[20];
    char16_t* first = std::end(units);
    do {
        *--first = static_cast<char16_t>(zero + whole % 10);
        whole /= 10;
    } while (whole > 0);
    QString text;
    text.reserve(std::end(units) - first + digits.point.size() + 1 + unit.size());
    text.append(reinterpret_cast<const QChar*>(first), std::end(units) - first);
    if (tenth != 0)
        text.append(digits.point).append(QChar(static_cast<char16_t>(zero + tenth)));
    return text.append(unit);
}

void FillRandom(std::uint8_t* buffer, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        // getrandom may fill less than asked or be interrupted, so the loop goes on until every
        // byte is set.
        const ssize_t n = getrandom(buffer + done, size - done, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error(
                "The system's random source failed: " + std::string(std::strerror(errno)));
        }
        done += static_cast<std::size_t>(n);
    }
}

// The words the checksum adds up: at most 500 from the middle word on.
struct CheckSumSpan {
    std::int64_t offset = 0;
    std::int64_t words = 0;
};

// Example: size 8000 gives 2000 words, middle 1000, 500 words from offset 4000. Size 4003 gives
// 499 words from offset 2000. Sizes below 8 give none.
CheckSumSpan CheckSumSpanOf(std::int64_t size)
{
    const std::int64_t records = size / 4;
    const std::int64_t middle = records / 2;
    const std::int64_t count = std::min<std::int64_t>(records - 1 - middle, 500);
    return { middle * 4, std::max<std::int64_t>(count, 0) };
}

std::uint32_t SumWords(const std::uint8_t* p, std::int64_t words)
{
    // Words are read little-endian whatever the host's order, and the sum wraps modulo 2^32.
    std::uint32_t sum = 0;
    for (std::int64_t i = 0; i < words; ++i, p += 4)
        sum += std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16)
            | (std::uint32_t(p[3]) << 24);
    return sum;
}

// The checksum of an open regular file of the given size; empty when it cannot
// be read whole.
std::optional<std::uint32_t> CheckSumOf(int fd, std::int64_t size)
{
    const CheckSumSpan span = CheckSumSpanOf(size);
    // The buffer fits the 500-word maximum.
    std::uint8_t buffer[500 * 4];
    const auto wanted = static_cast<std::size_t>(span.words * 4);
    std::size_t done = 0;
    while (done < wanted) {
        // pread reads at an absolute offset. A read of zero bytes, as from a file that shrank,
        // gives no checksum.
        const ssize_t n = ::pread(fd, buffer + done, wanted - done, span.offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::nullopt;
        done += static_cast<std::size_t>(n);
    }
    return SumWords(buffer, span.words);
}

std::int64_t MsSinceEpoch(const struct timespec& time)
{
    // Example: 1 s and 250000000 ns give 1250 ms.
    return static_cast<std::int64_t>(time.tv_sec) * 1000 + time.tv_nsec / 1000000;
}

} // namespace

std::uint32_t FileCheckSum(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Cannot open"), path, file.errorString());
    const CheckSumSpan span = CheckSumSpanOf(file.size());
    // Files under 8 bytes have no words to sum and give 0 without a read.
    if (span.words == 0)
        return 0;
    if (!file.seek(span.offset))
        throw FileError(QStringLiteral("Cannot read"), path, file.errorString());
    const QByteArray bytes = file.read(span.words * 4);
    // A short read counts as a failure.
    if (bytes.size() != span.words * 4)
        throw FileError(QStringLiteral("Cannot read"), path, file.errorString());
    return SumWords(reinterpret_cast<const std::uint8_t*>(bytes.constData()), span.words);
}

FileFacts ReadFileFacts(const QString& path)
{
    FileFacts facts;
    const QByteArray name = QFile::encodeName(path);
    // Non-blocking, so that a pipe at the path cannot hold the caller.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        struct stat status { };
        // For a regular file, size, time and checksum all come from the one open descriptor.
        const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
        if (regular) {
            facts.size = status.st_size;
            facts.modifiedMs = MsSinceEpoch(status.st_mtim);
            facts.checkSum = CheckSumOf(fd, status.st_size);
        }
        ::close(fd);
        // Anything other than a regular file falls through to the path-based answers below.
        if (regular)
            return facts;
    }
    // Nothing there, a pattern, a folder, a device or a file that may not be read:
    // no checksum, and what FileSize64 and QFileInfo say about the path.
    facts.size = FileSize64(path);
    const QFileInfo info(path);
    // Without a valid time, modifiedMs keeps its default.
    if (info.exists() && info.lastModified().isValid())
        facts.modifiedMs = info.lastModified().toMSecsSinceEpoch();
    return facts;
}

QString SizeToText(std::int64_t size)
{
    const double k = CutToOneDecimal(static_cast<double>(size) / 1024.0);
    // Each unit is used only from 0.8 of it on. Example: 819 bytes cut to 0.7 KByte stay "819
    // Byte", and 820 bytes give "0.8 KByte". The -1 of a missing file gives "-1 Byte".
    if (!(k > 0.7))
        return QString::number(size) + QStringLiteral(" Byte");
    // The same 0.8 threshold decides between KByte and MByte, and between MByte and GByte.
    const double m = CutToOneDecimal(k / 1024.0);
    if (!(m > 0.7))
        return FormatGeneral(k, u" KByte");
    const double g = CutToOneDecimal(m / 1024.0);
    if (!(g > 0.7))
        return FormatGeneral(m, u" MByte");
    return FormatGeneral(g, u" GByte");
}

QString FileSizeText(const QString& path)
{
    return SizeToText(FileSize64(path));
}

std::int64_t FileSize64(const QString& path)
{
    QFileInfo info(path);
    // When the path does not exist, a '*' or '?' in its last part is matched in its folder, and
    // the first match in name order is used; otherwise the result is -1.
    if (!info.exists()) {
        // The path may be a file-name pattern: the first match counts.
        const QString name = info.fileName();
        if (!name.contains(QLatin1Char('*')) && !name.contains(QLatin1Char('?')))
            return -1;
        const QFileInfoList matches = info.dir().entryInfoList(
            { name }, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        if (matches.isEmpty())
            return -1;
        info = matches.first();
    }
    // Folders count as size 0.
    return info.isDir() ? 0 : static_cast<std::int64_t>(info.size());
}

QString FileTypeName(const QString& path)
{
    const QString fileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // Names without a dot, or ending in one, get empty text without asking the database.
    if (dot < 0 || dot == fileName.size() - 1)
        return {}; // no extension
    // One shared instance, built on first use, so the glob lists are read once; a function-local
    // static is initialised thread-safely.
    static FileTypeNames names;
    return names.TypeName(fileName);
}

bool ForceFolders(const QString& folder)
{
    QString path = folder;
    // Trailing slashes are stripped, so "/" alone becomes empty and gives false.
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (path.isEmpty())
        return false;
    path += QLatin1Char('/');
    // Each prefix ending before a slash is created in turn, and index 0 is skipped so the root of
    // an absolute path is not tried. Example: "/a/b" creates "/a", then "/a/b".
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (path[i] != QLatin1Char('/') || i == 0)
            continue;
        const QString prefix = path.left(i);
        if (QFileInfo(prefix).isDir())
            continue;
        // mkdir fails, for example, where a prefix is an existing file, and the whole call then
        // gives false.
        if (!QDir().mkdir(prefix))
            return false;
    }
    return true;
}

void WipeFile(const QString& path)
{
    const QByteArray nativePath = QFile::encodeName(path);
    const int fd = ::open(nativePath.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        throw FileError(QStringLiteral("Cannot open for wiping"), path, ErrnoText());
    // Exclusive use while the file is overwritten: another holder of a lock wins.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const QString reason = ErrnoText();
        ::close(fd);
        throw FileError(QStringLiteral("Cannot open for wiping"), path, reason);
    }
    // The size is taken by seeking to the end of the open file.
    const off_t size = ::lseek(fd, 0, SEEK_END);
    if (size < 0) {
        const QString reason = ErrnoText();
        ::close(fd);
        throw FileError(QStringLiteral("Cannot wipe"), path, reason);
    }
    constexpr std::size_t kPattern = 4096;
    // 4096 random bytes copied 256 times make a 1 MiB buffer; each pass draws a new pattern.
    constexpr std::size_t kRepeats = 256; // one write carries 1 MiB of the pass's pattern
    std::vector<std::uint8_t> buffer(kPattern * kRepeats);
    // Three passes, none for an empty file. Each pass is fsynced before the next one overwrites
    // it.
    for (int pass = 0; pass < 3 && size > 0; ++pass) {
        FillRandom(buffer.data(), kPattern);
        for (std::size_t r = 1; r < kRepeats; ++r)
            std::memcpy(buffer.data() + r * kPattern, buffer.data(), kPattern);
        off_t offset = 0;
        while (offset < size) {
            const std::size_t n = static_cast<std::size_t>(std::min<off_t>(size - offset, buffer.size()));
            const ssize_t written = ::pwrite(fd, buffer.data(), n, offset);
            // A write of zero bytes is treated as a failure, so the loop cannot spin without
            // progress.
            if (written <= 0) {
                if (written < 0 && errno == EINTR)
                    continue;
                const QString reason = ErrnoText();
                ::close(fd);
                throw FileError(QStringLiteral("Cannot wipe"), path, reason);
            }
            // pwrite uses explicit offsets, so a partial write continues exactly where it stopped.
            offset += written;
        }
        if (::fsync(fd) != 0) {
            const QString reason = ErrnoText();
            ::close(fd);
            throw FileError(QStringLiteral("Cannot wipe"), path, reason);
        }
    }
    ::close(fd);
    ::unlink(nativePath.constData()); // a failed delete leaves the overwritten file
}

} // namespace vantry::core
