#pragma once
// Order of the file list. The window's sort column: 0 compares the
// captions, n >= 1 compares sub-item n - 1 (1 the date text, 2 the level key).
#include <vector>

#include "browser/file_list_item.h"

namespace zorvel {

// The sort column a listing leaves behind: its second sort is by the level key.
inline constexpr int kSortColumnAfterListing = 2;

// CompareListTexts of the two items' texts in `sort_column`. A sub-item the items
// do not have compares as an empty text; a negative column as the caption.
int CompareFileListItems(const FileListItem& a, const FileListItem& b, int sort_column);

// One stable sort of the list by `sort_column`.
void SortFileListBy(std::vector<FileListItem>& items, int sort_column);

// What a listing does: sort by name (column 0), then stably by level key
// (column 2). The result: ".." and the folders, then the dump files, each group
// by name. Returns the sort column the window is left with.
int SortFileList(std::vector<FileListItem>& items);

}  // namespace zorvel
