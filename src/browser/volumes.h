#pragma once
// The "drives" of the browser: the mounted volumes a user keeps files on, each
// of the kind the selector shows. Kernel and service file systems are not
// volumes.
#include <optional>
#include <string>
#include <vector>

#include "browser/mount_table.h"

namespace zorvel {

enum class DriveType { kFixed, kCdRom, kRemovable, kNetwork };

struct Volume {
  std::string root;  // the mount point
  DriveType type = DriveType::kFixed;
};

// The kind of volume a mount is, or nothing for a mount that is no place for
// files: kernel file systems (proc, sysfs, cgroup...), tmpfs under /run, /dev,
// /sys, /proc, snaps, overlays other than the root. The root is always a
// volume, whatever file system it has.
std::optional<DriveType> ClassifyMount(const MountRecord& mount);

// The volumes of a mount table in byte order of their roots. A mount point
// mounted over again counts once, as its last mount; "/" is always there.
std::vector<Volume> VolumesFromMounts(const std::vector<MountRecord>& mounts);

// The volumes of this machine now. Mount points that are files (bind-mounted
// into containers) are left out; network mounts are not touched, so a server
// that does not answer cannot stall the window.
std::vector<Volume> ReadSystemVolumes();

// The volume `folder` (normalised) lies on: the one with the longest root that
// holds it; nullptr when none does.
const Volume* VolumeOf(const std::vector<Volume>& volumes, std::string_view folder);

}  // namespace zorvel
