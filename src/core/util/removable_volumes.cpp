#include "removable_volumes.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>
#include <array>
#include <string_view>

namespace vantry::core {

namespace {

// Kernel names of disks, partitions, memory cards and optical drives, each with
// what the next character must be. Loop, zram, RAM disks, md arrays and
// device-mapper nodes are missing on purpose.
struct DiskName {
    std::string_view prefix;
    bool letterFollows; // "sdb1"; otherwise a digit follows, as in "mmcblk0p1"
};
constexpr std::array kDiskNames {
    DiskName { "sd", true },
    DiskName { "mmcblk", false },
    DiskName { "nvme", false },
    DiskName { "sr", false },
    DiskName { "vd", true },
    DiskName { "xvd", true },
    DiskName { "hd", true },
};

// File systems found on disks, cards and discs. Everything else (tmpfs, overlay,
// squashfs, proc, sysfs, devtmpfs, cgroup, autofs, fuse.* and the like) is made up
// by the system or lives in memory or in an image.
constexpr std::array<std::string_view, 19> kDiskFileSystems { "vfat", "msdos", "exfat", "ntfs", "ntfs3",
    "fuseblk", "ext2", "ext3", "ext4", "btrfs", "xfs", "iso9660", "udf", "f2fs", "hfs", "hfsplus", "jfs",
    "reiserfs", "nilfs2" };

std::string_view View(const QByteArray& bytes)
{
    return { bytes.constData(), static_cast<std::size_t>(bytes.size()) };
}

bool IsDiskDevice(const QByteArray& device)
{
    constexpr std::string_view dev = "/dev/";
    const std::string_view text = View(device);
    if (!text.starts_with(dev))
        return false;
    const std::string_view name = text.substr(dev.size());
    if (name.find('/') != std::string_view::npos)
        return false;
    return std::any_of(kDiskNames.begin(), kDiskNames.end(), [name](const DiskName& disk) {
        if (!name.starts_with(disk.prefix) || name.size() == disk.prefix.size())
            return false;
        const char next = name[disk.prefix.size()];
        return disk.letterFollows ? next >= 'a' && next <= 'z' : next >= '0' && next <= '9';
    });
}

bool IsDiskFileSystem(const QByteArray& type)
{
    return std::find(kDiskFileSystems.begin(), kDiskFileSystems.end(), View(type)) != kDiskFileSystems.end();
}

// Where desktops mount media (/media/<user>/<label>, /run/media/<user>/<label>)
// and where people mount a stick by hand (/mnt, /mnt/usb).
bool IsMediaMountPoint(const QString& rootPath)
{
    const QString path = QDir::cleanPath(rootPath);
    for (const QString& top : { QStringLiteral("/media"), QStringLiteral("/mnt") })
        if (path == top || path.startsWith(top + QLatin1Char('/')))
            return true;
    return path.startsWith(QStringLiteral("/run/media/"));
}

} // namespace

bool IsUserRemovableVolume(const QByteArray& device, const QByteArray& fileSystemType,
    const QString& rootPath, const QByteArray& subvolume)
{
    const bool wholeFileSystem = subvolume.isEmpty() || subvolume == "/";
    return wholeFileSystem && IsDiskDevice(device) && IsDiskFileSystem(fileSystemType)
        && IsMediaMountPoint(rootPath);
}

bool IsUserRemovableVolume(const QStorageInfo& volume)
{
    if (!volume.isValid())
        return false;
    QByteArray device = volume.device();
    if (device.startsWith("/dev/")) {
        const QString canonical = QFileInfo(QString::fromLocal8Bit(device)).canonicalFilePath();
        if (!canonical.isEmpty())
            device = canonical.toLocal8Bit();
    }
    return IsUserRemovableVolume(
        UnderlyingBlockDevice(device), volume.fileSystemType(), volume.rootPath(), volume.subvolume());
}

QByteArray UnderlyingBlockDevice(const QByteArray& device, const QString& sysClassBlock)
{
    QByteArray current = device;
    // Stacks are shallow (LVM over LUKS over a partition); the bound only guards
    // against a sysfs that loops.
    for (int depth = 0; depth < 8 && current.startsWith("/dev/dm-"); ++depth) {
        const QString name = QString::fromLocal8Bit(current.mid(current.lastIndexOf('/') + 1));
        const QStringList slaves
            = QDir(sysClassBlock + QLatin1Char('/') + name + QStringLiteral("/slaves"))
                  .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        if (slaves.isEmpty())
            break;
        current = QByteArrayLiteral("/dev/") + slaves.front().toLocal8Bit();
    }
    return current;
}

} // namespace vantry::core
