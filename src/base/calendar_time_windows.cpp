/*
 * Converts a moment with the Windows calls, which take the destination first and return zero on
 * success.
 */
#include "base/calendar_time.h"

namespace zorvel {

std::optional<std::tm> LocalCalendarTime(std::time_t moment) {
  std::tm fields{};
  if (::localtime_s(&fields, &moment) != 0) return std::nullopt;
  return fields;
}

std::optional<std::tm> UtcCalendarTime(std::time_t moment) {
  std::tm fields{};
  if (::gmtime_s(&fields, &moment) != 0) return std::nullopt;
  return fields;
}

}  // namespace zorvel
