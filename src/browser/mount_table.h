#pragma once
// The mounted file systems of the machine, as the kernel lists them, with what
// the block layer says about the devices behind them.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorvel {

struct MountRecord {
  std::string mount_point;    // as mounted, escapes of the table undone
  std::string fs_type;        // "ext4", "nfs4", "fuse.sshfs"...
  std::string source;         // "/dev/sdb1", "server:/export", "//host/share"...
  std::string device_number;  // "major:minor" of the mounted device
  std::string block_device;   // kernel name of the block device ("sdb1", "sr0"); empty when none
  bool removable = false;     // the device's disk is removable or hangs on USB
};

// Lines of /proc/<pid>/mountinfo; malformed lines are skipped. Leaves
// block_device and removable empty.
std::vector<MountRecord> ParseMountInfo(std::string_view text);

struct BlockDevice {
  std::string name;  // "sdb1"
  bool removable = false;
};

// Looks a device number up under `sys_root` (normally "/sys"): its kernel name,
// and whether the disk it belongs to (the device itself or, for a partition,
// its parent) is removable or is attached through USB. Nothing for devices
// that are not block devices (network and virtual file systems).
std::optional<BlockDevice> ProbeBlockDevice(const std::filesystem::path& sys_root, std::string_view device_number);

// The mount table of this process with the block device facts filled in;
// empty when the kernel's table cannot be read.
std::vector<MountRecord> ReadMountTable();

}  // namespace zorvel
