#pragma once
// Whether this user may open the serial devices the ПКД-8 shows up as. On
// Debian and most Linux systems /dev/ttyUSB* and /dev/ttyACM* belong to the
// group "dialout"; a user added to it gets the right only in a new session.
#include <string>

namespace zorvel {

inline constexpr const char* kSerialGroup = "dialout";

struct SerialGroupMembership {
  std::string user;           // the login name; empty when unknown
  bool group_exists = false;  // the system has a "dialout" group
  bool in_session = false;    // this process holds the group now
  bool listed = false;        // the group database lists the user (maybe from the next session on)
  // The system gives serial ports to a group's members at all; Windows gives
  // them to any user.
  bool ports_by_group = true;
};

SerialGroupMembership SerialGroupOfThisUser();

}  // namespace zorvel
