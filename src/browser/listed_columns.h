#pragma once
// The columns of the file list's details view and the order a click on one of
// their headers gives: ".." and the folders stay first, then the dumps by the
// column, ties by name. Dates are compared as times, not as texts.
#include <string>
#include <vector>

#include "browser/file_list_item.h"

namespace zorvel {

enum class ListColumn : int {
  kName = 0,
  kFileDate = 1,  // the file's time of last change
  kCrane = 2,     // from the dump's passport (ListedPassport), read afterwards
  kSerial = 3,
  kReadingDate = 4,
  kModel = 5,
};
inline constexpr int kListColumnCount = 6;

// "Имя", "Дата", "Кран", "Зав. №", "Дата чтения", "Модель".
const char* ListColumnTitle(ListColumn column);

// The text an item shows in `column`.
std::string ListColumnText(const FileListItem& item, ListColumn column);

// "dd.mm.yyyy hh:mm" (or a leading "dd.mm.yyyy") as "yyyymmddhhmm" for the
// order; texts that are no date stay as they are, after every date.
std::string DateSortKey(const std::string& text);

void SortListedItems(std::vector<FileListItem>& items, ListColumn column, bool ascending);

}  // namespace zorvel
