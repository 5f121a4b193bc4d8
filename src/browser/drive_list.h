#pragma once
// The drive selector: every volume, and under the volume of the working folder
// the chain of folders that leads to it, indented by depth.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "browser/volumes.h"

namespace zorvel {

enum class DriveListImage : int {
  kFixed = 0,
  kCdRom = 1,
  kRemovable = 2,
  kNetwork = 3,
  kFolder = 4,
};

struct DriveItem {
  std::string caption;  // "Локальный диск (/home)", or a folder's name
  int indent = 0;       // 0 for a volume, 2 * depth for the folder at that depth
  DriveListImage image = DriveListImage::kFixed;
  // The working folder that selecting this item makes: the volume's root, or
  // the path down to and including this folder.
  std::string path;
};

struct DriveList {
  std::vector<DriveItem> items;
  // The deepest item of the working folder's chain (its volume when it is the
  // root); nothing when the folder lies on none of the volumes.
  std::optional<std::size_t> selected;
};

// "Локальный диск (" + root + ")" and the like.
std::string DriveCaption(const Volume& volume);

// The items for `work_folder` (normalised). Its chain is split at "/" below
// its volume's root and placed right after that volume's item.
DriveList BuildDriveList(const std::vector<Volume>& volumes, std::string_view work_folder);

}  // namespace zorvel
