/*
 * Builds the drive selector as a flat list in which position and indent stand for the tree.
 * Volumes keep their given order, and the folders leading to the working folder follow their own
 * volume.
 */
#include "browser/drive_list.h"

#include "browser/folder_path.h"

namespace zorvel {
namespace {

DriveListImage ImageOf(DriveType type) {
  switch (type) {
    case DriveType::kCdRom:
      return DriveListImage::kCdRom;
    case DriveType::kRemovable:
      return DriveListImage::kRemovable;
    case DriveType::kNetwork:
      return DriveListImage::kNetwork;
    case DriveType::kFixed:
      break;
  }
  return DriveListImage::kFixed;
}

}  // namespace

std::string DriveCaption(const Volume& volume) {
  const char* kind = "Локальный диск (";
  switch (volume.type) {
    case DriveType::kCdRom:
      kind = "CD-ROM дисковод (";
      break;
    case DriveType::kRemovable:
      kind = "Съемный диск (";
      break;
    case DriveType::kNetwork:
      kind = "Сетевой диск (";
      break;
    case DriveType::kFixed:
      break;
  }
  // A drive is named as Explorer names it, "C:", without its slash.
  std::string root = volume.root;
  // The length alone would also match a root such as "/ab", so the whole text must be a root too.
  // Only the caption loses the slash; the item's path keeps it.
  if (root.size() == 3 && FolderRootLength(root) == 3) root.pop_back();
  return kind + root + ")";
}

DriveList BuildDriveList(const std::vector<Volume>& volumes, std::string_view work_folder) {
  DriveList list;
  const Volume* home = VolumeOf(volumes, work_folder);
  for (const Volume& volume : volumes) {
    list.items.push_back({DriveCaption(volume), 0, ImageOf(volume.type), volume.root});
    // Compared by address, so VolumeOf must point into this same vector.
    if (&volume != home) continue;
    std::string path = volume.root;
    int depth = 0;
    for (const std::string& name : ComponentsUnder(work_folder, volume.root)) {
      path = JoinPath(path, name);
      ++depth;
      list.items.push_back({name, 2 * depth, DriveListImage::kFolder, path});
    }
    // Taken before later volumes are added, while the last item is still the deepest folder, or
    // the volume itself when there are none.
    list.selected = list.items.size() - 1;
  }
  return list;
}

}  // namespace zorvel
