#include "browser/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>

#include "base/file_io.h"
#include "base/local_time.h"
#include "dump/dump_format.h"

namespace zorvel {
namespace {

std::string ModificationDate(const struct stat& st) {
  std::tm tm{};
  std::time_t seconds = st.st_mtim.tv_sec;
  if (localtime_r(&seconds, &tm) == nullptr) return {};
  return FormatDateTime({tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min});
}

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
  switch (kind) {
    case DumpKind::kRpk:
      return 0;
    case DumpKind::kSai:
      return 1;
    default:
      return 2;
  }
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

// Search order of one group: byte order, so that names the list cannot tell
// apart ("a.rpk", "A.rpk") always come out the same way.
void SortByBytes(std::vector<FileListItem>& items) {
  std::sort(items.begin(), items.end(),
            [](const FileListItem& a, const FileListItem& b) { return a.caption < b.caption; });
}

}  // namespace

Result<std::vector<FileListItem>> ListFolder(const std::string& folder, ParentEntry parent, HiddenEntries hidden) {
  std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
  if (!dir) return Error{FolderReadFailure(folder, errno)};
  int dir_fd = ::dirfd(dir.get());

  std::vector<FileListItem> folders;
  std::vector<FileListItem> dumps[3];  // .rpk, .sai, .pkd
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (entry == nullptr) {
      if (errno != 0) return Error{FolderReadFailure(folder, errno)};
      break;
    }
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    if (name[0] == '.' && hidden == HiddenEntries::kHide) continue;

    DumpKind kind = KindOfFile(name);
    // Most of a folder may be other files; they need no stat.
    if (entry->d_type == DT_REG && kind == DumpKind::kOther) continue;
    if (entry->d_type != DT_REG && entry->d_type != DT_DIR && entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) {
      continue;
    }
    struct stat st {};
    if (::fstatat(dir_fd, name, &st, 0) != 0) continue;  // vanished, or a dangling link
    if (S_ISDIR(st.st_mode)) {
      folders.push_back(MakeItem(name, FileListImage::kFolder, ModificationDate(st), kFolderLevelKey));
    } else if (S_ISREG(st.st_mode) && kind != DumpKind::kOther) {
      dumps[DumpGroup(kind)].push_back(MakeItem(name, FileListImage::kDumpFile, ModificationDate(st), kDumpLevelKey));
    }
  }

  std::vector<FileListItem> items;
  std::size_t total = folders.size() + dumps[0].size() + dumps[1].size() + dumps[2].size() + 1;
  items.reserve(total);
  if (parent == ParentEntry::kShow) {
    struct stat st {};
    std::string date = ::fstatat(dir_fd, "..", &st, 0) == 0 ? ModificationDate(st) : std::string{};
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
