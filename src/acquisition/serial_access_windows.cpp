#include "acquisition/serial_access.h"

namespace zorvel {

// Windows has no group that gives serial ports: any user may open a port
// that no other program holds.
SerialGroupMembership SerialGroupOfThisUser() {
  SerialGroupMembership membership;
  membership.ports_by_group = false;
  return membership;
}

}  // namespace zorvel
