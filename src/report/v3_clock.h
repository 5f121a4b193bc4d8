#pragma once
// A ВИТ-3 record carries its clock without a year (seconds, minutes, hours, day,
// month, binary-coded decimal). The report completes it with the year that puts
// it last before the export time, and uses the result both as the shown text and
// to find the newest record of the ring.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/local_time.h"

namespace zorvel {

struct V3RecordClock {
  std::string text;        // "dd.mm.yyyy hh:mm:ss", as the report shows it
  bool real_date = false;  // false: the text names a day its month lacks
  std::int64_t order = 0;  // grows with the instant; meaningful when real_date
};

// Orders clocks as instants; also defined for a day its month lacks.
constexpr std::int64_t ClockOrder(int year, int month, int day, int hour, int minute, int second) {
  return ((((std::int64_t{year} * 100 + month) * 100 + day) * 100 + hour) * 100 + minute) * 100 + second;
}

// `now` is the time the clock is completed against, to whole seconds.
V3RecordClock ReconstructV3Clock(std::span<const std::uint8_t, 5> bytes, const LocalDateTime& now);

// The time a dump's record clocks are completed against: the dump's reading
// time (passport entry 16, "dd.mm.yyyy hh:mm") when it reads as one, else
// `clock`, the computer's time. A dump reported years after it was read keeps
// its records in the years they were made.
LocalDateTime V3ClockReference(std::string_view reading_time, const LocalDateTime& clock);

}  // namespace zorvel
