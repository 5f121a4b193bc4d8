#pragma once
// A moment as calendar fields, in the computer's time zone or in UTC. The
// thread-safe forms of the C library's conversions are spelt differently on
// each system.
#include <ctime>
#include <optional>

namespace zorvel {

// Nothing for a moment the system cannot convert (beyond its calendar).
std::optional<std::tm> LocalCalendarTime(std::time_t moment);
std::optional<std::tm> UtcCalendarTime(std::time_t moment);

}  // namespace zorvel
