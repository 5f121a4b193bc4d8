#include "base/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "base/file_node_posix.h"
#include "base/output_target.h"
#include "base/stray_temporaries.h"

namespace zorvel {
namespace {

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  std::filesystem::path folder = file.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

// The process's umask, read once: reading it means setting it, and two saves
// on two threads (a batch's workers) reading it at once would leave it at 0.
mode_t ProcessUmask() {
  static const mode_t mask = [] {
    const mode_t value = ::umask(0);
    ::umask(value);
    return value;
  }();
  return mask;
}

}  // namespace

void RemoveStrayTemporaries(const std::filesystem::path& target) {
  const std::string prefix = TemporaryPrefix(target);
  DIR* folder = ::opendir(FolderOf(target).c_str());
  if (folder == nullptr) return;
  const int folder_fd = ::dirfd(folder);
  const pid_t self = ::getpid();
  while (const dirent* entry = ::readdir(folder)) {
    const pid_t writer = static_cast<pid_t>(WriterOfTemporary(entry->d_name, prefix));
    // Another thread of this process may be saving the same target; a process
    // that still runs may be about to rename its file.
    if (writer == 0 || writer == self) continue;
    if (::kill(writer, 0) == 0 || errno != ESRCH) continue;
    ::unlinkat(folder_fd, entry->d_name, 0);
  }
  ::closedir(folder);
}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

void AtomicFileWriter::Discard() {
  if (fd_ >= 0) {
    ::close(fd_);  // an unnamed file vanishes with its last descriptor
    fd_ = -1;
  }
  if (!temp_.empty()) {
    ::unlinkat(folder_fd_, temp_.c_str(), 0);
    temp_.clear();
  }
  if (folder_fd_ >= 0) {
    ::close(folder_fd_);
    folder_fd_ = -1;
  }
}

Result<void> AtomicFileWriter::Open(const std::filesystem::path& target, ProtectedFiles untouchable) {
  if (Result<void> taken = TakeTarget(target, std::move(untouchable)); !taken) return taken;
  const std::filesystem::path folder = FolderOf(target_);
  folder_fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that may be written but not listed is still a place to write.
  if (folder_fd_ < 0 && errno == EACCES) folder_fd_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd_ < 0) return Failed("создать", errno);
  RemoveStrayTemporaries(target_);
  // The new data goes into a file without a name: a process killed while
  // writing leaves nothing behind in the folder. File systems without unnamed
  // files get a hidden temporary name instead.
  const mode_t mode = 0666 & ~ProcessUmask();
  int fd = ::openat(folder_fd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (fd >= 0) {
    fd_ = fd;
    return Ok();
  }
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return Failed("создать", errno);
  const std::string prefix = TemporaryPrefix(target_) + std::to_string(::getpid()) + "-";
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const auto stamp = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::string name = prefix + std::to_string((stamp + attempt) % 1000000007ULL);
    fd = ::openat(folder_fd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) {
      fd_ = fd;
      temp_ = std::move(name);
      return Ok();
    }
    if (errno != EEXIST) break;
  }
  return Failed("создать", errno);
}

Result<void> AtomicFileWriter::Write(std::string_view bytes) {
  if (fd_ < 0) return Error{"Файл " + Quoted(shown_) + " не открыт для записи"};
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      Discard();
      return Failed("записать", err);
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return Ok();
}

