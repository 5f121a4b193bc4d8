/*
 * Supplies titles and cell texts for the list's columns and sorts the items by any of them.
 * Sorting compares the same texts that are shown, except that dates are first turned into keys
 * whose text order is their time order. The kind of entry outranks the chosen column, and the name
 * settles ties.
 */
#include "browser/listed_columns.h"

#include <algorithm>
#include <cctype>

#include "browser/text_compare.h"

namespace zorvel {
namespace {

bool Digits(const std::string& text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return false;
  // The cast matters because isdigit is undefined for negative values, and bytes of non-Latin text
  // can be negative as char.
  return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(at),
                     text.begin() + static_cast<std::ptrdiff_t>(at + count),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

bool IsDate(ListColumn column) { return column == ListColumn::kFileDate || column == ListColumn::kReadingDate; }

// The folders' place before the dumps, whatever the column and direction.
int Level(const FileListItem& item) {
  switch (item.image) {
    case FileListImage::kParentFolder:
      return 0;
    case FileListImage::kFolder:
      return 1;
    case FileListImage::kDumpFile:
      return 2;
  }
  return 2;
}

}  // namespace

const char* ListColumnTitle(ListColumn column) {
  switch (column) {
    case ListColumn::kName:
      return "Имя";
    case ListColumn::kFileDate:
      return "Дата";
    case ListColumn::kCrane:
      return "Кран";
    case ListColumn::kSerial:
      return "Зав. №";
    case ListColumn::kReadingDate:
      return "Дата чтения";
    case ListColumn::kModel:
      return "Модель";
  }
  return "";
}

std::string ListColumnText(const FileListItem& item, ListColumn column) {
  switch (column) {
    case ListColumn::kName:
      return item.caption;
    case ListColumn::kFileDate:
      return item.sub_items[kDateSubItem];
    case ListColumn::kCrane:
      return item.passport.crane;
    case ListColumn::kSerial:
      return item.passport.serial;
    case ListColumn::kReadingDate:
      return item.passport.reading_date;
    case ListColumn::kModel:
      return item.passport.model;
  }
  return {};
}

// "05.03.2024 14:07" becomes "202403051407". Each date key has twelve digits, so comparing them as
// strings puts them in time order.
std::string DateSortKey(const std::string& text) {
  // dd.mm.yyyy[ hh:mm]
  if (!(Digits(text, 0, 2) && text.size() >= 10 && text[2] == '.' && Digits(text, 3, 2) && text[5] == '.' &&
        Digits(text, 6, 4))) {
    // "~" is greater than any digit, so an empty or malformed date comes last in ascending order
    // and first among its level in descending order.
    return "~" + text;  // after every date
  }
  std::string key = text.substr(6, 4) + text.substr(3, 2) + text.substr(0, 2);
  if (text.size() >= 16 && text[10] == ' ' && Digits(text, 11, 2) && text[13] == ':' && Digits(text, 14, 2)) {
    key += text.substr(11, 2) + text.substr(14, 2);
  } else {
    // A date without a well-formed time counts as midnight, which keeps the key at full length.
    key += "0000";
  }
  return key;
}

void SortListedItems(std::vector<FileListItem>& items, ListColumn column, bool ascending) {
  std::stable_sort(items.begin(), items.end(), [column, ascending](const FileListItem& a, const FileListItem& b) {
    // Decided before the direction is applied, so ".." and the folders stay on top in a descending
    // sort too.
    if (Level(a) != Level(b)) return Level(a) < Level(b);
    int order = 0;
    if (IsDate(column)) {
      const std::string ka = DateSortKey(ListColumnText(a, column)), kb = DateSortKey(ListColumnText(b, column));
      order = ka < kb ? -1 : ka > kb ? 1 : 0;
    } else {
      order = CompareListTexts(ListColumnText(a, column), ListColumnText(b, column));
    }
    // Folders have empty passports, so by a passport column they tie and fall back to their names.
    // The direction applies to this tie-break as well.
    if (order == 0) order = CompareListTexts(a.caption, b.caption);
    // Equal items must give false both ways, as stable_sort needs a strict order; negating the
    // ascending test would break that.
    return ascending ? order < 0 : order > 0;
  });
}

}  // namespace zorvel
