#include "base/shared_append_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

namespace zorvel {

int OpenSharedAppendFile(const std::filesystem::path& path, int& error_number) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
  if (fd < 0) {
    error_number = errno;
    return -1;
  }
  // A file someone else made keeps no wider access than one made here.
  struct stat st {};
  if (::fstat(fd, &st) == 0 && (st.st_mode & 077) != 0) ::fchmod(fd, st.st_mode & 0700);
  return fd;
}

void CloseSharedAppendFile(int fd) { ::close(fd); }

void LockWholeFile(int fd) { ::flock(fd, LOCK_EX); }

void UnlockWholeFile(int fd) { ::flock(fd, LOCK_UN); }

bool IsFileAt(int fd, const std::filesystem::path& path) {
  struct stat open_file {};
  struct stat named {};
  if (::fstat(fd, &open_file) != 0 || ::stat(path.c_str(), &named) != 0) return false;
  return open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
}

std::optional<std::uint64_t> OpenFileSize(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

std::int64_t AppendToFile(int fd, const char* bytes, std::size_t size) {
  for (;;) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

std::string LocalTimeStamp() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  ::localtime_r(&now.tv_sec, &local);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &local);
  char zone[16];
  std::strftime(zone, sizeof zone, "%z", &local);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%s.%03ld %s", date, now.tv_nsec / 1000000, zone);
  return stamp;
}

long CurrentProcessId() { return static_cast<long>(::getpid()); }

}  // namespace zorvel
