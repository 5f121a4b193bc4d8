/*
 * Sorts the file list by one text per item, picked by column number and compared with
 * CompareListTexts. The order after a listing comes from two passes over the same list, which
 * works because each pass is stable.
 */
#include "browser/file_list_sort.h"

#include <algorithm>
#include <string_view>

#include "browser/text_compare.h"

namespace zorvel {
namespace {

std::string_view SortKey(const FileListItem& item, int sort_column) {
  if (sort_column <= 0) return item.caption;
  auto index = static_cast<std::size_t>(sort_column - 1);
  return index < item.sub_items.size() ? std::string_view(item.sub_items[index]) : std::string_view{};
}

}  // namespace

int CompareFileListItems(const FileListItem& a, const FileListItem& b, int sort_column) {
  return CompareListTexts(SortKey(a, sort_column), SortKey(b, sort_column));
}

void SortFileListBy(std::vector<FileListItem>& items, int sort_column) {
  std::stable_sort(items.begin(), items.end(), [sort_column](const FileListItem& a, const FileListItem& b) {
    return CompareFileListItems(a, b, sort_column) < 0;
  });
}

int SortFileList(std::vector<FileListItem>& items) {
  SortFileListBy(items, 0);
  // Items with equal level keys keep the name order of the first pass; with the passes swapped,
  // folders and dumps would mix.
  SortFileListBy(items, kSortColumnAfterListing);
  return kSortColumnAfterListing;
}

}  // namespace zorvel
