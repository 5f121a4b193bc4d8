#pragma once
// Moves through the file list. Every move yields the new working folder; the
// window then shows it (ShowFolder) and keeps it. Moves through the drive
// selector need no function: DriveItem::path is where an item leads.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "browser/file_list_item.h"

namespace zorvel {

// Double click or Enter on an item: ".." leads to the parent folder, a folder
// into it. A dump file leads nowhere (what it does depends on the window's
// mode and belongs to the passport panel; DumpFilePath names the file).
std::optional<std::string> FolderAfterActivating(std::string_view work_folder, const FileListItem& item);

// The full path of an entry of the listed folder.
std::string DumpFilePath(std::string_view work_folder, const FileListItem& item);

// Backspace goes up: the index of the ".." entry, which the window selects and
// activates. Nothing at the root of a volume, where the list has no way up:
// Backspace then neither enters the first folder nor takes the first dump.
std::optional<std::size_t> BackspaceItem(const std::vector<FileListItem>& items);

}  // namespace zorvel
