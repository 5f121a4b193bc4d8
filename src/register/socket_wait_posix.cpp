/*
 * Makes one look with poll and translates its result; a signal is reported apart from failure so
 * that the caller can resume.
 */
#include "register/socket_wait.h"

#include <poll.h>

#include <cerrno>

namespace zorvel {

SocketLook LookAtSocket(int socket, bool reading, bool writing, int timeout_ms) {
  SocketLook look;
  pollfd watched{socket, static_cast<short>((reading ? POLLIN : 0) | (writing ? POLLOUT : 0)), 0};
  const int ready = ::poll(&watched, 1, timeout_ms);
  if (ready < 0) {
    look.end = errno == EINTR ? SocketLook::End::kInterrupted : SocketLook::End::kFailed;
    return look;
  }
  if (ready == 0) {
    look.end = SocketLook::End::kNothingYet;
    return look;
  }
  look.end = SocketLook::End::kReady;
  // poll reports POLLHUP and POLLERR unasked, so `readable` can be set even when only writing was
  // awaited.
  look.readable = (watched.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
  look.writable = (watched.revents & POLLOUT) != 0;
  look.invalid = (watched.revents & POLLNVAL) != 0;
  return look;
}

}  // namespace zorvel
