/*
 * Makes one look with WSAPoll and translates its result; every SOCKET_ERROR becomes kFailed, and
 * kInterrupted is not used here.
 */
#include "register/socket_wait.h"

#include <winsock2.h>

namespace zorvel {

// libpq hands out its SOCKET as an int.
SocketLook LookAtSocket(int socket, bool reading, bool writing, int timeout_ms) {
  SocketLook look;
  WSAPOLLFD watched{};
  watched.fd = static_cast<SOCKET>(socket);
  watched.events = static_cast<SHORT>((reading ? POLLRDNORM : 0) | (writing ? POLLWRNORM : 0));
  const int ready = ::WSAPoll(&watched, 1, static_cast<INT>(timeout_ms));
  if (ready == SOCKET_ERROR) {
    look.end = SocketLook::End::kFailed;
    return look;
  }
  if (ready == 0) {
    look.end = SocketLook::End::kNothingYet;
    return look;
  }
  look.end = SocketLook::End::kReady;
  // A hang-up or error counts as readable, so the caller goes on to read and learns of it there,
  // even if only writing was awaited.
  look.readable = (watched.revents & (POLLRDNORM | POLLHUP | POLLERR)) != 0;
  look.writable = (watched.revents & POLLWRNORM) != 0;
  look.invalid = (watched.revents & POLLNVAL) != 0;
  return look;
}

}  // namespace zorvel
