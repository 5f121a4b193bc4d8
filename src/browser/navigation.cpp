/*
 * Decides by an item's image, not its caption, where a move leads, and returns a path or an index
 * for the caller to act on.
 */
#include "browser/navigation.h"

#include "browser/folder_path.h"

namespace zorvel {

std::optional<std::string> FolderAfterActivating(std::string_view work_folder, const FileListItem& item) {
  switch (item.image) {
    case FileListImage::kParentFolder:
      return ParentFolder(work_folder);
    case FileListImage::kFolder:
      return JoinPath(work_folder, item.caption);
    case FileListImage::kDumpFile:
      break;
  }
  return std::nullopt;
}

std::string DumpFilePath(std::string_view work_folder, const FileListItem& item) {
  return JoinPath(work_folder, item.caption);
}

// Index 0 is a valid answer, so callers must test whether there is a value, not the value itself.
std::optional<std::size_t> BackspaceItem(const std::vector<FileListItem>& items) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].image == FileListImage::kParentFolder) return i;
  }
  return std::nullopt;
}

}  // namespace zorvel
