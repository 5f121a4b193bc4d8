#pragma once
// Who saw a reading or made a change to the register: the computer, the
// user signed in on it, and the moment with its time zone, so that the
// sightings of a team's laptops in different zones read the same.
#include <ctime>
#include <string>

namespace zorvel {

struct ComputerIdentity {
  std::string computer;  // the network name; "" when the system gives none
  std::string user;      // the login name; "" when the system gives none
};

ComputerIdentity ThisComputer();

// "+03:00" of the computer's zone at `moment`; "" when the system cannot
// convert it.
std::string UtcOffsetText(std::time_t moment);

// "yyyy-mm-dd hh:mm:ss+03:00" of `moment` in the computer's zone.
std::string LocalTimeWithZone(std::time_t moment);

}  // namespace zorvel
