#pragma once
// Everything the browser shows for a working folder, built in one call: the
// window rebuilds its drive selector and file list from it after every move.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "browser/drive_list.h"
#include "browser/file_list_item.h"
#include "browser/folder_listing.h"
#include "browser/volumes.h"

namespace zorvel {

struct FolderView {
  std::string folder;  // the working folder, normalised: what the window's work folder becomes
  DriveList drives;
  std::vector<FileListItem> files;  // in the window's order
  int sort_column = 0;              // the sort column the listing leaves
  // Why the list is empty when the folder could not be read (vanished folder,
  // no access, volume without a medium); names the folder.
  std::optional<std::string> error;
};

// The drive selector for the folder, and its listing sorted as the window
// sorts it; ".." is left out at the root of a volume.
FolderView ShowFolder(std::string_view work_folder, const std::vector<Volume>& volumes,
                      HiddenEntries hidden = HiddenEntries::kHide);

// The same with the machine's volumes as they are now.
FolderView ShowFolder(std::string_view work_folder, HiddenEntries hidden = HiddenEntries::kHide);

}  // namespace zorvel
