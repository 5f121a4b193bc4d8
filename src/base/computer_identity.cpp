#include "base/computer_identity.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "base/calendar_time.h"

namespace zorvel {
namespace {

// Seconds since 1970 of calendar fields read as UTC: the zone's offset is
// the difference of the local and the UTC fields of one moment.
long long FieldsAsUtcSeconds(const std::tm& t) {
  using namespace std::chrono;
  const sys_days date{year{t.tm_year + 1900} / (t.tm_mon + 1) / t.tm_mday};
  return (date + hours{t.tm_hour} + minutes{t.tm_min} + seconds{t.tm_sec}).time_since_epoch().count();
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
