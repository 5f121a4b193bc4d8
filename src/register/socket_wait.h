#pragma once
// Waiting on a database client's socket with a deadline. The deadline is kept
// here (socket_wait.cpp); one look at the socket is the system's own
// (socket_wait_posix.cpp, socket_wait_windows.cpp).
#include <chrono>
#include <functional>

namespace zorvel {

struct SocketWait {
  bool timed_out = false;
  bool stopped = false;   // go_on said no
  bool failed = false;    // the wait itself failed, or the socket is invalid
  bool readable = false;  // data, the end of the stream or an error to read
  bool writable = false;
};

// How often a wait looks up from the socket to ask whether to go on.
inline constexpr std::chrono::milliseconds kSocketLookUp{100};

// Until `socket` is readable (when `reading`) or writable (when `writing`),
// or `deadline` has passed. An interrupted wait goes on. `go_on`, when given,
// is asked each time kSocketLookUp passes without news; false ends the wait.
SocketWait WaitForSocket(int socket, bool reading, bool writing, std::chrono::steady_clock::time_point deadline,
                         const std::function<bool()>& go_on = {});

// One look at a valid `socket`, for at most `timeout_ms`.
struct SocketLook {
  enum class End { kReady, kNothingYet, kInterrupted, kFailed } end = End::kFailed;
  bool readable = false;
  bool writable = false;
  bool invalid = false;  // the system says it is no socket
};
SocketLook LookAtSocket(int socket, bool reading, bool writing, int timeout_ms);

}  // namespace zorvel
