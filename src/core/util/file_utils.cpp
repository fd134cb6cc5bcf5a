#include "file_utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/random.h>
#include <unistd.h>
#include <vector>

namespace vantry::core {

namespace {

std::runtime_error FileError(const QString& what, const QString& path, const QString& reason)
{
    return std::runtime_error(QStringLiteral("%1 \"%2\": %3").arg(what, path, reason).toStdString());
}

QString ErrnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Cuts towards zero to one decimal, as the size texts do (not rounded).
double CutToOneDecimal(double value)
{
    return std::trunc(value * 10.0) / 10.0;
}

QString FormatGeneral(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

void FillRandom(std::uint8_t* buffer, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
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

} // namespace

std::uint32_t FileCheckSum(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Cannot open"), path, file.errorString());
    const std::int64_t records = file.size() / 4;
    const std::int64_t middle = records / 2;
    const std::int64_t count = std::min<std::int64_t>(records - 1 - middle, 500);
    if (count <= 0)
        return 0;
    if (!file.seek(middle * 4))
        throw FileError(QStringLiteral("Cannot read"), path, file.errorString());
    const QByteArray bytes = file.read(count * 4);
    if (bytes.size() != count * 4)
        throw FileError(QStringLiteral("Cannot read"), path, file.errorString());
    std::uint32_t sum = 0;
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    for (std::int64_t i = 0; i < count; ++i, p += 4)
        sum += std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16)
            | (std::uint32_t(p[3]) << 24);
    return sum;
}

QString SizeToText(std::int64_t size)
{
    QString text = QString::number(size) + QStringLiteral(" Byte");
    const double k = CutToOneDecimal(static_cast<double>(size) / 1024.0);
    if (k > 0.7) {
        text = FormatGeneral(k) + QStringLiteral(" KByte");
        const double m = CutToOneDecimal(k / 1024.0);
        if (m > 0.7) {
            text = FormatGeneral(m) + QStringLiteral(" MByte");
            const double g = CutToOneDecimal(m / 1024.0);
            if (g > 0.7)
                text = FormatGeneral(g) + QStringLiteral(" GByte");
        }
    }
    return text;
}

QString FileSizeText(const QString& path)
{
    return SizeToText(FileSize64(path));
}

std::int64_t FileSize64(const QString& path)
{
    QFileInfo info(path);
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
    return info.isDir() ? 0 : static_cast<std::int64_t>(info.size());
}

QString FileTypeName(const QString& path)
{
    const QString fileName = QFileInfo(path).fileName();
    if (QFileInfo(fileName).suffix().isEmpty())
        return {};
    static const QMimeDatabase database;
    const QList<QMimeType> types = database.mimeTypesForFileName(fileName);
    return types.isEmpty() ? QString() : types.first().comment();
}

bool ForceFolders(const QString& folder)
{
    QString path = folder;
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (path.isEmpty())
        return false;
    path += QLatin1Char('/');
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (path[i] != QLatin1Char('/') || i == 0)
            continue;
        const QString prefix = path.left(i);
        if (QFileInfo(prefix).isDir())
            continue;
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
    const off_t size = ::lseek(fd, 0, SEEK_END);
    if (size < 0) {
        const QString reason = ErrnoText();
        ::close(fd);
        throw FileError(QStringLiteral("Cannot wipe"), path, reason);
    }
    constexpr std::size_t kPattern = 4096;
    constexpr std::size_t kRepeats = 256; // one write carries 1 MiB of the pass's pattern
    std::vector<std::uint8_t> buffer(kPattern * kRepeats);
    for (int pass = 0; pass < 3 && size > 0; ++pass) {
        FillRandom(buffer.data(), kPattern);
        for (std::size_t r = 1; r < kRepeats; ++r)
            std::memcpy(buffer.data() + r * kPattern, buffer.data(), kPattern);
        off_t offset = 0;
        while (offset < size) {
            const std::size_t n = static_cast<std::size_t>(std::min<off_t>(size - offset, buffer.size()));
            const ssize_t written = ::pwrite(fd, buffer.data(), n, offset);
            if (written <= 0) {
                if (written < 0 && errno == EINTR)
                    continue;
                const QString reason = ErrnoText();
                ::close(fd);
                throw FileError(QStringLiteral("Cannot wipe"), path, reason);
            }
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
