#include "base/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/output_target.h"
#include "base/regular_file.h"
#include "base/system_error_text.h"

namespace zorvel {
namespace {

std::string SystemError(int err) { return SystemErrorText(err); }

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  std::filesystem::path folder = file.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

// The hidden temporaries are ".NAME.PID-TAG": the writer's process id, then a
// number (unnamed files named at commit) or mkstemp's letters.
std::string TemporaryPrefix(const std::filesystem::path& target) { return "." + target.filename().string() + "."; }

// The process id of a temporary of `prefix`, or 0 when `name` is not one.
pid_t WriterOfTemporary(std::string_view name, std::string_view prefix) {
  if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return 0;
  std::string_view rest = name.substr(prefix.size());
  std::size_t dash = rest.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest.size()) return 0;
  long long pid = 0;
  auto [end, ec] = std::from_chars(rest.data(), rest.data() + dash, pid);
  if (ec != std::errc() || end != rest.data() + dash || pid <= 0) return 0;
  for (char c : rest.substr(dash + 1)) {
    bool tag = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!tag) return 0;
  }
  return static_cast<pid_t>(pid);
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

std::string Quoted(const std::filesystem::path& path) { return "\"" + path.string() + "\""; }

void RemoveStrayTemporaries(const std::filesystem::path& target) {
  const std::string prefix = TemporaryPrefix(target);
  DIR* folder = ::opendir(FolderOf(target).c_str());
  if (folder == nullptr) return;
  const int folder_fd = ::dirfd(folder);
  const pid_t self = ::getpid();
  while (const dirent* entry = ::readdir(folder)) {
    const pid_t writer = WriterOfTemporary(entry->d_name, prefix);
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
    ::unlink(temp_.c_str());
    temp_.clear();
  }
}

Result<void> AtomicFileWriter::Open(const std::filesystem::path& target) {
  Discard();
  shown_ = target;
  Result<std::filesystem::path> resolved = ResolveOutputTarget(target);
  if (!resolved.ok()) return resolved.error();
  target_ = *resolved;
  const std::filesystem::path folder = FolderOf(target_);
  RemoveStrayTemporaries(target_);
  // The new data goes into a file without a name: a process killed while
  // writing leaves nothing behind in the folder. File systems without unnamed
  // files get a hidden temporary name instead.
  const mode_t mask = ProcessUmask();
  int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666 & ~mask);
  if (fd >= 0) {
    fd_ = fd;
    return Ok();
  }
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    return Error{"Не удалось создать файл " + Quoted(shown_) + ": " + SystemError(errno)};
  }
  std::string pattern = (folder / (TemporaryPrefix(target_) + std::to_string(::getpid()) + "-XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    return Error{"Не удалось создать файл " + Quoted(shown_) + ": " + SystemError(errno)};
  }
  fd_ = fd;
  temp_ = name.data();
  // mkstemp makes the file 0600; a saved dump or report should get the usual
  // permissions, as if it had been created directly.
  ::fchmod(fd_, 0666 & ~mask);
  return Ok();
}

Result<void> AtomicFileWriter::Write(std::string_view bytes) {
  if (fd_ < 0) return Error{"Файл " + Quoted(shown_) + " не открыт для записи"};
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      Discard();
      return Error{"Не удалось записать файл " + Quoted(shown_) + ": " + SystemError(err)};
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return Ok();
}

// Gives the unnamed file a temporary name beside the target, so that rename
// can put it in place in one step.
bool AtomicFileWriter::NameUnnamedFile() {
  const std::filesystem::path folder = FolderOf(target_);
  const std::string fd_link = "/proc/self/fd/" + std::to_string(fd_);
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const auto stamp = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::filesystem::path name =
        folder / (TemporaryPrefix(target_) + std::to_string(::getpid()) + "-" +
                  std::to_string((stamp + attempt) % 1000000007ULL));
    if (::linkat(AT_FDCWD, fd_link.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
        ::linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) {
      temp_ = name;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

Result<void> AtomicFileWriter::Commit(const StopToken& stop) {
  if (fd_ < 0) return Error{"Файл " + Quoted(shown_) + " не открыт для записи"};
  if (stop.requested()) {
    Discard();
    return Error{"Запись файла " + Quoted(shown_) + " прервана"};
  }
  int err = ::fsync(fd_) != 0 ? errno : 0;
  if (err == 0 && temp_.empty() && !NameUnnamedFile()) err = errno;
  if (::close(fd_) != 0 && err == 0) err = errno;
  fd_ = -1;
  if (err != 0) {
    Discard();
    return Error{"Не удалось записать файл " + Quoted(shown_) + ": " + SystemError(err)};
  }
  // The target may have been swapped for something else while the data was
  // written; the rename would replace that node.
  struct stat st {};
  if (::lstat(target_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    Discard();
    return Error{"Нельзя записать файл " + Quoted(shown_) + ": это не файл (" + KindOfNonRegular(st.st_mode) + ")"};
  }
  if (stop.requested()) {
    Discard();
    return Error{"Запись файла " + Quoted(shown_) + " прервана"};
  }
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    err = errno;
    Discard();
    return Error{"Не удалось заменить файл " + Quoted(shown_) + ": " + SystemError(err)};
  }
  temp_.clear();
  // The new name itself must reach the disk, or a power cut could bring the old
  // file back after the user was told the new one was saved.
  int dir = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return Ok();
}

Result<void> WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes) {
  AtomicFileWriter writer;
  if (auto r = writer.Open(target); !r) return r;
  if (auto r = writer.Write(bytes); !r) return r;
  return writer.Commit();
}

ReadOutcome ReadWholeFile(const std::filesystem::path& path, std::uint64_t max_bytes) {
  ReadOutcome out;
  Result<RegularFile> file = RegularFile::Open(path);
  if (!file.ok()) {
    out.error = {ReadFailure::kCannotOpen, file.error().message};
    return out;
  }
  if (file->size() > max_bytes) {
    out.error = {ReadFailure::kTooLarge, "Файл " + Quoted(path) + " слишком велик"};
    return out;
  }
  // The size is a hint only: the file may grow or shrink while it is read.
  std::string bytes;
  bytes.reserve(static_cast<size_t>(file->size()));
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = ::read(file->fd(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      out.error = {ReadFailure::kReadError, "Не удалось прочитать файл " + Quoted(path) + ": " + SystemError(errno)};
      return out;
    }
    if (n == 0) break;
    if (bytes.size() + static_cast<size_t>(n) > max_bytes) {
      out.error = {ReadFailure::kTooLarge, "Файл " + Quoted(path) + " слишком велик"};
      return out;
    }
    bytes.append(buffer, static_cast<size_t>(n));
  }
  out.ok = true;
  out.bytes = std::move(bytes);
  return out;
}

Result<std::string> ReadFileRange(const std::filesystem::path& path, std::uint64_t offset, std::size_t length) {
  Result<RegularFile> file = RegularFile::Open(path);
  if (!file.ok()) return file.error();
  std::string bytes(length, '\0');
  size_t got = 0;
  while (got < length) {
    ssize_t n = ::pread(file->fd(), bytes.data() + got, length - got, static_cast<off_t>(offset + got));
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error{"Не удалось прочитать файл " + Quoted(path) + ": " + SystemError(errno)};
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

}  // namespace zorvel
