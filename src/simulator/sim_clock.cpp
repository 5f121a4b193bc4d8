/*
 * Converts between calendar dates and seconds since 2000 by way of a day count from 1970. Both
 * directions use years that begin in March, so the leap day falls at the year's end and needs no
 * special case.
 */
#include "simulator/sim_clock.h"

namespace zorvel::sim {
namespace {

// Days from 01.01.1970 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  // For 01.01.2000 the year is 1999 and the month index 10: doy is 306, doe 146037, and the result
  // 10957.
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

const std::int64_t kEpochDays = DaysFromCivil(2000, 1, 1);

}  // namespace

Moment ToMoment(const LocalDateTime& t) {
  return (DaysFromCivil(t.year, t.month, t.day) - kEpochDays) * kDay + t.hour * kHour + t.minute * kMinute + t.second;
}

LocalDateTime FromMoment(Moment m) {
  std::int64_t days = m / kDay;
  std::int64_t secs = m % kDay;
  // Division rounds toward zero, so moments before 2000 need a borrowed day: -1 becomes day -1,
  // second 86399, that is 31.12.1999 23:59:59.
  if (secs < 0) {
    secs += kDay;
    --days;
  }
  const std::int64_t z = days + kEpochDays + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int mo = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  LocalDateTime t;
  t.year = static_cast<int>(yoe + era * 400 + (mo <= 2));
  t.month = mo;
  t.day = d;
  t.hour = static_cast<int>(secs / kHour);
  t.minute = static_cast<int>(secs % kHour / kMinute);
  t.second = static_cast<int>(secs % kMinute);
  return t;
}

}  // namespace zorvel::sim
