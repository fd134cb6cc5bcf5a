#pragma once

#include <QByteArray>
#include <QString>

class QStorageInfo;

namespace vantry::core {

// Whether a mounted volume is removable media of the user: a partition of a disk,
// a memory card or an optical disc holding a disk file system, mounted whole at or
// below /media or /mnt, or below /run/media, where the desktop or the user mounts
// such media.
// The system mounts and drops much else on its own (tmpfs, loop images, overlays,
// squashfs snaps, virtual file systems, bind mounts), and none of it counts.
//
// device is the mounted block device ("/dev/sdb1"); for a device-mapper volume
// (an unlocked encrypted stick) the device it rests on. subvolume is the folder of
// the file system the mount shows, as QStorageInfo::subvolume() gives it: empty or
// "/" for a whole file system, a folder for a bind mount.
bool IsUserRemovableVolume(const QByteArray& device, const QByteArray& fileSystemType,
    const QString& rootPath, const QByteArray& subvolume = {});

// The same for a volume as Qt lists it; device links (/dev/disk/by-*, /dev/mapper/*)
// and device-mapper volumes are followed to their block device first.
bool IsUserRemovableVolume(const QStorageInfo& volume);

// The block device a device-mapper volume rests on ("/dev/dm-0" over "/dev/sdb1"),
// followed down stacked mappings through the slaves listed in sysfs; any other
// device as it is. sysClassBlock is where the block devices are listed.
QByteArray UnderlyingBlockDevice(
    const QByteArray& device, const QString& sysClassBlock = QStringLiteral("/sys/class/block"));

} // namespace vantry::core
