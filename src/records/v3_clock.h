#pragma once
// A ВИТ-3 record carries its clock without a year (seconds, minutes, hours, day,
// month, binary-coded decimal). It is completed with the year that puts it last
// before the dump was read, and the result serves both as the shown text and to
// find the newest record of the ring. The report, the logs tab, the comparison
// and the register all date the records here, so one dump's records carry the
// same years wherever and whenever they are shown.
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
  friend bool operator==(const V3RecordClock&, const V3RecordClock&) = default;
};

// Orders clocks as instants; also defined for a day its month lacks.
constexpr std::int64_t ClockOrder(int year, int month, int day, int hour, int minute, int second) {
  return ((((std::int64_t{year} * 100 + month) * 100 + day) * 100 + hour) * 100 + minute) * 100 + second;
}

// `now` is the time the clock is completed against, to whole seconds.
V3RecordClock ReconstructV3Clock(std::span<const std::uint8_t, 5> bytes, const LocalDateTime& now);

// The time a dump's record clocks are completed against: the dump's reading
// time (passport entry 16 of an .rpk, the trailer's of a .sai or .pkd,
// "dd.mm.yyyy hh:mm") when it reads as one, else `clock`, the computer's time
// when the dump was asked for. A dump reported years after it was read keeps
// its records in the years they were made.
LocalDateTime V3ClockReference(std::string_view reading_time, const LocalDateTime& clock);

}  // namespace zorvel
