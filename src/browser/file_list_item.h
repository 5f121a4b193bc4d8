#pragma once
// One line of the file list, as the window shows it.
#include <array>
#include <string>

namespace zorvel {

// The image of an entry also tells the navigation what the entry is.
enum class FileListImage : int {
  kParentFolder = 0,  // ".."
  kFolder = 1,
  kDumpFile = 2,
};

// Level keys of the sort: they put ".." and the folders before the dump files.
// They are sub-item 1 of every entry and are never shown.
inline constexpr const char* kFolderLevelKey = "Sort1Leavel";
inline constexpr const char* kDumpLevelKey = "Sort2Leavel";

inline constexpr const char* kParentFolderCaption = "..";

// Indices into FileListItem::sub_items.
inline constexpr std::size_t kDateSubItem = 0;
inline constexpr std::size_t kLevelSubItem = 1;

// What the file list shows of a dump's passport besides its name and file
// time, so that two readings of one crane are told apart at a glance.
struct ListedPassport {
  std::string crane;         // crane model ("КС-35714")
  std::string serial;        // crane serial number
  std::string reading_date;  // "dd.mm.yyyy hh:mm" as the passport holds it
  std::string model;         // recorder model ("ВИТ-5М", "нет")
  bool read = false;         // false: not read yet, or the file could not be read
};

struct FileListItem {
  // The entry's name exactly as the file system holds it, extension included
  // (UTF-8 on any ordinary system); ".." for the parent folder.
  std::string caption;
  FileListImage image = FileListImage::kDumpFile;
  // Sub-item 0: last modification, local time, "dd.mm.yyyy hh:mm";
  // sub-item 1: the level key.
  std::array<std::string, 2> sub_items;
  // Filled in after the listing, off the window's thread; empty for folders.
  ListedPassport passport;
};

}  // namespace zorvel
