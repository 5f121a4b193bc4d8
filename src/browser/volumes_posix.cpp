/*
 * Reads the mount table, drops mount points that are not directories and passes the rest to
 * VolumesFromMounts.
 */
#include "browser/volumes.h"

#include <sys/stat.h>

#include "browser/folder_path.h"

namespace zorvel {

std::vector<Volume> ReadSystemVolumes() {
  std::vector<MountRecord> mounts = ReadMountTable();
  std::vector<MountRecord> kept;
  kept.reserve(mounts.size());
  for (MountRecord& mount : mounts) {
    std::optional<DriveType> type = ClassifyMount(mount);
    // Refused records are kept without a stat, since they must still hide earlier mounts on the
    // same point.
    if (type && *type != DriveType::kNetwork && mount.mount_point != kSystemVolumeRoot) {
      struct stat st {};
      if (::stat(mount.mount_point.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    }
    kept.push_back(std::move(mount));
  }
  return VolumesFromMounts(kept);
}

}  // namespace zorvel
