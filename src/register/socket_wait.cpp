/*
 * Turns single looks at a socket into one wait that ends by readiness, deadline, refusal or
 * failure, recomputing the time left before each look.
 */
#include "register/socket_wait.h"

#include <algorithm>
#include <climits>

namespace zorvel {

SocketWait WaitForSocket(int socket, bool reading, bool writing, std::chrono::steady_clock::time_point deadline,
                         const std::function<bool()>& go_on) {
  SocketWait outcome;
  if (socket < 0) {
    outcome.failed = true;
    return outcome;
  }
  for (;;) {
    // Rounded up, so 0.4 ms left still counts as 1 and does not end the wait early.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      outcome.timed_out = true;
      return outcome;
    }
    // With go_on, 250 ms are spent as looks of about 100, 100 and 50; without it, one look may
    // take all the time left.
    const long long look_for = go_on ? std::min<long long>(left.count(), kSocketLookUp.count()) : left.count();
    const SocketLook look = LookAtSocket(socket, reading, writing, static_cast<int>(std::min<long long>(look_for, INT_MAX)));
    switch (look.end) {
      case SocketLook::End::kNothingYet:  // the deadline is checked above
      case SocketLook::End::kInterrupted:
        if (go_on && !go_on()) {
          outcome.stopped = true;
          return outcome;
        }
        continue;
      case SocketLook::End::kFailed:
        outcome.failed = true;
        return outcome;
      case SocketLook::End::kReady:
        outcome.readable = look.readable;
        outcome.writable = look.writable;
        outcome.failed = look.invalid;
        return outcome;
    }
  }
}

}  // namespace zorvel
