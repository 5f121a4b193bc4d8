#pragma once
// Conditions a test process cannot put on itself and take back: a user without
// write access (tests run as root, which ignores file modes), a file size limit
// standing in for a full disk, a private tmpfs that really fills up (or, in a
// container that cannot mount one, writes to files refused as a full disk
// refuses them), a kill in the middle of a write. Each runs the body in a
// forked child; the child's answer comes back through a pipe.
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <algorithm>
#include <functional>
#include <future>
#include <thread>
#include <vector>
#include <iterator>
#include <string>

namespace zorvel {

inline constexpr uid_t kNobody = 65534;

// The descriptor the child's answer goes out on, whatever `prepare` shuts.
inline constexpr int kAnswerFd = 99;

struct ChildAnswer {
  bool not_made = false;  // the condition could not be made here
  std::string text;       // the body's answer, or why the condition was not made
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
    if (::dup2(pipe_fds[1], kAnswerFd) < 0) ::_exit(1);
    ::close(pipe_fds[1]);
    std::string reason = prepare();
    std::string out = reason.empty() ? "A" + body() : "S" + reason;
    ssize_t written = ::write(kAnswerFd, out.data(), out.size());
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

// Where no file system can be mounted (a container without the right), the
// kernel is asked to answer every write to a regular file as a full disk
// does, with ENOSPC. Whether a descriptor is a file only a look at /proc
// tells, so such writes are put to a supervising thread started here; writes
// to the answer pipe and the standard streams go out unasked, and those to
// pipes, terminals and sockets (the reader's line) go on as usual.
inline std::string FailFileWritesAsFull() {
#if defined(__x86_64__)
  constexpr std::uint32_t kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
  constexpr std::uint32_t kArch = AUDIT_ARCH_AARCH64;
#else
  return "no seccomp filter for this processor";
#endif
  // Jump offsets count the instructions skipped; the layout below is fixed.
  const sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      // Calls that name their target first: decided by the descriptor.
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_write, 8, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_writev, 7, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_pwrite64, 6, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_pwritev, 5, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_pwritev2, 4, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_fallocate, 3, 0),
      // Copies between files always fail.
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_copy_file_range, 5, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_sendfile, 4, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      // The low half of the descriptor (little-endian).
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kAnswerFd, 3, 0),
      BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 3, 1, 2),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOSPC & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  const sock_fprog program{static_cast<unsigned short>(std::size(filter)), const_cast<sock_filter*>(filter)};
  seccomp_notif_sizes sizes{};
  if (::syscall(SYS_seccomp, SECCOMP_GET_NOTIF_SIZES, 0, &sizes) != 0) {
    return std::string("seccomp notification sizes: ") + std::strerror(errno);
  }
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return std::string("no_new_privs: ") + std::strerror(errno);
  // Started before the filter, which binds only this thread and those it
  // starts later: the supervisor's own calls are never held.
  std::promise<int> listener_made;
  std::thread([sizes, listener = listener_made.get_future()]() mutable {
    const int fd = listener.get();
    if (fd < 0) return;
    std::vector<char> request(std::max<std::size_t>(sizes.seccomp_notif, sizeof(seccomp_notif)));
    std::vector<char> response(std::max<std::size_t>(sizes.seccomp_notif_resp, sizeof(seccomp_notif_resp)));
    for (;;) {
      std::fill(request.begin(), request.end(), 0);
      auto* asked = reinterpret_cast<seccomp_notif*>(request.data());
      if (::ioctl(fd, SECCOMP_IOCTL_NOTIF_RECV, asked) != 0) {
        if (errno == EINTR || errno == ENOENT) continue;
        return;
      }
      const std::string target = "/proc/" + std::to_string(asked->pid) + "/fd/" +
                                 std::to_string(static_cast<int>(asked->data.args[0]));
      struct stat status {};
      const bool file = ::stat(target.c_str(), &status) == 0 && S_ISREG(status.st_mode);
      std::fill(response.begin(), response.end(), 0);
      auto* answer = reinterpret_cast<seccomp_notif_resp*>(response.data());
      answer->id = asked->id;
      if (file) {
        answer->error = -ENOSPC;
      } else {
        answer->flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
      }
      (void)::ioctl(fd, SECCOMP_IOCTL_NOTIF_SEND, answer);
    }
  }).detach();
  const long listener =
      ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &program);
  if (listener < 0) {
    const int error = errno;
    listener_made.set_value(-1);
    return std::string("seccomp: ") + std::strerror(error);
  }
  listener_made.set_value(static_cast<int>(listener));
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
