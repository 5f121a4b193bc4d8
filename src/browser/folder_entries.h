#pragma once
// The system's half of a folder listing: the names in a folder that may go
// into the file list, each a folder or a regular file, links followed.
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "browser/folder_listing.h"

namespace zorvel {

struct FolderEntry {
  std::string name;  // UTF-8
  bool folder = false;  // else a regular file with a dump's extension
  std::optional<std::time_t> modified;
};

struct FolderEntries {
  std::vector<FolderEntry> entries;  // in the order the system lists them
  std::optional<std::time_t> parent_modified;
};

// The subfolders and dump files of `folder` ("." and ".." left out, hidden
// names as `hidden` says). Entries that vanish or cannot be looked at are
// left out; false with errno's number when the folder cannot be read.
bool ReadFolderEntries(const std::string& folder, HiddenEntries hidden, FolderEntries& out, int& error_number);

}  // namespace zorvel
