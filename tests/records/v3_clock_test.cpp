/*
 * Checks how a five-byte clock without a year becomes a date text, a flag telling whether that day
 * exists, and a value to sort by. Table rows give the raw bytes, whose hex digits read as the
 * decimal ones, and a reference moment from which the year is worked out. Further tests cover how
 * the reference is taken from a dump's reading time, and that the sort values follow time. Each
 * reference moment is written out, so results do not depend on the day of the run.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "records/v3_clock.h"

namespace zorvel {
namespace {

struct ClockCase {
  const char* what;
  std::array<std::uint8_t, 5> bytes;  // seconds, minutes, hours, day, month
  LocalDateTime now;
  const char* text;
  bool real_date;
};

// Noon is the default, so a row giving only a date still leaves room on both sides within that
// day.
LocalDateTime At(int year, int month, int day, int hour = 12, int minute = 0, int second = 0) {
  return {year, month, day, hour, minute, second};
}

TEST(V3Clock, YearIsTheLastOneNotAfterTheExport) {
  // 08:45:30 on 7 November lies ahead of 1 March 2025, so it must be of 2024. The comparison goes
  // down to the second and includes equality: a reference of 08:45:30 keeps 2025, one of 08:45:29
  // gives 2024.
  const ClockCase cases[] = {
      {"later in the year goes back a year",
       {0x30, 0x45, 0x08, 0x07, 0x11},
       At(2025, 3, 1),
       "07.11.2024 08:45:30",
       true},
      {"earlier in the year keeps it",
       {0x30, 0x45, 0x08, 0x07, 0x02},
       At(2025, 2, 7, 8, 45, 31),
       "07.02.2025 08:45:30",
       true},
      {"the export second itself keeps it",
       {0x30, 0x45, 0x08, 0x07, 0x02},
       At(2025, 2, 7, 8, 45, 30),
       "07.02.2025 08:45:30",
       true},
      {"one second later goes back",
       {0x30, 0x45, 0x08, 0x07, 0x02},
       At(2025, 2, 7, 8, 45, 29),
       "07.02.2024 08:45:30",
       true},
      {"new year's eve seen in January", {0x59, 0x59, 0x23, 0x31, 0x12}, At(2025, 1, 15), "31.12.2024 23:59:59", true},
  };
  for (const ClockCase& c : cases) {
    V3RecordClock clock = ReconstructV3Clock(c.bytes, c.now);
    EXPECT_EQ(clock.text, c.text) << c.what;
    EXPECT_EQ(clock.real_date, c.real_date) << c.what;
  }
}

TEST(V3Clock, DamagedPartsAreReplacedBeforeTheDateIsBuilt) {
  const LocalDateTime now = At(2025, 6, 1);
  // A part out of range falls to its lowest value, 0 for the time and 1 for day and month, while
  // the other parts stay as read. Only the top bit of the tens nibble is dropped: 0xC5 has tens
  // 1100, which becomes 0100, giving 45.
  const ClockCase cases[] = {
      {"hours 25", {0x00, 0x00, 0x25, 0x01, 0x01}, now, "01.01.2025 00:00:00", true},
      {"day 0", {0x00, 0x00, 0x10, 0x00, 0x03}, now, "01.03.2025 10:00:00", true},
      {"month 13", {0x00, 0x00, 0x10, 0x05, 0x13}, now, "05.01.2025 10:00:00", true},
      {"seconds 60, minutes with a units nibble of 10",
       {0x60, 0x5A, 0x10, 0x05, 0x01},
       now,
       "05.01.2025 10:00:00",
       true},
      {"day with a units nibble of 12 reads 312", {0x00, 0x00, 0x10, 0x3C, 0x01}, now, "01.01.2025 10:00:00", true},
      {"tens masked off: 0xC5 seconds is 45", {0xC5, 0x00, 0x10, 0x05, 0x01}, now, "05.01.2025 10:00:45", true},
  };
  for (const ClockCase& c : cases) {
    V3RecordClock clock = ReconstructV3Clock(c.bytes, c.now);
    EXPECT_EQ(clock.text, c.text) << c.what;
    EXPECT_EQ(clock.real_date, c.real_date) << c.what;
  }
}

TEST(V3Clock, TwentyNinthOfFebruaryTakesTheLastLeapYearNotAfterTheExport) {
  const std::array<std::uint8_t, 5> feb29 = {0x00, 0x30, 0x10, 0x29, 0x02};
  // Going back one year is not enough here. From June 2026 both 2026 and 2025 lack the day, so
  // 2024 is taken; from 2101 the search passes 2100, which is no leap year, and ends at 2096.
  const ClockCase cases[] = {
      {"year before the export is leap", feb29, At(2025, 6, 1), "29.02.2024 10:30:00", true},
      {"year before the export is not leap", feb29, At(2026, 6, 1), "29.02.2024 10:30:00", true},
      {"export in a leap year after that day", feb29, At(2024, 3, 1), "29.02.2024 10:30:00", true},
      {"export in a leap year before that day", feb29, At(2024, 2, 28), "29.02.2020 10:30:00", true},
      {"export on that day before that time", feb29, At(2024, 2, 29, 10, 29, 59), "29.02.2020 10:30:00", true},
      {"century that is not leap", feb29, At(2101, 6, 1), "29.02.2096 10:30:00", true},
  };
  for (const ClockCase& c : cases) {
    V3RecordClock clock = ReconstructV3Clock(c.bytes, c.now);
    EXPECT_EQ(clock.text, c.text) << c.what;
    EXPECT_EQ(clock.real_date, c.real_date) << c.what;
  }
}

TEST(V3Clock, DayTheMonthLacksKeepsItsTextButNamesNoInstant) {
  // The year is still chosen by comparing the parts, so 31 April goes back to 2024 when seen from
  // March 2025. 30 February exists in no year, so it stays in 2025 instead of searching back as 29
  // February does.
  const ClockCase cases[] = {
      {"31 April", {0x00, 0x00, 0x10, 0x31, 0x04}, At(2025, 6, 1), "31.04.2025 10:00:00", false},
      {"31 April after the export", {0x00, 0x00, 0x10, 0x31, 0x04}, At(2025, 3, 1), "31.04.2024 10:00:00", false},
      {"30 February", {0x00, 0x00, 0x10, 0x30, 0x02}, At(2025, 6, 1), "30.02.2025 10:00:00", false},
  };
  for (const ClockCase& c : cases) {
    V3RecordClock clock = ReconstructV3Clock(c.bytes, c.now);
    EXPECT_EQ(clock.text, c.text) << c.what;
    EXPECT_EQ(clock.real_date, c.real_date) << c.what;
  }
}

TEST(V3Clock, ReferenceIsTheDumpsReadingTimeWhenItReadsAsOne) {
  const LocalDateTime clock = At(2026, 5, 4, 3, 2, 1);
  // A date without a time counts as 23:59:59, because an earlier moment would push records made
  // later that same day back a year. Text that does not read as a real date and time yields the
  // given clock unchanged.
  const struct {
    const char* reading_time;
    LocalDateTime reference;
  } cases[] = {
      {"19.06.2021 10:33", At(2021, 6, 19, 10, 33, 0)},
      {" 19.06.2021 10:33:45 ", At(2021, 6, 19, 10, 33, 45)},
      {"19.06.2021", At(2021, 6, 19, 23, 59, 59)},  // the whole day counts
      {"", clock},
      {"29.02.2023 10:00", clock},  // no such day
      {"19.06.2021 24:00", clock},
      {"19.06.21 10:33", clock},
      {"вчера", clock},
  };
  for (const auto& c : cases) {
    LocalDateTime reference = V3ClockReference(c.reading_time, clock);
    EXPECT_EQ(FormatDateTime(reference) + ":" + std::to_string(reference.second),
              FormatDateTime(c.reference) + ":" + std::to_string(c.reference.second))
        << '"' << c.reading_time << '"';
  }
  // A record of 7 November, in a dump read on 1 March 2021, is of 2020 whatever
  // the computer's clock says.
  const std::array<std::uint8_t, 5> november = {0x30, 0x45, 0x08, 0x07, 0x11};
  EXPECT_EQ(ReconstructV3Clock(november, V3ClockReference("01.03.2021 09:00", clock)).text, "07.11.2020 08:45:30");
}

TEST(V3Clock, OrderFollowsTheInstant) {
  const LocalDateTime now = At(2025, 6, 1);
  auto order = [&](std::array<std::uint8_t, 5> b) { return ReconstructV3Clock(b, now).order; };
  // 31 December (of last year) is older than 1 January of this year.
  EXPECT_LT(order({0x59, 0x59, 0x23, 0x31, 0x12}), order({0x00, 0x00, 0x00, 0x01, 0x01}));
  EXPECT_LT(order({0x00, 0x00, 0x10, 0x05, 0x01}), order({0x01, 0x00, 0x10, 0x05, 0x01}));
  // The later moment has the smaller day, hour, minute and second, so only the month can put the
  // two in order.
  EXPECT_LT(order({0x59, 0x59, 0x23, 0x30, 0x04}), order({0x00, 0x00, 0x00, 0x01, 0x05}));
}

}  // namespace
}  // namespace zorvel
