#include "register/socket_wait.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace zorvel {

SocketWait WaitForSocket(int socket, bool reading, bool writing, std::chrono::steady_clock::time_point deadline) {
  SocketWait outcome;
  if (socket < 0) {
    outcome.failed = true;
    return outcome;
  }
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      outcome.timed_out = true;
      return outcome;
    }
    pollfd watched{socket, static_cast<short>((reading ? POLLIN : 0) | (writing ? POLLOUT : 0)), 0};
    const int ready = ::poll(&watched, 1, static_cast<int>(std::min<long long>(left.count(), INT_MAX)));
    if (ready < 0) {
      if (errno == EINTR) continue;
      outcome.failed = true;
      return outcome;
    }
    if (ready == 0) continue;  // the deadline is checked above
    outcome.readable = (watched.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    outcome.writable = (watched.revents & POLLOUT) != 0;
    if ((watched.revents & POLLNVAL) != 0) outcome.failed = true;
    return outcome;
  }
}

}  // namespace zorvel
