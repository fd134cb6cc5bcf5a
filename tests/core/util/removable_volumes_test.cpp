/*
 * Tests the rule deciding whether a mount is a medium the user plugged in or mounted.
 * IsUserRemovableVolume takes a device, a file system type, a mount point and an optional
 * subvolume, or a QStorageInfo. UnderlyingBlockDevice resolves a device-mapper node through a
 * sysfs-like tree, passed in as a folder, to the disk beneath it, and that resolved name is what
 * IsUserRemovableVolume then judges.
 */
#include "core/util/removable_volumes.h"

#include <QDir>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vantry::core;

namespace {

// One mount as a caller would see it, and whether it should count.
struct VolumeCase {
    const char* what;
    QByteArray device;
    QByteArray type;
    QString root;
    // The device folder the mount shows: empty or "/" means the whole device, and anything else
    // marks a bind mount.
    QByteArray subvolume;
    bool counts;
};

} // namespace

TEST(RemovableVolumesTest, OnlyTheUsersMediaCount)
{
    // The mounts that count sit under /media, /run/media or /mnt, including /mnt itself, on a /dev
    // disk name followed by a unit. Lookalike paths such as /mediathek or /media/../boot, pseudo
    // and network file system types, and loop, RAM, RAID and unresolved mapping devices are
    // refused wherever they are mounted.
    const VolumeCase cases[] = {
        // What a desktop or a person mounts.
        { "USB stick, FAT", "/dev/sdb1", "vfat", "/media/ann/STICK", {}, true },
        { "USB disk, exFAT", "/dev/sdc1", "exfat", "/run/media/ann/Backup", {}, true },
        { "NTFS through ntfs-3g", "/dev/sdb2", "fuseblk", "/media/ann/Windows", {}, true },
        { "NTFS, kernel driver", "/dev/sdb2", "ntfs3", "/media/ann/Windows", {}, true },
        { "SD card", "/dev/mmcblk0p1", "vfat", "/media/ann/CARD", {}, true },
        { "NVMe enclosure", "/dev/nvme1n1p1", "ext4", "/run/media/ann/data", {}, true },
        { "optical disc", "/dev/sr0", "iso9660", "/media/ann/DVD", {}, true },
        { "UDF disc", "/dev/sr1", "udf", "/media/cdrom0", {}, true },
        { "virtio disk mounted by hand", "/dev/vdb1", "xfs", "/mnt/usb", {}, true },
        { "stick mounted on /mnt itself", "/dev/sdb1", "ext4", "/mnt", {}, true },
        { "mount point given with a trailing separator", "/dev/sdb1", "btrfs", "/media/ann/b/", "/", true },
        { "Mac disk", "/dev/sdd2", "hfsplus", "/media/ann/Mac", {}, true },
        // Disks of the system.
        { "root file system", "/dev/vda", "ext4", "/", {}, false },
        { "home partition", "/dev/nvme0n1p3", "ext4", "/home", {}, false },
        { "EFI partition", "/dev/sda1", "vfat", "/boot/efi", {}, false },
        { "folder merely named media", "/dev/sdb1", "vfat", "/srv/media/x", {}, false },
        { "prefix without separator", "/dev/sdb1", "vfat", "/mediathek", {}, false },
        { "path climbing out of /media", "/dev/sdb1", "vfat", "/media/../boot", {}, false },
        // What the system makes up on its own, wherever it lands.
        { "tmpfs", "tmpfs", "tmpfs", "/media/ann/scratch", {}, false },
        { "tmpfs named after nothing", "none", "tmpfs", "/mnt/sandboxing/tools", {}, false },
        { "loop image", "/dev/loop3", "ext4", "/mnt/image", {}, false },
        { "snap", "/dev/loop7", "squashfs", "/snap/core/1", {}, false },
        { "squashfs on a disk name", "/dev/sdb1", "squashfs", "/media/ann/live", {}, false },
        { "container overlay", "overlay", "overlay", "/mnt/merged", {}, false },
        { "proc", "proc", "proc", "/proc", {}, false },
        { "sysfs", "sysfs", "sysfs", "/sys", {}, false },
        { "devtmpfs", "udev", "devtmpfs", "/dev", {}, false },
        { "cgroup", "cgroup", "cgroup2", "/sys/fs/cgroup", {}, false },
        { "automounter", "systemd-1", "autofs", "/mnt/net", {}, false },
        { "sshfs", "ann@host:/srv", "fuse.sshfs", "/mnt/remote", {}, false },
        { "portal", "portal", "fuse.portal", "/run/user/1000/doc", {}, false },
        { "RAM disk", "/dev/zram0", "ext4", "/mnt/zram", {}, false },
        { "RAID array", "/dev/md0", "ext4", "/mnt/raid", {}, false },
        { "unresolved mapping", "/dev/mapper/luks-1234", "ext4", "/media/ann/Safe", {}, false },
        { "unresolved dm node", "/dev/dm-0", "ext4", "/media/ann/Safe", {}, false },
        { "disk name without a unit", "/dev/sd", "vfat", "/media/ann/x", {}, false },
        { "device in a subfolder", "/dev/sdb/1", "vfat", "/media/ann/x", {}, false },
        { "device not below /dev", "/tmp/sdb1", "vfat", "/media/ann/x", {}, false },
        { "bind mount of a stick's folder", "/dev/sdb1", "vfat", "/mnt/photos", "/DCIM", false },
        { "bind mount of a system folder", "/dev/vda", "ext4", "/mnt/etc", "/etc", false },
    };
    for (const VolumeCase& c : cases)
        EXPECT_EQ(IsUserRemovableVolume(c.device, c.type, c.root, c.subvolume), c.counts) << c.what;
}

