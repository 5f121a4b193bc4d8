/*
 * Fills in the computer and user names from the system, leaving a field empty when its lookups
 * fail.
 */
#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include "base/computer_identity.h"

namespace zorvel {

ComputerIdentity ThisComputer() {
  ComputerIdentity identity;
  char host[256] = {};
  // One byte less than the buffer is offered, so even a truncated name ends in a zero.
  if (::gethostname(host, sizeof host - 1) == 0) identity.computer = host;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // A user id without an entry gives 0 with a null result, so both are tested before USER is
  // tried.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_name != nullptr) {
    identity.user = found->pw_name;
  } else if (const char* name = std::getenv("USER")) {
    identity.user = name;
  }
  return identity;
}

}  // namespace zorvel
