/*
 * Sorts mount records into kinds of volume and builds the ordered volume list from them.
 * ClassifyMount judges one record by itself, VolumesFromMounts lets the last record of a mount
 * point decide and leaves out the refused ones, and VolumeOf searches a finished list for the
 * deepest root above a folder. Nothing is remembered between calls.
 */
#include "browser/volumes.h"

#include <algorithm>
#include <array>
#include <map>
#include <string_view>

#include "browser/folder_path.h"

namespace zorvel {
namespace {

constexpr std::array<std::string_view, 27> kKernelFileSystems = {
    "proc",   "sysfs",   "devtmpfs",        "devpts",      "cgroup",     "cgroup2",    "securityfs",
    "pstore", "debugfs", "tracefs",         "configfs",    "fusectl",    "mqueue",     "hugetlbfs",
    "bpf",    "autofs",  "binfmt_misc",     "efivarfs",    "rpc_pipefs", "nsfs",       "selinuxfs",
    "nfsd",   "rootfs",  "fuse.gvfsd-fuse", "fuse.portal", "ramfs",      "fuse.lxcfs",
};

constexpr std::array<std::string_view, 15> kNetworkFileSystems = {
    "nfs",       "nfs4",           "cifs",  "smb3",       "smbfs",       "ncpfs",     "afs",   "ceph",
    "glusterfs", "fuse.glusterfs", "sshfs", "fuse.sshfs", "fuse.rclone", "fuse.s3fs", "davfs",
};

template <std::size_t N>
bool OneOf(const std::array<std::string_view, N>& set, std::string_view value) {
  return std::find(set.begin(), set.end(), value) != set.end();
}

bool UnderAny(std::string_view path, std::initializer_list<std::string_view> roots) {
  return std::any_of(roots.begin(), roots.end(), [&](std::string_view root) { return IsAtOrUnder(path, root); });
}

// Folders that belong to the system, not to the user's files.
bool InSystemTree(std::string_view path) { return UnderAny(path, {"/run", "/dev", "/sys", "/proc"}); }

// Catches network shares whose file system type is not in kNetworkFileSystems, by a source such as
// "//host/share".
bool LooksRemote(std::string_view source) {
  return source.starts_with("//") || source.starts_with("http://") || source.starts_with("https://");
}

}  // namespace

std::optional<DriveType> ClassifyMount(const MountRecord& mount) {
  std::string_view point = mount.mount_point;
  std::string_view type = mount.fs_type;
  if (point.empty() || point.front() != '/') return std::nullopt;
  // The root skips every refusal below, so a container whose "/" is an overlay still gets a kind,
  // normally kFixed.
  if (point != "/") {
    if (OneOf(kKernelFileSystems, type)) return std::nullopt;
    if (type == "overlay") return std::nullopt;  // a container's layers, never the user's
    // Only the system trees are refused: a tmpfs on /tmp goes on and becomes a volume, one on
    // /run/lock does not.
    if ((type == "tmpfs" || type == "ramfs") && InSystemTree(point)) return std::nullopt;
    if (UnderAny(point, {"/proc", "/sys"})) return std::nullopt;
    if (UnderAny(point, {"/snap", "/var/lib/snapd"})) return std::nullopt;
  }
  if (OneOf(kNetworkFileSystems, type) || LooksRemote(mount.source)) return DriveType::kNetwork;
  // Tested before `removable`, so a disc in an "sr0" drive is kCdRom even when the drive is also
  // marked removable.
  if (type == "iso9660" || type == "udf" || std::string_view(mount.block_device).starts_with("sr")) {
    return DriveType::kCdRom;
  }
  if (mount.removable) return DriveType::kRemovable;
  return DriveType::kFixed;
}

std::vector<Volume> VolumesFromMounts(const std::vector<MountRecord>& mounts) {
  // A later mount on the same point hides the earlier one.
  std::map<std::string, std::optional<DriveType>> by_root;
  // Refusals are stored too. If "/mnt/a" is mounted first as ext4 and then as overlay, the empty
  // result replaces kFixed and the point is not listed; skipping the refusal would bring the
  // hidden mount back.
  for (const MountRecord& mount : mounts) by_root[mount.mount_point] = ClassifyMount(mount);
  if (!by_root.contains(kSystemVolumeRoot)) by_root[kSystemVolumeRoot] = DriveType::kFixed;

  std::vector<Volume> volumes;
  for (const auto& [root, type] : by_root) {
    if (type) volumes.push_back({root, *type});
  }
  return volumes;  // std::map keeps the roots in byte order
}

// The result points into `volumes` and is valid only while that vector is unchanged. For "/home/a"
// with roots "/" and "/home", the second wins by length, 5 against 1.
const Volume* VolumeOf(const std::vector<Volume>& volumes, std::string_view folder) {
  const Volume* best = nullptr;
  for (const Volume& volume : volumes) {
    if (IsAtOrUnder(folder, volume.root) && (best == nullptr || volume.root.size() > best->root.size())) {
      best = &volume;
    }
  }
  return best;
}

}  // namespace zorvel
