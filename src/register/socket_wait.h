#pragma once
// Waiting on a database client's socket with a deadline, in the system's own
// way (socket_wait_posix.cpp, socket_wait_windows.cpp).
#include <chrono>

namespace zorvel {

struct SocketWait {
  bool timed_out = false;
  bool failed = false;    // the wait itself failed, or the socket is invalid
  bool readable = false;  // data, the end of the stream or an error to read
  bool writable = false;
};

// Until `socket` is readable (when `reading`) or writable (when `writing`),
// or `deadline` has passed. An interrupted wait goes on.
SocketWait WaitForSocket(int socket, bool reading, bool writing, std::chrono::steady_clock::time_point deadline);

}  // namespace zorvel
