#include "base/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace zorvel {
namespace {

std::string SystemError(int err) { return std::strerror(err); }

}  // namespace

std::string Quoted(const std::filesystem::path& path) { return "\"" + path.string() + "\""; }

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
  target_ = target;
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  // The new data goes into a file without a name: a process killed while
  // writing leaves nothing behind in the folder. File systems without unnamed
  // files get a hidden temporary name instead.
  mode_t mask = ::umask(0);
  ::umask(mask);
  int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666 & ~mask);
  if (fd >= 0) {
    fd_ = fd;
    return Ok();
  }
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    return Error{"Не удалось создать файл " + Quoted(target) + ": " + SystemError(errno)};
  }
  std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    return Error{"Не удалось создать файл " + Quoted(target) + ": " + SystemError(errno)};
  }
  fd_ = fd;
  temp_ = name.data();
  // mkstemp makes the file 0600; a saved dump or report should get the usual
  // permissions, as if it had been created directly.
  ::fchmod(fd_, 0666 & ~mask);
  return Ok();
}

Result<void> AtomicFileWriter::Write(std::string_view bytes) {
  if (fd_ < 0) return Error{"Файл " + Quoted(target_) + " не открыт для записи"};
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      Discard();
      return Error{"Не удалось записать файл " + Quoted(target_) + ": " + SystemError(err)};
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return Ok();
}

// Gives the unnamed file a temporary name beside the target, so that rename
// can put it in place in one step.
bool AtomicFileWriter::NameUnnamedFile() {
  std::filesystem::path folder = target_.parent_path();
  if (folder.empty()) folder = ".";
  const std::string fd_link = "/proc/self/fd/" + std::to_string(fd_);
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const auto stamp = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::filesystem::path name =
        folder / ("." + target_.filename().string() + "." + std::to_string(::getpid()) + "-" +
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

Result<void> AtomicFileWriter::Commit() {
  if (fd_ < 0) return Error{"Файл " + Quoted(target_) + " не открыт для записи"};
  int err = ::fsync(fd_) != 0 ? errno : 0;
  if (err == 0 && temp_.empty() && !NameUnnamedFile()) err = errno;
  if (::close(fd_) != 0 && err == 0) err = errno;
  fd_ = -1;
  if (err != 0) {
    Discard();
    return Error{"Не удалось записать файл " + Quoted(target_) + ": " + SystemError(err)};
  }
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    err = errno;
    Discard();
    return Error{"Не удалось заменить файл " + Quoted(target_) + ": " + SystemError(err)};
  }
  temp_.clear();
  // The new name itself must reach the disk, or a power cut could bring the old
  // file back after the user was told the new one was saved.
  std::filesystem::path folder = target_.parent_path();
  if (folder.empty()) folder = ".";
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    out.error = {ReadFailure::kCannotOpen, "Не удалось открыть файл " + Quoted(path) + ": " + SystemError(errno)};
    return out;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    out.error = {ReadFailure::kCannotOpen, "Не удалось открыть файл " + Quoted(path) + ": это не файл"};
    return out;
  }
  if (static_cast<std::uint64_t>(st.st_size) > max_bytes) {
    ::close(fd);
    out.error = {ReadFailure::kTooLarge, "Файл " + Quoted(path) + " слишком велик"};
    return out;
  }
  // The size is a hint only: the file may grow or shrink while it is read.
  std::string bytes;
  bytes.reserve(static_cast<size_t>(st.st_size));
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      out.error = {ReadFailure::kReadError, "Не удалось прочитать файл " + Quoted(path) + ": " + SystemError(err)};
      return out;
    }
    if (n == 0) break;
    if (bytes.size() + static_cast<size_t>(n) > max_bytes) {
      ::close(fd);
      out.error = {ReadFailure::kTooLarge, "Файл " + Quoted(path) + " слишком велик"};
      return out;
    }
    bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  out.ok = true;
  out.bytes = std::move(bytes);
  return out;
}

Result<std::string> ReadFileRange(const std::filesystem::path& path, std::uint64_t offset, std::size_t length) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Error{"Не удалось открыть файл " + Quoted(path) + ": " + SystemError(errno)};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Error{"Не удалось открыть файл " + Quoted(path) + ": это не файл"};
  }
  std::string bytes(length, '\0');
  size_t got = 0;
  while (got < length) {
    ssize_t n = ::pread(fd, bytes.data() + got, length - got, static_cast<off_t>(offset + got));
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      return Error{"Не удалось прочитать файл " + Quoted(path) + ": " + SystemError(err)};
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  return bytes;
}

}  // namespace zorvel
