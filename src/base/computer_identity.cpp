#include "base/computer_identity.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "base/calendar_time.h"

namespace zorvel {
namespace {

// Seconds since 1970 of calendar fields read as UTC (days from the civil
// date, Howard Hinnant's rule): the zone's offset is the difference of the
// local and the UTC fields of one moment.
long long FieldsAsUtcSeconds(const std::tm& t) {
  long long year = t.tm_year + 1900;
  const unsigned month = static_cast<unsigned>(t.tm_mon + 1);
  year -= month <= 2 ? 1 : 0;
  const long long era = (year >= 0 ? year : year - 399) / 400;
  const unsigned year_of_era = static_cast<unsigned>(year - era * 400);
  const unsigned day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + static_cast<unsigned>(t.tm_mday) - 1;
  const unsigned day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  const long long days = era * 146097 + static_cast<long long>(day_of_era) - 719468;
  return days * 86400 + t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec;
}

}  // namespace

std::string UtcOffsetText(std::time_t moment) {
  const std::optional<std::tm> local = LocalCalendarTime(moment);
  const std::optional<std::tm> utc = UtcCalendarTime(moment);
  if (!local || !utc) return {};
  const long long minutes = (FieldsAsUtcSeconds(*local) - FieldsAsUtcSeconds(*utc)) / 60;
  // Zones lie within a day of UTC; anything beyond is the system's error.
  const int size = static_cast<int>(std::llabs(minutes) % (24 * 60));
  char text[16];
  std::snprintf(text, sizeof text, "%c%02d:%02d", minutes < 0 ? '-' : '+', size / 60, size % 60);
  return text;
}

std::string LocalTimeWithZone(std::time_t moment) {
  const std::optional<std::tm> t = LocalCalendarTime(moment);
  if (!t) return {};
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t->tm_year + 1900, t->tm_mon + 1, t->tm_mday,
                t->tm_hour, t->tm_min, t->tm_sec);
  return text + UtcOffsetText(moment);
}

}  // namespace zorvel
