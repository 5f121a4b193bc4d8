/*
 * Runs ExportOperV5B on memory images built byte by byte and compares the cells it wrote. The
 * tests start from BlankDump, plant records, counts or a ring pointer with the Put helpers where
 * they need them, and hand the image to a FakeReportContext. The context keeps the releases, sheet
 * choices, progress steps and range writes, so the order of the steps can be checked as well as
 * the arrays. Offsets stand here as plain numbers, so a shifted layout in the exporter makes these
 * tests fail.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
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
using testing::PutU16;
using testing::PutU32;
using testing::Show;

constexpr std::size_t kPointerPair = 382;
constexpr std::size_t kOverloadLog = 766;
constexpr std::size_t kOperRing = 32768;

// Takes the complement as given instead of computing it, so that a case can plant a pair that does
// not match.
void PutPointer(std::vector<std::uint8_t>& dump, std::uint32_t pointer, std::uint32_t complement) {
  PutU32(dump, kPointerPair, pointer);
  PutU32(dump, kPointerPair + 4, complement);
}

// A valid operational record naming its slot in columns H (low byte) and BW (high).
void PutOperMarker(std::vector<std::uint8_t>& dump, int slot, std::uint8_t kind = 0) {
  // One byte cannot hold a slot up to 7167, so the number is split: 7167 is 0x1BFF, which puts
  // 0xFF in byte 24 and 0x1B in byte 29. The kind in byte 31 lies outside the checksum.
  PutRecord(dump, kOperRing + 32 * static_cast<std::size_t>(slot), 30,
            {{24, static_cast<std::uint8_t>(slot & 0xFF)}, {29, static_cast<std::uint8_t>(slot >> 8)}, {31, kind}});
}

// Undoes the split of PutOperMarker: 255 in H and 27 in BW give 255 + 256 * 27 = 7167. The slots
// come back in row order, which is the order of the walk through the ring.
std::vector<int> OperSlots(const CellArray& values) {
  std::vector<int> slots;
  for (std::size_t r = 0, filled = FilledRows(values); r < filled; ++r) {
    slots.push_back(std::stoi(Show(values[r][7])) + 256 * std::stoi(Show(values[r][74])));
  }
  return slots;
}

TEST(ExportOperV5B, SixRangesOnThreeSheetsWithFixedProgressSteps) {
  FakeReportContext ctx(BlankDump());
  ASSERT_TRUE(ExportOperV5B(ctx));
  // Each sheet is released and selected before its ranges are written, and the last write comes
  // after progress 100.
  EXPECT_THAT(ctx.Trace(), ElementsAre("release", "select 2", "write A5:D3204", "progress 75",  //
                                       "release", "select 3", "write B14:C53", "progress 80",   //
                                       "write F14:G53", "progress 85", "write J14:K33", "progress 90", "write N14:O33",
                                       "progress 95",  //
                                       "release", "select 4", "progress 100", "write A7:BX7174"));
  EXPECT_EQ(ctx.SheetNumber(), 4);
  struct Size {
    std::size_t rows, columns;
  };
  // Each array has one row and one column more than its range: A5:D3204 is 3200 by 4 and comes as
  // 3201 by 5.
  const Size sizes[] = {{3201, 5}, {41, 3}, {41, 3}, {21, 3}, {21, 3}, {7169, 77}};
  ASSERT_EQ(ctx.Writes().size(), 6u);
  for (std::size_t w = 0; w < 6; ++w) {
    const CellArray& values = ctx.Writes()[w].values;
    ASSERT_EQ(values.size(), sizes[w].rows) << w;
    for (const auto& row : values) ASSERT_EQ(row.size(), sizes[w].columns) << w;
    EXPECT_EQ(FilledRows(values), 0u) << w;
  }
}

TEST(ExportOperV5B, OverloadChecksumLeavesTheLastByteOut) {
  std::vector<std::uint8_t> dump = BlankDump();
  // Byte 4 runs from 252 to 255, so the surviving rows can be told apart. Bytes 0 and 1 hold -1,
  // shown as -0,01; bytes 2 and 3 hold 0x012C = 300, shown as 3.
  for (std::size_t n = 0; n < 4; ++n) {
    PutRecord(dump, kOverloadLog + 10 * n, 8,
              {{0, 0xFF},
               {1, 0xFF},
               {2, 0x2C},
               {3, 0x01},
               {4, static_cast<std::uint8_t>(0xFC + n)},
               {5, 0x07},
               {6, 0x11},
               {7, 0x15}});
  }
  dump[kOverloadLog + 10 * 1 + 9] = 0xAB;     // outside the sum: still valid
  dump[kOverloadLog + 10 * 2 + 8] ^= 1;       // inside the sum: damaged
  dump[kOverloadLog + 10 * 3199 + 8] = 0xFF;  // the last record, valid on its own
  FakeReportContext ctx(dump, "", ',');
  ASSERT_TRUE(ExportOperV5B(ctx));
  const CellArray& values = ctx.WriteOf("A5", "D3204").values;
  // Records 0, 1, 3 and 3199 remain. A damaged record leaves no gap: 254 is missing and 255 moves
  // up to row 2.
  ASSERT_EQ(FilledRows(values), 4u);
  EXPECT_THAT(
      (std::vector<std::string>{Show(values[0][0]), Show(values[0][1]), Show(values[0][2]), Show(values[0][3])}),
      ElementsAre("07.11.15", "-0,01", "3", "252"));
  EXPECT_EQ(Show(values[1][3]), "253");
  EXPECT_EQ(Show(values[2][3]), "255");
  EXPECT_EQ(Show(values[3][0]), "00.00.00");
}

TEST(ExportOperV5B, PairTableCountsAboveCapacityShowNothing) {
  struct Table {
    std::size_t count_at;
    int capacity;
    const char* first;
    const char* last;
  };
  // Keep the tables in ascending order of address. The entry beyond capacity runs into the next
  // table: for the first one it begins at 262256 + 2 + 4 * 40 = 262418, so its second value lands
  // on the count at 262420, which the next pass of the loop then sets.
  const Table tables[] = {
      {262256, 40, "B14", "C53"}, {262420, 40, "F14", "G53"}, {262584, 20, "J14", "K33"}, {262668, 20, "N14", "O33"}};
  // Each scenario gives every table the count `count(capacity)`.
  struct Scenario {
    const char* what;
    int (*count)(int capacity);
  };
  const Scenario scenarios[] = {
      {"empty", [](int) { return 0; }},
      {"one entry", [](int) { return 1; }},
      {"full", [](int capacity) { return capacity; }},
      {"one above capacity", [](int capacity) { return capacity + 1; }},
      {"erased memory", [](int) { return 0xFFFF; }},
  };
  for (const Scenario& scenario : scenarios) {
    std::vector<std::uint8_t> dump = BlankDump();
    for (const Table& t : tables) {
      PutU16(dump, t.count_at, static_cast<std::uint16_t>(scenario.count(t.capacity)));
      // Entries up to capacity and one beyond, each with its number in both values.
      for (int e = 0; e <= t.capacity; ++e) {
        const std::size_t at = t.count_at + 2 + 4 * static_cast<std::size_t>(e);
        PutU16(dump, at, static_cast<std::uint16_t>(e + 1));
        PutU16(dump, at + 2, static_cast<std::uint16_t>(-(e + 1)));
      }
    }
    FakeReportContext ctx(dump, "", ',');
    ASSERT_TRUE(ExportOperV5B(ctx));
    for (const Table& t : tables) {
      const int count = scenario.count(t.capacity);
      const CellArray& values = ctx.WriteOf(t.first, t.last).values;
      // A count above capacity gives no rows at all instead of being cut to the capacity: 41 in a
      // table of 40 shows nothing, although 41 entries are there.
      const std::size_t shown = count > t.capacity ? 0 : static_cast<std::size_t>(count);
      EXPECT_EQ(FilledRows(values), shown) << t.first << " " << scenario.what;
      if (shown > 0) {
        EXPECT_EQ(Show(values[0][0]), "0,01");
        EXPECT_EQ(Show(values[0][1]), "-0,01");
        const char* last = shown == 1 ? "0,01" : shown == 20 ? "0,2" : "0,4";
        EXPECT_EQ(Show(values[shown - 1][0]), last);
      }
    }
  }
}

// A pointer counts when its complement matches and it lies inside the ring. Then (33024 - 32768) /
// 32 = 8 starts the rows at slot 8, and 33055 rounds down to the same slot. The rows wrap from
// slot 7167 to slot 0. In the other cases the export falls back to starting at slot 0.
TEST(ExportOperV5B, OperationalRingStartsAtAPointerItsComplementConfirms) {
  struct Case {
    const char* what;
    std::uint32_t pointer, complement;
    std::vector<int> slots;
  };
  // Valid records lie in slots 0, 7, 8, 9 and 7167; slot 10 is damaged.
  const Case cases[] = {
      {"pointer to slot 8", 33024, ~33024u, {8, 9, 7167, 0, 7}},
      {"inside slot 8", 33024 + 31, ~(33024u + 31), {8, 9, 7167, 0, 7}},
      {"last slot", 32768 + 32 * 7167, ~(32768u + 32 * 7167), {7167, 0, 7, 8, 9}},
      {"not the complement", 33024, 33024, {0, 7, 8, 9, 7167}},
      {"complement off by one bit", 33024, ~33024u ^ 1u, {0, 7, 8, 9, 7167}},
      {"past the ring", 262144, ~262144u, {0, 7, 8, 9, 7167}},
      {"before the ring", 1000, ~1000u, {0, 7, 8, 9, 7167}},
      {"negative", 0x80000000u, 0x7FFFFFFFu, {0, 7, 8, 9, 7167}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> dump = BlankDump();
    for (int slot : {0, 7, 8, 9, 7167}) PutOperMarker(dump, slot);
    PutOperMarker(dump, 10);
    // Flips one bit under the checksum, so slot 10 no longer adds up and must drop out wherever
    // the walk starts.
    dump[kOperRing + 32 * 10 + 3] ^= 0x01;
    PutPointer(dump, c.pointer, c.complement);
    FakeReportContext ctx(dump);
    ASSERT_TRUE(ExportOperV5B(ctx));
    const CellArray& values = ctx.WriteOf("A7", "BX7174").values;
    EXPECT_EQ(OperSlots(values), c.slots) << c.what;
    // Column A numbers the rows, whatever slot they came from.
    for (std::size_t r = 0; r < c.slots.size(); ++r)
      EXPECT_EQ(Show(values[r][0]), "int " + std::to_string(r)) << c.what;
  }
}

TEST(ExportOperV5B, OperationalRecordColumns) {
  std::vector<std::uint8_t> dump = BlankDump();
  const std::uint8_t kinds[] = {0x91, 0xA0, 0x00, 0x90};
  for (std::size_t n = 0; n < 4; ++n) {
    PutRecord(dump, kOperRing + 32 * n, 30,
              {{0, 0x05},  {1, 0x00},   // 0,5
               {2, 0x01},  {3, 0x00},   // 0,01
               {4, 0xFF},  {5, 0xFF},   // -0,01
               {6, 0x2C},  {7, 0x01},   // 30
               {8, 0xEE},  {9, 0xEE},   // not shown
               {10, 0x03}, {11, 0x00},  // 0,03
               {12, 0x0C}, {13, 0xFE},  // -500 -> -50
               {14, 0x04}, {15, 0x00},  // 0,04
               {16, 0x01}, {17, 0x02}, {18, 0x04}, {19, 0x08}, {20, 0x10}, {21, 0x20}, {22, 0x40},    {23, 0x80},
               {24, 0xFF}, {25, 0x07}, {26, 0x11}, {27, 0x15}, {28, 28},   {29, 29},   {31, kinds[n]}});
  }
  FakeReportContext ctx(dump, "", ',');
  ASSERT_TRUE(ExportOperV5B(ctx));
  const CellArray& values = ctx.WriteOf("A7", "BX7174").values;
  ASSERT_EQ(FilledRows(values), 4u);  // the kind byte lies outside the sum
  const auto& row = values[0];
  std::vector<std::string> scalars;
  // Scaling differs by column: 2, 3, 4 and 6 are hundredths, 5, 8 and 9 are tenths, and 7, 74 and
  // 75 are plain bytes. Columns do not follow byte order: bytes 0 and 1 come out in column 9.
  for (std::size_t c : {1, 2, 3, 4, 5, 6, 7, 8, 9, 74, 75}) scalars.push_back(Show(row[c]));
  EXPECT_THAT(scalars, ElementsAre("07.11.15", "0,01", "-0,01", "0,03", "-50", "0,04", "255", "30", "0,5", "29", "28"));
  // Flag bytes in column order 17, 16, 19, 18, 21, 20, 23, 22: one set bit each.
  const int set_bit_column[] = {10 + 6, 18 + 7, 26 + 4, 34 + 5, 42 + 2, 50 + 3, 58 + 0, 66 + 1};
  for (int column = 10; column < 74; ++column) {
    const bool set =
        std::find(std::begin(set_bit_column), std::end(set_bit_column), column) != std::end(set_bit_column);
    EXPECT_EQ(Show(row[static_cast<std::size_t>(column)]), set ? "int 1" : "int 0") << column;
  }
  EXPECT_EQ(Show(row[76]), "");
  // Only kinds 0x91 and 0xA0 mark a date; other records show the time.
  EXPECT_EQ(Show(values[1][1]), "07.11.15");
  EXPECT_EQ(Show(values[2][1]), "15:11:07");
  EXPECT_EQ(Show(values[3][1]), "15:11:07");
}

// Where the template heads the column after the log, each record gets its
// date and time there: the day of the last date record before it, which only
// a date the workbook takes for a day sets.
TEST(ExportOperV5B, RecordsDatedFromTheDateRecordsWhereTheTemplateHeadsTheColumn) {
  struct Slot {
    std::uint8_t kind;
    std::uint8_t clock[3];  // bytes 25..27: day, month, year or seconds, minutes, hours
  };
  // The order of the entries matters, as each depends on the day left by those before it. The
  // clock 08:15:30 appears twice: it gets no moment after the unset date, and a full one after
  // 29.02.16.
  const Slot slots[] = {
      {0x00, {0x58, 0x55, 0x23}},                              // before any date: no day to carry
      {0x91, {0x07, 0x11, 0x15}},                              // a new day
      {0x00, {0x07, 0x11, 0x15}}, {0x00, {0x00, 0x00, 0x00}},  // midnight
      {0xA0, {0x00, 0x00, 0x00}},                              // switched on with its clock unset: the day is lost
      {0x00, {0x30, 0x15, 0x08}}, {0xA0, {0x29, 0x02, 0x16}},  // switched on, 29.02.16
      {0x00, {0x30, 0x15, 0x08}}, {0x00, {0x30, 0x75, 0x08}},  // no time of day
  };
  std::vector<std::uint8_t> dump = BlankDump();
  for (std::size_t n = 0; n < std::size(slots); ++n) {
    const Slot& s = slots[n];
    PutRecord(dump, kOperRing + 32 * n, 30, {{25, s.clock[0]}, {26, s.clock[1]}, {27, s.clock[2]}, {31, s.kind}});
  }
  FakeReportContext ctx(dump);
  // The heading sits in row 6, just above the first data row, and widens the write from BX to BY.
  ctx.SetTemplateText(4, "BY6", "Дата и время");
  ASSERT_TRUE(ExportOperV5B(ctx));
  const CellArray& values = ctx.WriteOf("A7", "BY7174").values;
  std::vector<std::string> moments;
  for (std::size_t r = 0; r < std::size(slots); ++r) moments.push_back(Show(values[r][76]));
  EXPECT_THAT(moments, ElementsAre("", "07.11.15", "07.11.15 15:11:07", "07.11.15 00:00:00", "", "", "29.02.16",
                                   "29.02.16 08:15:30", ""));
  // The log's own columns are those of a template without the column.
  EXPECT_EQ(Show(values[2][1]), "15:11:07");
  EXPECT_EQ(Show(values[std::size(slots)][76]), "");

  // Another text in the same cell leaves the range at BX: the wording counts, not that the cell is
  // filled.
  FakeReportContext other(dump);
  other.SetTemplateText(4, "BY6", "Примечание");
  ASSERT_TRUE(ExportOperV5B(other));
  EXPECT_EQ(other.Trace().back(), "write A7:BX7174");
}

TEST(ExportOperV5B, FailuresAndStopEndTheExportWithoutFurtherWrites) {
  {
    FakeReportContext ctx(BlankDump());
    ctx.RefuseSheet(4);
    ASSERT_FALSE(ExportOperV5B(ctx));
    // Sheets 2 and 3 are complete by then, so their five writes stay; the sixth, for sheet 4, is
    // missing.
    EXPECT_EQ(ctx.Writes().size(), 5u);
  }
  {
    FakeReportContext ctx(BlankDump());
    ctx.StopAfter(3300);  // inside the operational ring
    Result<void> done = ExportOperV5B(ctx);
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error().message, std::string(kReportStoppedText));
    // The ring goes out in a single write after it has been read, so a stop part way through
    // leaves no partial table on sheet 4.
    EXPECT_EQ(ctx.Writes().size(), 5u);
  }
}

}  // namespace
}  // namespace zorvel
