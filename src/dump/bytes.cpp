#include "dump/bytes.h"

namespace zorvel {
namespace {

bool IsLeapYear(int year) { return IsRealDate(year, 2, 29); }

// Orders clocks within a year; also defined for a day its month lacks.
constexpr std::int64_t ClockInYear(int month, int day, int hour, int minute, int second) {
  return (((std::int64_t{month} * 100 + day) * 100 + hour) * 100 + minute) * 100 + second;
}

}  // namespace

int V3RecordYear(int month, int day, int hour, int minute, int second, const LocalDateTime& now) {
  // Compared part by part, so that it also answers for a day the month lacks.
  const bool after_now_this_year =
      ClockInYear(month, day, hour, minute, second) > ClockInYear(now.month, now.day, now.hour, now.minute, now.second);
  int year = now.year;
  if (day == 29 && month == 2) {
    // Where the year before the export year is a leap year this is that year;
    // otherwise that year has no 29 February and the record would name no date
    // at all.
    if (!(IsLeapYear(year) && !after_now_this_year)) {
      do {
        --year;
      } while (!IsLeapYear(year));
    }
  } else if (after_now_this_year) {
    --year;
  }
  return year;
}

}  // namespace zorvel