// Gives the unnamed file a temporary name beside the target, so that one
// rename can put it in place.
bool AtomicFileWriter::NameUnnamedFile() {
  const std::string fd_link = "/proc/self/fd/" + std::to_string(fd_);
  const std::string prefix = TemporaryPrefix(target_) + std::to_string(::getpid()) + "-";
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const auto stamp = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::string name = prefix + std::to_string((stamp + attempt) % 1000000007ULL);
    if (::linkat(AT_FDCWD, fd_link.c_str(), folder_fd_, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
        ::linkat(fd_, "", folder_fd_, name.c_str(), AT_EMPTY_PATH) == 0) {
      temp_ = std::move(name);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

// A file written anew keeps what the old one was: its mode, and its owner and
// group where this process may give them (root, or the group for a member).
// Without its owner it loses the set-id bits, which would otherwise pass to
// this process's user.
void AtomicFileWriter::TakeOverModeAndOwner() {
  struct stat old {};
  if (::fstatat(folder_fd_, name_.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(old.st_mode)) return;
  struct stat mine {};
  if (::fstat(fd_, &mine) != 0) return;
  bool owner_kept = mine.st_uid == old.st_uid && mine.st_gid == old.st_gid;
  if (!owner_kept) owner_kept = ::fchown(fd_, old.st_uid, old.st_gid) == 0;
  if (!owner_kept && mine.st_gid != old.st_gid) (void)::fchown(fd_, static_cast<uid_t>(-1), old.st_gid);
  const mode_t mode = old.st_mode & (owner_kept ? 07777 : 01777);
  (void)::fchmod(fd_, mode);
}

Result<void> AtomicFileWriter::Commit(const StopToken& stop) {
  if (fd_ < 0) return Error{"Файл " + Quoted(shown_) + " не открыт для записи"};
  if (stop.requested()) {
    Discard();
    return Error{"Запись файла " + Quoted(shown_) + " прервана"};
  }
  TakeOverModeAndOwner();
  int err = ::fsync(fd_) != 0 ? errno : 0;
  if (err == 0 && temp_.empty() && !NameUnnamedFile()) err = errno;
  if (::close(fd_) != 0 && err == 0) err = errno;
  fd_ = -1;
  if (err != 0) {
    Discard();
    return Failed("записать", err);
  }
  if (stop.requested()) {
    Discard();
    return Error{"Запись файла " + Quoted(shown_) + " прервана"};
  }
  if (Result<void> replaced = Replace(); !replaced) {
    Discard();
    return replaced;
  }
  // The new name itself must reach the disk, or a power cut could bring the old
  // file back after the user was told the new one was saved.
  int dir = ::openat(folder_fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  Discard();
  return Ok();
}

// The new data takes the target's name. Where the file system can exchange two
// names in one step, the node that was under the name is looked at after the
// exchange: what was looked at is then exactly what was replaced, even if
// someone put a link or another file there a moment earlier.
Result<void> AtomicFileWriter::Replace() {
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (::renameat2(folder_fd_, temp_.c_str(), folder_fd_, name_.c_str(), RENAME_EXCHANGE) == 0) {
      struct stat replaced {};
      Result<void> allowed = ::fstatat(folder_fd_, temp_.c_str(), &replaced, AT_SYMLINK_NOFOLLOW) == 0
                                 ? untouchable_.CheckNode(NodeOfStat(replaced), shown_)
                                 : Failed("заменить", errno);
      if (!allowed) {
        if (::renameat2(folder_fd_, temp_.c_str(), folder_fd_, name_.c_str(), RENAME_EXCHANGE) != 0) {
          // The old file stays under the hidden name: never removed.
          const std::string hidden = temp_;
          temp_.clear();
          return Error{allowed.error().message + "; прежний файл остался под именем " +
                       Quoted(FolderOf(target_) / hidden)};
        }
        return allowed;
      }
      ::unlinkat(folder_fd_, temp_.c_str(), 0);  // the old file
      temp_.clear();
      return Ok();
    }
    if (errno == ENOENT) {
      // Nothing under the name: the new file is put there unless something
      // appeared in between, which is then looked at as above.
      if (::renameat2(folder_fd_, temp_.c_str(), folder_fd_, name_.c_str(), RENAME_NOREPLACE) == 0) {
        temp_.clear();
        return Ok();
      }
      if (errno == EEXIST) continue;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return Failed("заменить", errno);
    // A file system that cannot exchange names: looked at just before.
    struct stat existing {};
    if (::fstatat(folder_fd_, name_.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
      if (Result<void> allowed = untouchable_.CheckNode(NodeOfStat(existing), shown_); !allowed) return allowed;
    }
    if (::renameat(folder_fd_, temp_.c_str(), folder_fd_, name_.c_str()) != 0) return Failed("заменить", errno);
    temp_.clear();
    return Ok();
  }
  return Failed("заменить", EEXIST);
}

}  // namespace zorvel
