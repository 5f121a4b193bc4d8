/*
 * Walks the folder once with readdir, drops names by their spelling, extension and reported type,
 * and lets fstatat decide about the rest. Survivors go into the caller's FolderEntries unsorted,
 * with times in whole seconds. If reading fails halfway, the result is false and the entries found
 * so far stay in `out`.
 */
#include "browser/folder_entries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "dump/dump_format.h"

namespace zorvel {
namespace {

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

bool ReadFolderEntries(const std::string& folder, HiddenEntries hidden, FolderEntries& out, int& error_number) {
  std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
  if (!dir) {
    error_number = errno;
    return false;
  }
  int dir_fd = ::dirfd(dir.get());
  for (;;) {
    // readdir returns null both at the end and on failure; only errno tells the two apart, so it
    // is cleared before each call.
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (entry == nullptr) {
      if (errno != 0) {
        error_number = errno;
        return false;
      }
      break;
    }
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    if (name[0] == '.' && hidden == HiddenEntries::kHide) continue;

    DumpKind kind = KindOfFile(name);
    // Most of a folder may be other files; they need no stat.
    if (entry->d_type == DT_REG && kind == DumpKind::kOther) continue;
    // Links and entries of unknown type go on to fstatat.
    if (entry->d_type != DT_REG && entry->d_type != DT_DIR && entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) {
      continue;
    }
    struct stat st {};
    if (::fstatat(dir_fd, name, &st, 0) != 0) continue;  // vanished, or a dangling link
    if (S_ISDIR(st.st_mode)) {
      out.entries.push_back({name, true, st.st_mtim.tv_sec});
    } else if (S_ISREG(st.st_mode) && kind != DumpKind::kOther) {
      out.entries.push_back({name, false, st.st_mtim.tv_sec});
    }
  }
  // The parent's time is optional: if this lookup fails, the listing still succeeds.
  struct stat st {};
  if (::fstatat(dir_fd, "..", &st, 0) == 0) out.parent_modified = st.st_mtim.tv_sec;
  return true;
}

}  // namespace zorvel
