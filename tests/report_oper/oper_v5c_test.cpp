/*
 * Runs the V5C export on dumps built in memory and compares the recorded calls and cell arrays.
 * Three logs go to sheets 2, 3 and 4, each loaded in full, then written in one piece. The overload
 * and КДС logs are rings, each with a 16-bit pointer kept in three copies; the chosen copy decides
 * which slot fills the first row. The operational log starts at offset 0 and is shown in storage
 * order. In all three, a record counts only if its bytes, checksum included, sum to 0xFF, and the
 * rows below a skipped record move up.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
using testing::Show;

// Three 16-bit copies take six bytes, so the КДС copies follow directly at 234083.
constexpr std::size_t kOverloadCopies = 234077;
constexpr std::size_t kKdsCopies = 234083;
// 2600 records of 10 bytes. Pointer values do not count from the start of the dump: this ring
// begins at 2020 in their numbering, so 2520 means slot (2520 - 2020) / 10 = 50, at dump offset
// 234840.
constexpr std::size_t kOverloadRing = 234340;
// 150 records of 10 bytes, beginning at 28024 in pointer numbering. The distance to the dump
// offset is 232320 for both rings.
constexpr std::size_t kKdsRing = 260344;

void PutCopies(std::vector<std::uint8_t>& dump, std::size_t at, std::uint16_t a, std::uint16_t b, std::uint16_t c) {
  PutU16(dump, at, a);
  PutU16(dump, at + 2, b);
  PutU16(dump, at + 4, c);
}

// A valid overload record naming its slot in columns D (low byte) and E (high).
void PutOverloadMarker(std::vector<std::uint8_t>& dump, int slot) {
  // The checksum is the last of the ten bytes, so the whole record is covered. Slot 2599 is 10 *
  // 256 + 39: byte 4 holds 39 and byte 8 holds 10.
  PutRecord(dump, kOverloadRing + 10 * static_cast<std::size_t>(slot), 9,
            {{4, static_cast<std::uint8_t>(slot & 0xFF)}, {8, static_cast<std::uint8_t>(slot >> 8)}});
}

// Joins the two columns back into slot numbers, in row order, so the start slot, the wrap and
// skipped records can all be seen.
std::vector<int> OverloadSlots(const CellArray& values) {
  std::vector<int> slots;
  for (std::size_t r = 0, filled = FilledRows(values); r < filled; ++r) {
    slots.push_back(std::stoi(Show(values[r][3])) + 256 * std::stoi(Show(values[r][4])));
  }
  return slots;
}

TEST(ExportOperV5C, WritesThreeLogsInOrderWithStatusAndProgressPerRecord) {
  FakeReportContext ctx(BlankDump());
  ASSERT_TRUE(ExportOperV5C(ctx));
  // Progress is reported once more than there are records: 2601 times for 2600, 151 for 150, 7261
  // for 7260. It returns to 0 before each write.
  EXPECT_THAT(ctx.Trace(),
              ElementsAre("release", "select 2", "status Загрузка перегрузок...", "progress 0..99 x2601",
                          "status Запись отчета...", "progress 0", "write A5:E2604", "release", "select 3",
                          "status Загрузка КДС...", "progress 0..99 x151", "status Запись отчета...", "progress 0",
                          "write A5:C154", "release", "select 4", "status Загрузка оперативной информации...",
                          "progress 0..99 x7261", "status Запись отчета...", "progress 0", "write A7:BI7299"));
  EXPECT_EQ(ctx.SheetNumber(), 4);
  EXPECT_EQ(ctx.LineIndex(), 2);

  // One row and one column beyond each range, all empty for a blank dump, so
  // whatever the template held in the ranges is cleared.
  struct Size {
    std::size_t rows, columns;
  };
  // The last range has 7299 - 7 + 1 = 7293 rows for 7260 records, so at least 33 rows at its end
  // are always blank.
  const Size sizes[] = {{2601, 6}, {151, 4}, {7294, 62}};
  ASSERT_EQ(ctx.Writes().size(), 3u);
  for (std::size_t w = 0; w < 3; ++w) {
    const CellArray& values = ctx.Writes()[w].values;
    ASSERT_EQ(values.size(), sizes[w].rows);
    for (const auto& row : values) ASSERT_EQ(row.size(), sizes[w].columns);
    EXPECT_EQ(FilledRows(values), 0u);
  }
}

TEST(ExportOperV5C, OverloadRingStartsAtTheChosenPointerAndWraps) {
  struct Case {
    std::uint16_t a, b, c;
    std::vector<int> slots;
  };
  // Valid records lie in slots 0, 49, 50, 51 and 2599; slot 52 is damaged.
  const Case cases[] = {
      {2520, 2520, 2530, {50, 51, 2599, 0, 49}},    {2530, 2520, 2520, {50, 51, 2599, 0, 49}},
      {2530, 2520, 2529, {51, 2599, 0, 49, 50}},    {2530, 2520, 2540, {0, 49, 50, 51, 2599}},  // no copy chosen
      {2000, 2000, 2000, {0, 49, 50, 51, 2599}},                                                // before the ring
      {28020, 28020, 28020, {0, 49, 50, 51, 2599}},  // past the ring's last slot
      {28010, 28010, 28010, {2599, 0, 49, 50, 51}},  // the last slot itself
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> dump = BlankDump();
    for (int slot : {0, 49, 50, 51, 2599}) PutOverloadMarker(dump, slot);
    PutRecord(dump, kOverloadRing + 520, 9, {{4, 52}});
    // Flipping one bit breaks the sum, so slot 52 must not appear even where reading starts just
    // before it.
    dump[kOverloadRing + 520 + 9] ^= 1;
    PutCopies(dump, kOverloadCopies, c.a, c.b, c.c);
    FakeReportContext ctx(dump);
    ASSERT_TRUE(ExportOperV5C(ctx));
    EXPECT_EQ(OverloadSlots(ctx.WriteOf("A5", "E2604").values), c.slots) << c.a << " " << c.b << " " << c.c;
  }
}

TEST(ExportOperV5C, OverloadAndKdsRenderings) {
  std::vector<std::uint8_t> dump = BlankDump();
  // The same bytes 0xFF 0xFF are read as unsigned in column B, giving 655,35, and as signed in
  // column C, giving -0,01. The date comes from bytes 5..7.
  PutRecord(dump, kOverloadRing, 9,
            {{0, 0xFF}, {1, 0xFF}, {2, 0xFF}, {3, 0xFF}, {4, 0xFF}, {5, 0x07}, {6, 0x11}, {7, 0x15}, {8, 3}});
  PutRecord(dump, kOverloadRing + 10, 9,
            {{0, 0x2C}, {1, 0x01}, {2, 0x0A}, {3, 0x00}, {4, 7}, {5, 0x31}, {6, 0x12}, {7, 0x99}});
  // КДС ring pointer at slot 149: the record there comes first, slot 0 second.
  PutCopies(dump, kKdsCopies, 28024 + 1490, 28024 + 1490, 28024 + 1490);
  // Bytes 3..5 are day, month and year, but bytes 6..8 run from seconds to hours, so 0x30, 0x45,
  // 0x08 shows as 08:45:30. Bytes 0 and 1 form a signed whole number, here -1.
  PutRecord(dump, kKdsRing + 1490, 9,
            {{0, 0xFF}, {1, 0xFF}, {2, 0xFF}, {3, 0x07}, {4, 0x11}, {5, 0x15}, {6, 0x30}, {7, 0x45}, {8, 0x08}});
  PutRecord(dump, kKdsRing, 9,
            {{0, 0x10}, {1, 0x00}, {2, 1}, {3, 0x01}, {4, 0x02}, {5, 0x03}, {6, 0x04}, {7, 0x05}, {8, 0x06}});
  FakeReportContext ctx(dump, "", ',');
  ASSERT_TRUE(ExportOperV5C(ctx));

  const CellArray& overloads = ctx.WriteOf("A5", "E2604").values;
  ASSERT_EQ(FilledRows(overloads), 2u);
  std::vector<std::string> row0, row1;
  for (int col = 0; col < 5; ++col) {
    row0.push_back(Show(overloads[0][col]));
    row1.push_back(Show(overloads[1][col]));
  }
  EXPECT_THAT(row0, ElementsAre("07.11.15", "655,35", "-0,01", "255", "3"));
  EXPECT_THAT(row1, ElementsAre("31.12.99", "3", "0,1", "7", "0"));

  const CellArray& kds = ctx.WriteOf("A5", "C154").values;
  ASSERT_EQ(FilledRows(kds), 2u);
  EXPECT_THAT((std::vector<std::string>{Show(kds[0][0]), Show(kds[0][1]), Show(kds[0][2])}),
              ElementsAre("07.11.15 08:45:30", "255", "-1"));
  EXPECT_THAT((std::vector<std::string>{Show(kds[1][0]), Show(kds[1][1]), Show(kds[1][2])}),
              ElementsAre("01.02.03 06:05:04", "1", "16"));
}

// Byte values chosen so that every column shows where it came from.
void PutOperRecord(std::vector<std::uint8_t>& dump, std::size_t index, std::uint8_t marker) {
  // The checksum goes into byte 31, the last of the record. `marker` is shown alone in column I,
  // which lets a test with several records tell their rows apart.
  PutRecord(dump, 32 * index, 31, {{0, 0x07},  {1, 0x11},    {2, 0x15},  {3, 0x30},  {4, 0x45},  {5, 0x08},
                                   {6, 0x01},  {7, 0x00},   // 1 -> 0,01
                                   {8, 0xFF},  {9, 0xFF},   // -1 -> -0,01
                                   {10, 0xFF}, {11, 0xFF},  // unsigned 65535 -> 655,35
                                   {12, 0x2C}, {13, 0x01},  // 300
                                   {14, 0x02}, {15, 0x00},  // 0,02
                                   {16, 0x05}, {17, 0x00},  // 0,5
                                   {18, 0x06}, {19, 0x00},  // 0,6
                                   {20, 0x81}, {21, marker}, {22, 22},   {23, 23},   {24, 0xFF}, {25, 0x80},
                                   {26, 0x40}, {27, 0x01},   {28, 0x02}, {29, 0x04}, {30, 30}});
}

// Returns the eight cells of one flag byte, highest bit first, so 0x80 sets the cell at `first`
// and 0x01 the one at `first` + 7.
std::vector<std::string> Flags(const CellRow& row, std::size_t first) {
  std::vector<std::string> cells;
  for (std::size_t c = first; c < first + 8; ++c) cells.push_back(Show(row[c]));
  return cells;
}

TEST(ExportOperV5C, OperationalRecordColumns) {
  std::vector<std::uint8_t> dump = BlankDump();
  PutOperRecord(dump, 0, 1);
  FakeReportContext ctx(dump, "", ',');
  ASSERT_TRUE(ExportOperV5C(ctx));
  const CellArray& values = ctx.WriteOf("A7", "BI7299").values;
  ASSERT_EQ(FilledRows(values), 1u);
  const auto& row = values[0];
  std::vector<std::string> scalars;
  for (std::size_t c : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 58, 59, 60}) scalars.push_back(Show(row[c]));
  EXPECT_THAT(scalars, ElementsAre("07.11.15 08:45:30", "0,01", "-0,01", "655,35", "30", "0,02", "255", "0,5", "1",
                                   "0,6", "22", "23", "30"));
  using F = std::vector<std::string>;
  const std::string one = "int 1", zero = "int 0";
  // The column groups do not follow byte order: byte 25 comes before byte 20, and byte 28 before
  // byte 27. The values differ so that swapped groups would fail here.
  EXPECT_EQ(Flags(row, 10), (F{one, zero, zero, zero, zero, zero, zero, zero}));  // byte 25 = 0x80
  EXPECT_EQ(Flags(row, 18), (F{one, zero, zero, zero, zero, zero, zero, one}));   // byte 20 = 0x81
  EXPECT_EQ(Flags(row, 26), (F{zero, one, zero, zero, zero, zero, zero, zero}));  // byte 26 = 0x40
  EXPECT_EQ(Flags(row, 34), (F{zero, zero, zero, zero, zero, zero, one, zero}));  // byte 28 = 0x02
  EXPECT_EQ(Flags(row, 42), (F{zero, zero, zero, zero, zero, zero, zero, one}));  // byte 27 = 0x01
  EXPECT_EQ(Flags(row, 50), (F{zero, zero, zero, zero, zero, one, zero, zero}));  // byte 29 = 0x04
  EXPECT_EQ(Show(row[61]), "");                                                   // beyond the range
}

// The version text must equal "33" exactly; a trailing space or an extra digit does not match.
// Bytes 12 and 13 hold 300, shown as it is for that version and as tenths, 30, for the others.
TEST(ExportOperV5C, FieldEIsWholeUnitsOnlyForFirmware33) {
  std::vector<std::uint8_t> dump = BlankDump();
  PutOperRecord(dump, 0, 1);
  const std::pair<std::string, std::string> cases[] = {
      {"33", "300"}, {"", "30"}, {"33 ", "30"}, {"3", "30"}, {"333", "30"}};
  for (const auto& [version, shown] : cases) {
    FakeReportContext ctx(dump, version);
    ASSERT_TRUE(ExportOperV5C(ctx));
    EXPECT_EQ(Show(ctx.WriteOf("A7", "BI7299").values[0][4]), shown) << '"' << version << '"';
  }
}

TEST(ExportOperV5C, OperationalLogInStorageOrderSkippingDamagedRecords) {
  std::vector<std::uint8_t> dump = BlankDump();
  // Record 7259 is the last in the log, ending at 7260 * 32 = 232320. The marker is a single byte,
  // so that record shows 7259 & 0xFF = 91.
  for (std::size_t n : {0, 1, 2, 3, 7259}) PutOperRecord(dump, n, static_cast<std::uint8_t>(n & 0xFF));
  dump[32 * 2 + 31] ^= 0x10;  // record 2 damaged
  // The operational log has no pointer: ring pointers elsewhere change nothing.
  PutCopies(dump, kOverloadCopies, 2530, 2530, 2530);
  FakeReportContext ctx(dump, "", '.');
  ASSERT_TRUE(ExportOperV5C(ctx));
  const CellArray& values = ctx.WriteOf("A7", "BI7299").values;
  ASSERT_EQ(FilledRows(values), 4u);
  std::vector<std::string> markers;
  for (std::size_t r = 0; r < 4; ++r) markers.push_back(Show(values[r][8]));
  EXPECT_THAT(markers, ElementsAre("0", "1", "3", std::to_string(7259 & 0xFF)));
  EXPECT_EQ(Show(values[0][3]), "655.35");  // the separator given by the run
}

TEST(ExportOperV5C, ShortSourceReadsAsZeroBeyondItsEnd) {
  std::vector<std::uint8_t> dump = BlankDump();
  PutOperRecord(dump, 0, 1);
  PutOperRecord(dump, 1, 2);
  // Only bytes 0..19 of the second record remain. They add up to 1249, or 0xE1 in eight bits, and
  // the zeros read for the rest leave it there, so the record fails the sum. The overload ring
  // lies wholly past the end, reads as zeros and shows no rows.
  dump.resize(32 + 20);  // the second record cut short
  FakeReportContext ctx(dump);
  ASSERT_TRUE(ExportOperV5C(ctx));
  EXPECT_EQ(FilledRows(ctx.WriteOf("A7", "BI7299").values), 1u);
  EXPECT_EQ(FilledRows(ctx.WriteOf("A5", "E2604").values), 0u);
}

TEST(ExportOperV5C, FailuresAndStopEndTheExportWithoutFurtherWrites) {
  {
    FakeReportContext ctx(BlankDump());
    // Only the overload log on sheet 2 has been written by then. The context's own error text must
    // reach the caller unchanged.
    ctx.RefuseSheet(3);
    Result<void> done = ExportOperV5C(ctx);
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error().message, "нет листа 3");
    EXPECT_EQ(ctx.Writes().size(), 1u);
  }
  {
    FakeReportContext ctx(BlankDump());
    // The overload ring accounts for the first 2600 records, so the stop falls about 100 records
    // into the 150 of the second log, before its range is written.
    ctx.StopAfter(2700);  // inside the КДС log
    Result<void> done = ExportOperV5C(ctx);
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error().message, std::string(kReportStoppedText));
    EXPECT_EQ(ctx.Writes().size(), 1u);
  }
}

}  // namespace
}  // namespace zorvel
