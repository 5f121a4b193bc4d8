/*
 * Runs ExportOperV3 over dumps built in memory and reads back the one range it writes.
 * PutClockRecord lays sealed records with a known clock and index into a blank dump,
 * FakeReportContext records the calls, and RecordOrder turns the written rows back into record
 * indexes. The stored clock has no year, so the tests fix a reference time, through the argument,
 * the reading time or the request time, to keep the years and the choice of the newest record
 * repeatable. Rows follow storage order starting after the newest record; they are not sorted by
 * clock.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dump_builder.h"
#include "fake_report_context.h"
#include "report/oper_exporters.h"

namespace zorvel {
namespace {

using testing::BlankDump;
using ::testing::ElementsAre;
using testing::FakeReportContext;
using testing::FilledRows;
using testing::PutRecord;
using testing::Show;

// The number of 24-byte record slots in the ring, which is also the number of rows in A7:AI11006.
constexpr int kRecords = 11000;
// Later than every January clock PutClockRecord makes here, so those records all fall in 2025 and
// compare by clock alone.
const LocalDateTime kExportTime{2025, 6, 1, 12, 0, 0};

// Packs two decimal digits into one byte, 45 becoming 0x45; the value must lie in 0..99.
std::uint8_t Bcd(int value) { return static_cast<std::uint8_t>((value / 10) << 4 | value % 10); }

// Record n carries the clock `minutes` minutes after 1 January 00:00 and its
// own index in bytes 9..10 (column F, shown as n / 10).
void PutClockRecord(std::vector<std::uint8_t>& dump, int n, int minutes, int seconds = 0) {
  // Minutes carry into hours and days: 1500 gives 01:00 on 2 January. The month stays January, so
  // minutes must stay below 31 * 1440 = 44640. Byte 23 is the seal that makes the record's sum
  // valid.
  PutRecord(dump, 24 * static_cast<std::size_t>(n), 23,
            {{0, Bcd(seconds)},
             {1, Bcd(minutes % 60)},
             {2, Bcd(minutes / 60 % 24)},
             {3, Bcd(1 + minutes / 1440)},
             {4, 0x01},
             {9, static_cast<std::uint8_t>(n & 0xFF)},
             {10, static_cast<std::uint8_t>(n >> 8)}});
}

// Undoes the scaling of column F: record 4999 is shown as "499,9", read as 499.9 and multiplied
// back to 4999.
std::vector<int> RecordOrder(const CellArray& values) {
  std::vector<int> order;
  for (std::size_t r = 0, filled = FilledRows(values); r < filled; ++r) {
    std::string shown = Show(values[r][5]);
    for (char& c : shown) {
      if (c == ',') c = '.';
    }
    // Rounded rather than cut off, because a tenth has no exact binary form and the product may
    // fall just below the index.
    order.push_back(static_cast<int>(std::lround(std::stod(shown) * 10)));
  }
  return order;
}

// The context starts on sheet 1, hence the release and select. Blank records sum to 0, not 0xFF,
// so no row is filled, yet the range is still written.
TEST(ExportOperV3, OneRangeOnSheetTwoAfterFullProgress) {
  FakeReportContext ctx(BlankDump());
  ASSERT_TRUE(ExportOperV3(ctx, kExportTime));
  EXPECT_THAT(ctx.Trace(), ElementsAre("release", "select 2", "progress 100", "write A7:AI11006"));
  EXPECT_EQ(ctx.SheetNumber(), 2);
  const CellArray& values = ctx.Writes().at(0).values;
  // The array is one row and one column larger than the range, which spans 11000 rows and 35
  // columns.
  ASSERT_EQ(values.size(), 11001u);
  for (const auto& row : values) ASSERT_EQ(row.size(), 36u);
  EXPECT_EQ(FilledRows(values), 0u);
}

TEST(ExportOperV3, YearsAreJudgedAgainstTheDumpsReadingTime) {
  std::vector<std::uint8_t> dump = BlankDump();
  PutClockRecord(dump, 0, 60);  // 1 January 01:00
  FakeReportContext ctx(dump);
  ctx.SetReadingTime("19.06.2021 10:33");
  ASSERT_TRUE(ExportOperV3(ctx));  // the computer's clock plays no part
  EXPECT_EQ(Show(ctx.WriteOf("A7", "AI11006").values[0][0]), "01.01.2021 01:00:00");
}

TEST(ExportOperV3, ADumpWithoutAReadingTimeIsDatedAgainstTheRequestNotTheClock) {
  std::vector<std::uint8_t> dump = BlankDump();
  PutClockRecord(dump, 0, 60);  // 1 January 01:00
  PutClockRecord(dump, 1, 0);   // 1 January 00:00, before it
  // A missing text, an impossible date and words that are no date must all lead to the request
  // time.
  for (const char* reading_time : {"", "31.02.2023 10:00", "не записано"}) {
    FakeReportContext ctx(dump);
    ctx.SetReadingTime(reading_time);
    ctx.SetRequestTime({2019, 1, 1, 0, 30, 0});
    ASSERT_TRUE(ExportOperV3(ctx));
    const CellArray& values = ctx.WriteOf("A7", "AI11006").values;
    // 01:00 lies after the request's half past midnight: the year before,
    // and so the older record.
    EXPECT_EQ(Show(values[0][0]), "01.01.2018 01:00:00") << reading_time;
    EXPECT_EQ(Show(values[1][0]), "01.01.2019 00:00:00") << reading_time;
  }
}

// Covers a newest record in the middle, in the last slot and in the first; the last slot makes the
// rows start at record 0 without a wrap.
TEST(ExportOperV3, FullRingRunsFromTheRecordAfterTheNewest) {
  for (int newest : {4999, 10999, 0}) {
    std::vector<std::uint8_t> dump = BlankDump();
    for (int n = 0; n < kRecords; ++n) {
      // Adding kRecords keeps the remainder from going negative: for newest 0 and n = 1 the age is
      // 10999, so that record gets minute 1, the oldest clock.
      const int age = (newest - n + kRecords) % kRecords;  // 0 for the newest
      PutClockRecord(dump, n, kRecords - age);
    }
    FakeReportContext ctx(dump);
    ASSERT_TRUE(ExportOperV3(ctx, kExportTime));
    const std::vector<int> order = RecordOrder(ctx.WriteOf("A7", "AI11006").values);
    ASSERT_EQ(order.size(), static_cast<std::size_t>(kRecords)) << newest;
    for (int k = 0; k < kRecords; ++k) {
      ASSERT_EQ(order[static_cast<std::size_t>(k)], (newest + 1 + k) % kRecords) << "newest " << newest << " row " << k;
    }
  }
}

// Empty slots are skipped while the order around the ring is kept. With records 2, 5 and 9 and the
// newest at 5, the walk starts at 6 and meets 9, then wraps to 2 and 5.
TEST(ExportOperV3, NewestAmongSparseRecordsTiesAndDamage) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> records;  // index, minutes
    std::vector<int> damaged;
    std::vector<int> order;
  };
  const Case cases[] = {
      {"newest in the middle", {{2, 10}, {5, 30}, {9, 20}}, {}, {9, 2, 5}},
      {"equal latest clocks: the first stays newest", {{3, 50}, {4, 10}, {7, 50}}, {}, {4, 7, 3}},
      {"a damaged newer record does not count", {{1, 10}, {6, 20}, {8, 90}}, {8}, {1, 6}},
      {"newest last in storage", {{0, 1}, {10999, 2}}, {}, {0, 10999}},
      {"all damaged: nothing shown", {{0, 1}, {1, 1}}, {0, 1}, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> dump = BlankDump();
    for (auto [n, minutes] : c.records) PutClockRecord(dump, n, minutes);
    // Flipping one bit of the seal breaks the checksum but leaves the clock bytes as they were, so
    // the record is rejected for its sum and not for its date.
    for (int n : c.damaged) dump[24 * static_cast<std::size_t>(n) + 23] ^= 0x40;
    FakeReportContext ctx(dump);
    ASSERT_TRUE(ExportOperV3(ctx, kExportTime));
    EXPECT_EQ(RecordOrder(ctx.WriteOf("A7", "AI11006").values), c.order) << c.what;
  }
}

TEST(ExportOperV3, ImpossibleDatesKeepTheirTextAndNeverCountAsNewest) {
  std::vector<std::uint8_t> dump = BlankDump();
  // Records 0..2: 31 April, 30 February, 31 April. None names an instant, so the
  // newest index stays 0 and the rows start with record 1.
  const std::uint8_t days[] = {0x31, 0x30, 0x31};
  const std::uint8_t months[] = {0x04, 0x02, 0x04};
  for (std::size_t n = 0; n < 3; ++n) {
    // Byte 2 sets the hour to 10, and byte 9 holds the index that RecordOrder reads back.
    PutRecord(dump, 24 * n, 23, {{2, 0x10}, {3, days[n]}, {4, months[n]}, {9, static_cast<std::uint8_t>(n)}});
  }
  FakeReportContext ctx(dump);
  ASSERT_TRUE(ExportOperV3(ctx, kExportTime));
  const CellArray& values = ctx.WriteOf("A7", "AI11006").values;
  EXPECT_EQ(RecordOrder(values), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(Show(values[0][0]), "30.02.2025 10:00:00");
  EXPECT_EQ(Show(values[2][0]), "31.04.2025 10:00:00");

  // A real date anywhere wins over them.
  PutClockRecord(dump, 5, 0);
  // Record 5 becomes the newest although 1 January comes before the April and February texts. The
  // walk starts at slot 6, finds only blanks up to the end and wraps to 0, 1, 2, 5.
  FakeReportContext again(dump);
  ASSERT_TRUE(ExportOperV3(again, kExportTime));
  EXPECT_EQ(RecordOrder(again.WriteOf("A7", "AI11006").values), (std::vector<int>{0, 1, 2, 5}));
}

// Each value is chosen to show one decoding rule. Two-byte values have the low byte first, and
// some are signed: 0C FE is 0xFE0C, which is -500 and is shown as -50.
TEST(ExportOperV3, RecordColumns) {
  std::vector<std::uint8_t> dump = BlankDump();
  PutRecord(dump, 0, 23, {{0, 0x30},  {1, 0x45},  {2, 0x08},  {3, 0x07},  {4, 0x11},  {5, 0xFF}, {6, 0xFF},  // -0,01
                          {7, 0xFF},  {8, 0xFF},   // 10 bits: 1023 -> 102,3
                          {9, 0x2C},  {10, 0x01},  // 300 -> 30
                          {11, 0x0C}, {12, 0xFE},  // -500 -> -50
                          {13, 0x01}, {14, 0x00},  // 0,01
                          {15, 0x10}, {16, 0x27},  // 10000 -> 100
                          {17, 0x81}, {18, 0x40}, {19, 0x3C}, {20, 0x02}, {21, 0xFF}, {22, 0x3C}});
  // Bytes 7 and 8 hold 0x03FF here and 0xFFFF in record 0; both must show 102,3, since only the
  // low ten bits count.
  PutRecord(dump, 24, 23, {{3, 0x01}, {4, 0x06}, {7, 0xFF}, {8, 0x03}, {19, 0x25}, {22, 0x25}});
  FakeReportContext ctx(dump, "", ',');
  ASSERT_TRUE(ExportOperV3(ctx, LocalDateTime{2025, 3, 1, 0, 0, 0}));
  const CellArray& values = ctx.WriteOf("A7", "AI11006").values;
  ASSERT_EQ(FilledRows(values), 2u);
  // Both clocks lie after 1 March, so both are of the year before; record 0's
  // (7 November) is the newer, so record 1 (1 June) comes first.
  const auto& row = values[1];
  std::vector<std::string> scalars;
  // Columns 8..31 are left out because they hold the flag bits, checked separately below.
  for (std::size_t c : {0, 1, 2, 3, 4, 5, 6, 7, 32, 33, 34}) scalars.push_back(Show(row[c]));
  // The columns do not follow byte order. The last three show the nibbles of 0x3C as decimals, 3
  // and 12, and then the two joined as "312", which is not the byte's value 60.
  EXPECT_THAT(scalars, ElementsAre("07.11.2024 08:45:30", "102,3", "-0,01", "0,01", "-50", "30", "100", "255", "3",
                                   "12", "312"));
  std::vector<std::string> flags;
  for (std::size_t c = 8; c < 32; ++c) flags.push_back(Show(row[c]));
  const std::string one = "int 1", zero = "int 0";
  // Each byte fills eight columns from its highest bit down, so 0x81 sets the first and the last
  // of its group.
  EXPECT_EQ(flags, (std::vector<std::string>{one,  zero, zero, zero, zero, zero, zero, one,      // 0x81
                                             zero, one,  zero, zero, zero, zero, zero, zero,     // 0x40
                                             zero, zero, zero, zero, zero, zero, one,  zero}));  // 0x02
  // The 36th cell lies beyond column AI and must stay empty.
  EXPECT_EQ(Show(row[35]), "");
  // The upper six bits of byte 8 change nothing; nibbles of 0x25.
  EXPECT_EQ(Show(values[0][1]), "102,3");
  EXPECT_EQ(Show(values[0][32]), "2");
  EXPECT_EQ(Show(values[0][33]), "5");
  EXPECT_EQ(Show(values[0][34]), "25");
}

TEST(ExportOperV3, StopEndsTheExportWithoutWriting) {
  FakeReportContext ctx(BlankDump());
  // The limit is greater than kRecords, so the stop comes late, and even then no partial range may
  // have been written.
  ctx.StopAfter(12000);  // in the second pass
  Result<void> done = ExportOperV3(ctx, kExportTime);
  ASSERT_FALSE(done);
  // A stop is reported as an error with this fixed text, not as a successful export.
  EXPECT_EQ(done.error().message, std::string(kReportStoppedText));
  EXPECT_TRUE(ctx.Writes().empty());
}

}  // namespace
}  // namespace zorvel
