// Mounted volumes: reading the kernel's table, the block layer, classification.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "browser/mount_table.h"
#include "browser/volumes.h"
#include "test_folder.h"

namespace zorvel {
namespace {

namespace fs = std::filesystem;

// Takes mounts from the kernel's text to the volumes a user sees. ParseMountInfo turns table lines
// into records, ClassifyMount gives a record its drive type or nothing when it is to be left out,
// and VolumesFromMounts reduces a whole list to sorted volumes. The later tests build their
// records by hand, so the results do not depend on what is mounted on the machine.
TEST(ParseMountInfo, ReadsFieldsAroundOptionalTagsAndUndoesEscapes) {
  // The valid lines carry one, two and no optional tags before the lone "-", so the type and
  // source can only be found by looking for that dash. Escapes are octal: \040 is 32, a space, and
  // \134 is 92, a backslash.
  const char* table =
      "27 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw\n"
      "60 27 8:17 / /media/user/My\\040Stick rw,nosuid shared:40 master:2 - vfat /dev/sdb1 rw,uid=1000\n"
      "garbage line\n"
      "61 27 0:50 / /mnt/back\\134slash rw - nfs4 server:/export rw\n";
  std::vector<MountRecord> records = ParseMountInfo(table);
  // The garbage line is skipped and does not end the reading, so the nfs4 line after it becomes
  // the third record.
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].mount_point, "/");
  EXPECT_EQ(records[1].mount_point, "/media/user/My Stick");
  EXPECT_EQ(records[1].fs_type, "vfat");
  EXPECT_EQ(records[1].source, "/dev/sdb1");
  EXPECT_EQ(records[1].device_number, "8:17");
  EXPECT_EQ(records[2].mount_point, "/mnt/back\\slash");
  EXPECT_EQ(records[2].fs_type, "nfs4");
}

// The defaults describe a partition on a fixed disk, so a case spells out only what differs. An
// empty device is passed for mounts with no block device behind them.
MountRecord Mount(std::string point, std::string type, std::string source = "/dev/sda1", std::string device = "sda1",
                  bool removable = false) {
  return {std::move(point), std::move(type), std::move(source), "8:1", std::move(device), removable};
}

TEST(ClassifyMount, KindsAndLeftOuts) {
  struct Case {
    MountRecord mount;
    std::optional<DriveType> type;
  };
  // Neither type nor place decides alone: tmpfs stays at /tmp but not at /dev/shm, overlay stays
  // at "/" but not under docker's folder, and ext4 is dropped under /sys. The udf disc is a CD-ROM
  // without the removable flag, and plain fuse counts as network when its source starts with "//".
  const Case cases[] = {
      {Mount("/", "ext4"), DriveType::kFixed},
      {Mount("/", "overlay", "overlay", ""), DriveType::kFixed},  // a container's root stays
      {Mount("/home", "btrfs"), DriveType::kFixed},
      {Mount("/tmp", "tmpfs", "tmpfs", ""), DriveType::kFixed},
      {Mount("/media/u/STICK", "vfat", "/dev/sdb1", "sdb1", true), DriveType::kRemovable},
      {Mount("/run/media/u/STICK", "exfat", "/dev/sdc1", "sdc1", true), DriveType::kRemovable},
      {Mount("/media/u/DVD", "iso9660", "/dev/sr0", "sr0", true), DriveType::kCdRom},
      {Mount("/media/u/BD", "udf", "/dev/sr1", "sr1"), DriveType::kCdRom},
      {Mount("/mnt/nas", "nfs4", "nas:/export", ""), DriveType::kNetwork},
      {Mount("/mnt/win", "cifs", "//srv/share", ""), DriveType::kNetwork},
      {Mount("/mnt/ssh", "fuse.sshfs", "user@host:/", ""), DriveType::kNetwork},
      {Mount("/mnt/odd", "fuse", "//srv/x", ""), DriveType::kNetwork},
      {Mount("/proc", "proc", "proc", ""), std::nullopt},
      {Mount("/chroot/proc", "proc", "proc", ""), std::nullopt},
      {Mount("/sys/fs/cgroup/cpu", "cgroup", "cgroup", ""), std::nullopt},
      {Mount("/sys/kernel/anything", "ext4"), std::nullopt},
      {Mount("/dev", "devtmpfs", "udev", ""), std::nullopt},
      {Mount("/dev/shm", "tmpfs", "tmpfs", ""), std::nullopt},
      {Mount("/run/user/1000", "tmpfs", "tmpfs", ""), std::nullopt},
      {Mount("/run/user/1000/doc", "fuse.portal", "portal", ""), std::nullopt},
      {Mount("/snap/core/1", "squashfs", "/dev/loop0", "loop0"), std::nullopt},
      {Mount("/var/lib/docker/overlay2/x/merged", "overlay", "overlay", ""), std::nullopt},
      {Mount("/misc", "autofs", "systemd-1", ""), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClassifyMount(c.mount), c.type) << c.mount.mount_point << " " << c.mount.fs_type;
  }
}

// When two records share a mount point, the later one counts, as it covers the earlier.
TEST(VolumesFromMounts, LastMountWinsRootAlwaysThereByteOrder) {
  std::vector<Volume> volumes = VolumesFromMounts({
      Mount("/media/usb", "vfat", "/dev/sdb1", "sdb1", true), Mount("/home", "ext4"), Mount("/proc", "proc"),
      Mount("/mnt/x", "ext4"), Mount("/mnt/x", "iso9660", "/dev/sr0", "sr0"),  // mounted over: hides the ext4
  });
  std::vector<std::pair<std::string, DriveType>> got;
  for (const Volume& v : volumes) got.emplace_back(v.root, v.type);
  // No record was given for "/", yet it comes out first as a fixed disk. /proc is gone, and /mnt/x
  // appears once, as the CD-ROM mounted last.
  EXPECT_EQ(got, (std::vector<std::pair<std::string, DriveType>>{
                     {"/", DriveType::kFixed},
                     {"/home", DriveType::kFixed},
                     {"/media/usb", DriveType::kRemovable},
                     {"/mnt/x", DriveType::kCdRom},
                 }));
}

}  // namespace
}  // namespace zorvel
