#include "base/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "base/file_io.h"
#include "base/file_node_posix.h"
#include "base/system_error_text.h"

namespace zorvel {

RegularFile::RegularFile(RegularFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)), size_(other.size_) {}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    size_ = other.size_;
  }
  return *this;
}

RegularFile::~RegularFile() {
  if (fd_ >= 0) ::close(fd_);
}

Result<RegularFile> RegularFile::Open(const std::filesystem::path& path, bool* not_regular) {
  if (not_regular != nullptr) *not_regular = false;
  auto refuse = [&](mode_t mode) -> Error {
    if (not_regular != nullptr) *not_regular = true;
    struct stat kind {};
    kind.st_mode = mode;
    return Error{"Не удалось открыть файл " + Quoted(path) + ": это не файл (" + KindOfNonRegular(NodeOfStat(kind).kind) +
                 ")"};
  };
  auto failed = [&](int err) -> Error {
    return Error{"Не удалось открыть файл " + Quoted(path) + ": " + SystemErrorText(err)};
  };
  // Looked at before it is opened: opening a device may already act on it.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return failed(errno);
  if (!S_ISREG(st.st_mode)) return refuse(st.st_mode);
  // Non-blocking, in case it was swapped for a FIFO in between; looked at again
  // on the open descriptor.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return failed(errno);
  if (::fstat(fd, &st) != 0) {
    int err = errno;
    ::close(fd);
    return failed(err);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return refuse(st.st_mode);
  }
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return RegularFile(fd, static_cast<std::uint64_t>(st.st_size));
}

std::int64_t RegularFile::Read(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, size);
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

std::int64_t RegularFile::ReadAt(std::uint64_t offset, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = ::pread(fd_, buffer, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

}  // namespace zorvel