TEST(RemovableVolumesTest, MappingsAreFollowedToTheirDisk)
{
    QTemporaryDir sys;
    ASSERT_TRUE(sys.isValid());
    QDir root(sys.path());
    // dm-1 (LVM) over dm-0 (LUKS) over a stick's partition; dm-2 over a loop image;
    // dm-3 lists no slaves.
    ASSERT_TRUE(root.mkpath(QStringLiteral("dm-0/slaves/sdb1")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("dm-1/slaves/dm-0")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("dm-2/slaves/loop4")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("dm-3/slaves")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("sdb1/slaves/sdz9"))); // only mappings are followed

    // dm-1 is followed through dm-0 down to sdb1, so chains of mappings resolve fully. A node with
    // no slaves, or with no entry at all, comes back unchanged.
    EXPECT_EQ(UnderlyingBlockDevice("/dev/dm-0", sys.path()), QByteArray("/dev/sdb1"));
    EXPECT_EQ(UnderlyingBlockDevice("/dev/dm-1", sys.path()), QByteArray("/dev/sdb1"));
    EXPECT_EQ(UnderlyingBlockDevice("/dev/dm-2", sys.path()), QByteArray("/dev/loop4"));
    EXPECT_EQ(UnderlyingBlockDevice("/dev/dm-3", sys.path()), QByteArray("/dev/dm-3"));
    EXPECT_EQ(UnderlyingBlockDevice("/dev/dm-9", sys.path()), QByteArray("/dev/dm-9"));
    EXPECT_EQ(UnderlyingBlockDevice("/dev/sdb1", sys.path()), QByteArray("/dev/sdb1"));
    EXPECT_EQ(UnderlyingBlockDevice("tmpfs", sys.path()), QByteArray("tmpfs"));

    // An unlocked encrypted stick counts; a mapping over a loop image does not.
    const QString media = QStringLiteral("/media/ann/Safe");
    // Without resolving, the same /dev/dm-* names at /media/ann/Safe are refused in the case table
    // above.
    EXPECT_TRUE(IsUserRemovableVolume(UnderlyingBlockDevice("/dev/dm-1", sys.path()), "ext4", media));
    EXPECT_FALSE(IsUserRemovableVolume(UnderlyingBlockDevice("/dev/dm-2", sys.path()), "ext4", media));
}

TEST(RemovableVolumesTest, TheSystemsOwnMountsDoNotCount)
{
    // Whatever this machine has mounted, its root file system is no removable
    // medium, and neither is the volume holding the temporary folder.
    EXPECT_FALSE(IsUserRemovableVolume(QStorageInfo::root()));
    EXPECT_FALSE(IsUserRemovableVolume(QStorageInfo(QDir::tempPath())));
    // A default-constructed QStorageInfo describes no volume and must be refused too.
    EXPECT_FALSE(IsUserRemovableVolume(QStorageInfo()));
}
