#pragma once
// Conditions a test process cannot put on itself and take back: a user without
// write access (tests run as root, which ignores file modes), a file size limit
// standing in for a full disk, a private tmpfs that really fills up, a kill in
// the middle of a write. Each runs the body in a forked child; the child's
// answer comes back through a pipe.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace zorvel {

inline constexpr uid_t kNobody = 65534;

struct ChildAnswer {
  bool skipped = false;  // the condition could not be made here
  std::string text;      // the body's answer, or why it was skipped
};

// `prepare` makes the condition in the child and returns an empty text, or
// the reason it cannot be made. The body's answer is whatever it returns.
inline ChildAnswer RunInChild(const std::function<std::string()>& prepare, const std::function<std::string()>& body) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return {true, "no pipe"};
  const pid_t pid = ::fork();
  if (pid < 0) return {true, "no fork"};
  if (pid == 0) {
    ::close(pipe_fds[0]);
    std::string reason = prepare();
    std::string out = reason.empty() ? "A" + body() : "S" + reason;
    ssize_t written = ::write(pipe_fds[1], out.data(), out.size());
    ::_exit(written == static_cast<ssize_t>(out.size()) ? 0 : 1);
  }
  ::close(pipe_fds[1]);
  std::string got;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(pipe_fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got.append(buffer, static_cast<size_t>(n));
  }
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (got.empty()) return {false, "the child died without an answer (status " + std::to_string(status) + ")"};
  return {got[0] == 'S', got.substr(1)};
}

// The child becomes an ordinary user, for whom 0555 folders are read-only.
inline std::string BecomeNobody() {
  if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) return std::string("setuid: ") + std::strerror(errno);
  return {};
}

// Writes past `bytes` fail with EFBIG instead of raising SIGXFSZ: a full disk.
inline std::string LimitFileSize(rlim_t bytes) {
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{bytes, bytes};
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("setrlimit: ") + std::strerror(errno);
  return {};
}

// A small tmpfs over `folder`, private to the child.
inline std::string MountSmallTmpfs(const std::filesystem::path& folder) {
  if (::unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return std::string("mount private: ") + std::strerror(errno);
  }
  if (::mount("zorvel-full", folder.c_str(), "tmpfs", 0, "size=1m") != 0) {
    return std::string("mount tmpfs: ") + std::strerror(errno);
  }
  return {};
}

// Fills the file system of `folder` with a filler file until writes fail.
inline void FillUp(const std::filesystem::path& folder) {
  int fd = ::open((folder / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  static char block[4096];
  while (::write(fd, block, sizeof block) > 0) {
  }
  while (::write(fd, block, 1) > 0) {
  }
  ::close(fd);
}

}  // namespace zorvel
