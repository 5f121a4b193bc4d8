/*
 * Decides which file a write will really replace and whether it may be replaced.
 * ResolveOutputTarget follows symbolic links by hand, one at a time, so that each can be tested
 * before it is followed. ProtectedFiles keeps device and inode pairs instead of paths, and
 * CheckNode compares a found node with them. Check joins the two for a path, while CheckNode alone
 * serves a caller that already holds the node's stat data.
 */
#include "base/output_target.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "base/file_io.h"
#include "base/regular_file.h"
#include "base/system_error_text.h"

namespace zorvel {
namespace {

// As the kernel allows when it follows links itself.
constexpr int kMaxLinkHops = 40;

// The kernel keeps this link pointing at the executable of the calling process, whatever name it
// was started under.
constexpr const char* kRunningProgram = "/proc/self/exe";

Error CannotWrite(const std::filesystem::path& target, const std::string& why) {
  return Error{"Нельзя записать файл " + Quoted(target) + ": " + why};
}

// A bare name such as "a.txt" has an empty parent path, which stat and opendir would reject, so it
// becomes the current folder.
std::filesystem::path FolderOf(const std::filesystem::path& file) {
  std::filesystem::path folder = file.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

// fs.protected_symlinks: in a sticky folder anyone may write to, a link is
// followed only by its owner or the folder's owner. Another user's link there
// is how a file of the follower gets replaced by someone who cannot write it.
bool KernelWouldFollow(const struct stat& link, const std::filesystem::path& link_path) {
  struct stat folder {};
  if (::stat(FolderOf(link_path).c_str(), &folder) != 0) return true;  // looked at again when written
  const bool shared_sticky = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  // Both bits are needed for the restriction: a folder that is only sticky, or only writable by
  // others, leaves its links free to follow.
  if (!shared_sticky) return true;
  const uid_t follower = ::geteuid();
  return link.st_uid == follower || link.st_uid == folder.st_uid;
}

// An inode number is unique only within one device, so both must match.
bool SameNode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

Result<std::filesystem::path> ResolveOutputTarget(const std::filesystem::path& target) {
  std::filesystem::path current = target;
  for (int hops = 0;; ++hops) {
    struct stat st {};
    // lstat looks at the link itself; stat would follow the whole chain at once and skip the
    // ownership test.
    if (::lstat(current.c_str(), &st) != 0) {
      // Nothing there yet: the new file is made under this name.
      if (errno == ENOENT) return current;
      return CannotWrite(target, SystemErrorText(errno));
    }
    if (S_ISREG(st.st_mode)) return current;
    if (!S_ISLNK(st.st_mode)) return CannotWrite(target, "это не файл (" + KindOfNonRegular(st.st_mode) + ")");
    // Forty links are followed and a forty-first is refused, which also ends a chain that loops.
    if (hops == kMaxLinkHops) return CannotWrite(target, SystemErrorText(ELOOP));
    if (!KernelWouldFollow(st, current)) {
      return CannotWrite(target, "ссылка " + Quoted(current) +
                                     " принадлежит другому пользователю и лежит в общей папке; система по таким "
                                     "ссылкам не переходит");
    }
    // readlink cuts a long text without an error. One spare byte reveals that: for a link of 10
    // characters the buffer holds 11, and a result of 11 means the link has grown since lstat.
    // Some links, such as those in /proc, report size 0 and get room for 255.
    std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    ssize_t length = ::readlink(current.c_str(), link.data(), link.size());
    if (length < 0) return CannotWrite(target, SystemErrorText(errno));
    if (static_cast<std::size_t>(length) >= link.size()) return CannotWrite(target, "ссылка изменилась при чтении");
    link.resize(static_cast<std::size_t>(length));
    std::filesystem::path next(link);
    // A relative link counts from the folder that holds it, not from the current one: "/a/b"
    // pointing to "../c" continues at "/a/../c".
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
}

void ProtectedFiles::Add(const std::filesystem::path& file, std::string role) {
  struct stat st {};
  // stat follows links, so the file behind a link is the one recorded.
  if (::stat(file.c_str(), &st) != 0) return;
  entries_.push_back({st.st_dev, st.st_ino, std::move(role)});
}

void ProtectedFiles::AddRunningProgram() {
  Add(kRunningProgram, "выполняемая программа");
  std::error_code ec;
  // The link is read as text here because the folder's path is needed; the identity was already
  // recorded above.
  const std::filesystem::path executable = std::filesystem::read_symlink(kRunningProgram, ec);
  if (ec) return;
  DIR* folder = ::opendir(FolderOf(executable).c_str());
  if (folder == nullptr) return;
  const int folder_fd = ::dirfd(folder);
  while (const dirent* entry = ::readdir(folder)) {
    struct stat st {};
    // Flag 0 follows links, so a program elsewhere that is linked from this folder is protected
    // too. Folders also carry execute bits, hence the test for a regular file.
    if (::fstatat(folder_fd, entry->d_name, &st, 0) != 0) continue;
    if (S_ISREG(st.st_mode) && (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0) {
      entries_.push_back({st.st_dev, st.st_ino, "программа из папки выполняемой программы"});
    }
  }
  ::closedir(folder);
}

// The type tests come first, and the hard link test last, so a protected file with several names
// is reported by its role.
Result<void> ProtectedFiles::CheckNode(const struct stat& existing, const std::filesystem::path& shown) const {
  if (S_ISLNK(existing.st_mode)) return CannotWrite(shown, "имя заменено символьной ссылкой во время записи");
  if (!S_ISREG(existing.st_mode)) return CannotWrite(shown, "это не файл (" + KindOfNonRegular(existing.st_mode) + ")");
  // Always, whoever built this list: a program that replaces itself with a
  // report cannot be started again.
  struct stat running {};
  if (::stat(kRunningProgram, &running) == 0 && SameNode(running, existing)) {
    return CannotWrite(shown, "это выполняемая программа");
  }
  for (const Entry& entry : entries_) {
    if (entry.device == existing.st_dev && entry.inode == existing.st_ino)
      return CannotWrite(shown, "это " + entry.role);
  }
  if (existing.st_nlink > 1) {
    // The count includes the name being written: a file with st_nlink 3 is reported as having 2
    // others.
    return CannotWrite(shown, "у файла есть другие имена (жесткие ссылки: " + std::to_string(existing.st_nlink - 1) +
                                  "); новый файл заменил бы только одно из них");
  }
  return Ok();
}

Result<void> ProtectedFiles::Check(const std::filesystem::path& target) const {
  Result<std::filesystem::path> resolved = ResolveOutputTarget(target);
  if (!resolved.ok()) return resolved.error();
  struct stat st {};
  if (::lstat(resolved->c_str(), &st) != 0) return Ok();  // a new file
  // The resolved file is tested, but the error shows the path as the caller gave it.
  return CheckNode(st, target);
}

}  // namespace zorvel
