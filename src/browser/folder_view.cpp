/*
 * Builds the complete view of a folder: normalise the path, build the drive list, read the folder,
 * sort. Normalising comes first because the test for a volume's root compares texts. An unreadable
 * folder still yields a view, with its error set.
 */
#include "browser/folder_view.h"

#include "browser/file_list_sort.h"
#include "browser/folder_listing.h"
#include "browser/folder_path.h"

namespace zorvel {

FolderView ShowFolder(std::string_view work_folder, const std::vector<Volume>& volumes, HiddenEntries hidden) {
  FolderView view;
  view.folder = NormaliseFolderPath(work_folder);
  view.drives = BuildDriveList(volumes, view.folder);

  const Volume* volume = VolumeOf(volumes, view.folder);
  // "/" counts as a root even when `volumes` does not hold it.
  bool volume_root = view.folder == kSystemVolumeRoot || (volume != nullptr && volume->root == view.folder);
  Result<std::vector<FileListItem>> listing =
      ListFolder(view.folder, volume_root ? ParentEntry::kHide : ParentEntry::kShow, hidden);
  if (listing) {
    view.files = std::move(listing.value());
  } else {
    view.error = listing.error().message;
  }
  // Runs after a failed listing too, so the sort column is set even for an empty list.
  view.sort_column = SortFileList(view.files);
  return view;
}

FolderView ShowFolder(std::string_view work_folder, HiddenEntries hidden) {
  return ShowFolder(work_folder, ReadSystemVolumes(), hidden);
}

}  // namespace zorvel
