// What the register reads from a dump does not depend on the day it is read:
// the same bytes described on two machines, or a year apart, give the same
// description.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/utf8_path.h"
#include "command_run.h"
#include "dump/models/v3.h"
#include "register/dump_description.h"
#include "register_fixture.h"
#include "sample_dumps.h"

namespace zorvel::test {
namespace {

namespace fs = std::filesystem;

// The ВИТ-3 .pkd read on 16.11.2023, whose log runs from July to November.
const fs::path kV3Pkd = kSamplesFolder / PathFromUtf8("КС-45721 №24416 16.11.2023 08-28.pkd");

const LocalDateTime kReadingDay{2023, 11, 16, 9, 0, 0};
const LocalDateTime kYearsLater{2027, 1, 4, 6, 0, 0};

// Everything but when the dump was seen.
void ExpectSameDescription(const RegisterEntry& a, const RegisterEntry& b, const std::string& what) {
  EXPECT_EQ(a.passport, b.passport) << what;
  EXPECT_EQ(a.reading_date, b.reading_date) << what;
  EXPECT_EQ(a.counters, b.counters) << what;
  EXPECT_EQ(a.logs, b.logs) << what;
  EXPECT_EQ(a.logs_error, b.logs_error) << what;
}

TEST(DumpDescription, EverySampleIsDescribedTheSameOnTheDayOfItsReadingAndYearsLater) {
  for (const fs::path& dump : SampleDumps()) {
    const std::string bytes = ReadText(dump);
    const RegisterEntry then = DescribeDump(dump, bytes, kReadingDay);
    const RegisterEntry later = DescribeDump(dump, bytes, kYearsLater);
    ASSERT_TRUE(then.recognised) << dump.filename();
    EXPECT_EQ(then.logs_error, "") << dump.filename();
    ExpectSameDescription(then, later, PathToUtf8(dump.filename()));
  }
}

TEST(DumpDescription, ANovemberRecordOfAnOldReadingKeepsItsYear) {
  const RegisterEntry later = DescribeDump(kV3Pkd, ReadText(kV3Pkd), kYearsLater);
  ASSERT_EQ(later.logs.size(), 1u);
  EXPECT_EQ(later.logs[0].first_date, "18.07.2023 14:15:19");
  EXPECT_EQ(later.logs[0].last_date, "16.11.2023 08:20:29");
}

TEST(DumpDescription, ADumpWithoutAReadingTimeIsDatedAgainstTheTimeItIsDescribedAt) {
  // The trailer's reading time erased: the only time left is the description's.
  std::string bytes = ReadText(kV3Pkd);
  for (const TrailerSlot& t : v3::kTrailer) {
    if (t.entry == kReadingDateEntry) bytes.replace(t.slot.offset, t.slot.width, t.slot.width, '\0');
  }
  const RegisterEntry then = DescribeDump(kV3Pkd, bytes, kReadingDay);
  const RegisterEntry later = DescribeDump(kV3Pkd, bytes, kYearsLater);
  ASSERT_EQ(then.logs.size(), 1u);
  ASSERT_EQ(later.logs.size(), 1u);
  EXPECT_EQ(then.passport[kReadingDateEntry], "");
  EXPECT_EQ(then.logs[0].last_date, "16.11.2023 08:20:29");
  // On 4 January 2027 a 16 November lies in 2026.
  EXPECT_EQ(later.logs[0].last_date, "16.11.2026 08:20:29");
}

}  // namespace
}  // namespace zorvel::test
