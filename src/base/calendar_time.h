#pragma once
// A moment as calendar fields, in the computer's time zone or in UTC. The
// thread-safe forms of the C library's conversions are spelt differently on
// each system.
#include <ctime>

namespace zorvel {

std::tm LocalCalendarTime(std::time_t moment);
std::tm UtcCalendarTime(std::time_t moment);

}  // namespace zorvel
