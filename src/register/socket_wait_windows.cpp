#include "register/socket_wait.h"

#include <winsock2.h>

#include <algorithm>
#include <climits>

namespace zorvel {

// libpq hands out its SOCKET as an int.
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
    WSAPOLLFD watched{};
    watched.fd = static_cast<SOCKET>(socket);
    watched.events = static_cast<SHORT>((reading ? POLLRDNORM : 0) | (writing ? POLLWRNORM : 0));
    const int ready = ::WSAPoll(&watched, 1, static_cast<INT>(std::min<long long>(left.count(), INT_MAX)));
    if (ready == SOCKET_ERROR) {
      outcome.failed = true;
      return outcome;
    }
    if (ready == 0) continue;  // the deadline is checked above
    outcome.readable = (watched.revents & (POLLRDNORM | POLLHUP | POLLERR)) != 0;
    outcome.writable = (watched.revents & POLLWRNORM) != 0;
    if ((watched.revents & POLLNVAL) != 0) outcome.failed = true;
    return outcome;
  }
}

}  // namespace zorvel
