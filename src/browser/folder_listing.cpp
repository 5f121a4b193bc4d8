/*
 * Turns the raw entries of ReadFolderEntries into list items in a repeatable order. ListFolder
 * parts them into one vector of folders and three of dumps, sorts each by bytes and joins them
 * behind the optional "..". MakeItem gives every item the date text and the level key that the
 * window's own sort later compares. A failed read becomes an error text, and entries already
 * gathered are dropped.
 */
#include "browser/folder_listing.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "base/calendar_time.h"
#include "base/file_io.h"
#include "base/local_time.h"
#include "browser/folder_entries.h"
#include "dump/dump_format.h"

namespace zorvel {
namespace {

// An unknown time, or one without a local calendar form, gives an empty text. tm counts years from
// 1900 and months from 0, so 124 and 0 come out as 2024 and 1.
std::string ModificationDate(std::optional<std::time_t> seconds) {
  if (!seconds) return {};
  const std::optional<std::tm> tm = LocalCalendarTime(*seconds);
  if (!tm) return {};
  return FormatDateTime({tm->tm_year + 1900, tm->tm_mon + 1, tm->tm_mday, tm->tm_hour, tm->tm_min});
}

// `err` is an errno number on Windows too, where the reader converts the system's codes first.
std::string FolderReadFailure(const std::string& folder, int err) {
  std::string reason;
  switch (err) {
    case ENOENT:
      reason = "папка не найдена";
      break;
    case EACCES:
    case EPERM:
      reason = "нет доступа";
      break;
    case ENOTDIR:
      reason = "это не папка";
      break;
    default:
      reason = std::strerror(err);
      break;
  }
  return "Не удалось прочитать папку " + Quoted(folder) + ": " + reason;
}

FileListItem MakeItem(std::string caption, FileListImage image, std::string date, const char* level) {
  FileListItem item;
  item.caption = std::move(caption);
  item.image = image;
  item.sub_items[kDateSubItem] = std::move(date);
  item.sub_items[kLevelSubItem] = level;
  return item;
}

// Dump files come in three searches, one per extension.
std::size_t DumpGroup(DumpKind kind) {
  // The default stands for .pkd: ReadFolderEntries has already left out files of kind kOther.
  switch (kind) {
    case DumpKind::kRpk:
      return 0;
    case DumpKind::kSai:
      return 1;
    default:
      return 2;
  }
}

// Search order of one group: byte order, so that names the list cannot tell
// apart ("a.rpk", "A.rpk") always come out the same way.
void SortByBytes(std::vector<FileListItem>& items) {
  // Capitals come first in this order: "B.rpk" (66) precedes "a.rpk" (97).
  std::sort(items.begin(), items.end(),
            [](const FileListItem& a, const FileListItem& b) { return a.caption < b.caption; });
}

}  // namespace

Result<std::vector<FileListItem>> ListFolder(const std::string& folder, ParentEntry parent, HiddenEntries hidden) {
  FolderEntries read;
  int error = 0;
  if (!ReadFolderEntries(folder, hidden, read, error)) return Error{FolderReadFailure(folder, error)};

  std::vector<FileListItem> folders;
  std::vector<FileListItem> dumps[3];  // .rpk, .sai, .pkd
  for (FolderEntry& entry : read.entries) {
    if (entry.folder) {
      folders.push_back(MakeItem(std::move(entry.name), FileListImage::kFolder, ModificationDate(entry.modified),
                                 kFolderLevelKey));
    } else {
      // The group must be found before the name is moved into the item, since its extension
      // decides the group.
      const std::size_t group = DumpGroup(KindOfFile(entry.name));
      dumps[group].push_back(
          MakeItem(std::move(entry.name), FileListImage::kDumpFile, ModificationDate(entry.modified), kDumpLevelKey));
    }
  }

  std::vector<FileListItem> items;
  // The extra 1 is room for "..", reserved even when that entry is hidden.
  std::size_t total = folders.size() + dumps[0].size() + dumps[1].size() + dumps[2].size() + 1;
  items.reserve(total);
  if (parent == ParentEntry::kShow) {
    std::string date = ModificationDate(read.parent_modified);
    items.push_back(MakeItem(kParentFolderCaption, FileListImage::kParentFolder, std::move(date), kFolderLevelKey));
  }
  SortByBytes(folders);
  std::move(folders.begin(), folders.end(), std::back_inserter(items));
  for (auto& group : dumps) {
    SortByBytes(group);
    std::move(group.begin(), group.end(), std::back_inserter(items));
  }
  return items;
}

}  // namespace zorvel
