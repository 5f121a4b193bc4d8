// The zone offset under the time zones POSIX names in TZ; Windows takes its
// zone from the system's settings, which a test does not change.
#include <cstdlib>
#include <ctime>
#include <string>

#include "base/computer_identity.h"
#include "gtest/gtest.h"

namespace zorvel {
namespace {

// The offset of a moment's own zone, summer time and half hours included;
// 2024-07-01 12:00 UTC and 2024-01-01 12:00 UTC.
TEST(ComputerIdentity, TheZoneOffsetIsThatOfTheMomentInTheComputersZone) {
  const std::string before = std::getenv("TZ") ? std::getenv("TZ") : "";
  const bool had = std::getenv("TZ") != nullptr;
  struct Case {
    const char* zone;
    std::time_t moment;
    const char* offset;
    const char* shown;
  };
  const Case cases[] = {
      {"UTC", 1719835200, "+00:00", "2024-07-01 12:00:00+00:00"},
      {"Europe/Moscow", 1719835200, "+03:00", "2024-07-01 15:00:00+03:00"},
      {"Asia/Yekaterinburg", 1704110400, "+05:00", "2024-01-01 17:00:00+05:00"},
      {"America/St_Johns", 1719835200, "-02:30", "2024-07-01 09:30:00-02:30"},
      {"America/St_Johns", 1704110400, "-03:30", "2024-01-01 08:30:00-03:30"},
  };
  for (const Case& c : cases) {
    ::setenv("TZ", c.zone, 1);
    ::tzset();
    EXPECT_EQ(UtcOffsetText(c.moment), c.offset) << c.zone;
    EXPECT_EQ(LocalTimeWithZone(c.moment), c.shown) << c.zone;
  }
  if (had) {
    ::setenv("TZ", before.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}

}  // namespace
}  // namespace zorvel
