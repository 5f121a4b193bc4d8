/*
 * Converts a moment with the reentrant POSIX calls, which fill the caller's own struct and return
 * null on failure.
 */
#include "base/calendar_time.h"

namespace zorvel {

std::optional<std::tm> LocalCalendarTime(std::time_t moment) {
  std::tm fields{};
  if (::localtime_r(&moment, &fields) == nullptr) return std::nullopt;
  return fields;
}

std::optional<std::tm> UtcCalendarTime(std::time_t moment) {
  std::tm fields{};
  if (::gmtime_r(&moment, &fields) == nullptr) return std::nullopt;
  return fields;
}

}  // namespace zorvel
