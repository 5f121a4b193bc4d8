#pragma once
// What the file list holds for a folder: "..", the subfolders and the dump
// files (.rpk, .sai, .pkd; the extension compared exactly, letter case
// included), each with its modification date and level key.
#include <string>
#include <vector>

#include "base/result.h"
#include "browser/file_list_item.h"

namespace zorvel {

// The root of a volume has no way up in the list (the drive selector leads to
// the other volumes), every other folder starts with "..".
enum class ParentEntry { kShow, kHide };

// A name that starts with "." marks a hidden entry: a home folder holds dozens
// of them (.config, .local, .cache) that only clutter a list of dumps, so the
// list leaves them out unless the settings ask for them.
enum class HiddenEntries { kHide, kShow };

// The entries in search order: "..", the folders, then the .rpk, .sai and .pkd
// files, each group in byte order of the names; SortFileList puts them in the
// window's order. A folder is listed as a folder whatever its name, a dump is
// a regular file (or a link to one); links are followed. Entries that vanish
// or cannot be examined while the folder is read are left out. The error names
// the folder when it cannot be read at all.
Result<std::vector<FileListItem>> ListFolder(const std::string& folder, ParentEntry parent,
                                             HiddenEntries hidden = HiddenEntries::kHide);

}  // namespace zorvel
