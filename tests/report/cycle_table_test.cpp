/*
 * Runs layouts with a ring table against a dump held in the fixture and checks the cells that
 * reach the recording sink. The helpers build both sides: some write records and the pointer pair
 * into the dump, others compose the tab-separated header and field lines, and a run turns the two
 * into a table on sheet 2. Dump bytes have to be in place before the run. Together the tests fix
 * where the traversal starts, which records it leaves out, how field types are shown, what the
 * unfilled part of the range holds and which headers are refused.
 */
#include "report/cycle_table.h"

#include <gtest/gtest.h>

#include "run_fixture.h"

namespace zorvel {
namespace {

// A ring of 10 slots of 4 bytes at offset 1000; byte 0 names the slot, byte 3
// makes the checksum good. Pointer pair at 900.
constexpr int kBase = 1000;
// Also the default record size in Header, so PutRecord and the layout agree on where each slot
// begins.
constexpr int kSlotSize = 4;

// A record is good when its bytes add up to 0xFF modulo 256, so the last byte is 0xFF minus the
// sum of the others. For id 5 and no flags the bytes are 05 00 00 FA. A slot left all zero adds up
// to 0 and therefore counts as invalid.
void PutRecord(RunFixture& f, int slot, std::uint8_t id, std::uint8_t flags = 0) {
  std::size_t at = kBase + static_cast<std::size_t>(slot) * kSlotSize;
  std::uint8_t sum = static_cast<std::uint8_t>(id + flags);
  f.Put(at, {id, flags, 0, static_cast<std::uint8_t>(0xFF - sum)});
}

// Both halves are stored low byte first, and the casts drop the bits above 16, so callers can pass
// ~pointer as a plain int. Slot 3 is 1012 = 0x03F4 and gives F4 03 0B FC.
void Put16Pair(RunFixture& f, int pointer, int complement) {
  f.Put(900, {static_cast<std::uint8_t>(pointer), static_cast<std::uint8_t>(pointer >> 8),
              static_cast<std::uint8_t>(complement), static_cast<std::uint8_t>(complement >> 8)});
}

// The columns in order: name, pointer offset, number of field lines F, type word, pointer width (0
// for no pointer), slot count R, sheet, first and last cell of the range, record size S, index K
// of the last byte in the checksum, and the ring's offset. The defaults fit the records PutRecord
// makes.
std::string Header(int fields, int width, int slots, const std::string& last = "B11", int size = kSlotSize,
                   int checksum_last = 3) {
  return Tabs({"кольцо", "900", std::to_string(fields), "AddrCycle", std::to_string(width), std::to_string(slots), "2",
               "A2", last, std::to_string(size), std::to_string(checksum_last), std::to_string(kBase)});
}

// Shows byte 0 of the record, one byte wide with scale 1, in the given output column counted from
// 0. As that byte names the slot, the written column spells out the traversal order.
std::string IdField(int column = 0) { return Tabs({"id", "0", "", "CycleInt", "1", "1", "", std::to_string(column)}); }

// The ids in column 0 of the written table, up to the first empty cell.
std::vector<int> Ids(const RunFixture& f) {
  std::vector<int> ids;
  // The loop has no upper bound of its own: it ends at a cell that is absent, holds something
  // other than text, or holds an empty text. It starts at row 2 because Header anchors the table
  // at A2.
  for (int row = 2;; ++row) {
    const CellValue* cell = f.sink.Cell(2, "A" + std::to_string(row));
    const std::string* text = cell ? std::get_if<std::string>(cell) : nullptr;
    if (text == nullptr || text->empty()) break;
    ids.push_back(std::stoi(*text));
  }
  return ids;
}

// The ring covers offsets 1000 to 1039. The pointer is followed when its complement matches and it
// lands on a slot; in the other cases the traversal falls back to slot 0 rather than failing the
// run. 1040 is the first offset past the ring and 992 lies below it. 0x8000 and 0x7FFF do
// complement each other, so that case is turned down for its position alone.
TEST(CycleTable, TraversalStartsAtThePointedSlotAndSkipsInvalidRecords) {
  struct Case {
    const char* name;
    int width;
    int pointer, complement;
    std::vector<int> ids;
  };
  const Case cases[] = {
      {"slot 3", 4, kBase + 3 * kSlotSize, ~(kBase + 3 * kSlotSize), {3, 4, 5, 7, 8, 9, 0, 1, 2}},
      {"bad complement", 4, kBase + 3 * kSlotSize, kBase, {0, 1, 2, 3, 4, 5, 7, 8, 9}},
      {"no pointer", 0, kBase + 3 * kSlotSize, ~(kBase + 3 * kSlotSize), {0, 1, 2, 3, 4, 5, 7, 8, 9}},
      {"pointer beyond the ring", 4, kBase + 10 * kSlotSize, ~(kBase + 10 * kSlotSize), {0, 1, 2, 3, 4, 5, 7, 8, 9}},
      {"pointer below the ring", 4, kBase - 8, ~(kBase - 8), {0, 1, 2, 3, 4, 5, 7, 8, 9}},
      {"negative 16-bit pointer", 4, 0x8000, 0x7FFF, {0, 1, 2, 3, 4, 5, 7, 8, 9}},
  };
  for (const Case& c : cases) {
    RunFixture f;
    for (int slot = 0; slot < 10; ++slot) PutRecord(f, slot, static_cast<std::uint8_t>(slot));
    // Overwrites byte 3 at offset 1027, where 0xF9 made the sum good. The bytes now add up to 6,
    // so id 6 is absent from each expected list while the ids around it close up without a gap.
    f.Put(kBase + 6 * kSlotSize + 3, {0});  // slot 6 fails its checksum
    Put16Pair(f, c.pointer, c.complement);
    RunOutcome out = f.Run({Header(1, c.width, 10), IdField()});
    ASSERT_TRUE(out.ok) << c.name << ": " << out.status;
    EXPECT_EQ(Ids(f), c.ids) << c.name;
    // Nine valid records fill A2 to A10. A11 is still inside the range and has to be recorded as
    // an empty value, so that nothing a template holds there survives.
    EXPECT_EQ(*f.sink.Cell(2, "A11"), CellValue()) << c.name;  // row 10 of 11 never filled
  }
}

// With width 8 the pointer and its complement take four bytes each. Slot 8 is 1032 = 0x0408,
// stored as 08 04 00 00 and followed by F7 FB FF FF. All ten records are valid here, so the order
// wraps from 9 to 0 with no gap.
TEST(CycleTable, WidePointerPair) {
  RunFixture f;
  for (int slot = 0; slot < 10; ++slot) PutRecord(f, slot, static_cast<std::uint8_t>(slot));
  std::uint32_t p = kBase + 8 * kSlotSize;
  std::uint32_t c = ~p;
  f.Put(900, {static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 8), 0, 0, static_cast<std::uint8_t>(c),
              static_cast<std::uint8_t>(c >> 8), 0xFF, 0xFF});
  ASSERT_TRUE(f.Run({Header(1, 8, 10), IdField()}).ok);
  EXPECT_EQ(Ids(f), (std::vector<int>{8, 9, 0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(CycleTable, FieldRenderings) {
  RunFixture f;
  f.separator = ',';
  // One record of 16 bytes at slot 0; the checksum covers bytes 0..15.
  std::vector<std::uint8_t> r = {0x07, 0x11, 0x15, 0x30, 0x45, 0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0x81, 0, 0, 0, 0, 0};
  std::uint8_t sum = 0;
  // Byte 15 is still 0 while the sum is taken, so setting it afterwards brings the total to 0xFF.
  // Here the sum is 0x27 and the byte becomes 0xD8.
  for (std::uint8_t b : r) sum = static_cast<std::uint8_t>(sum + b);
  r[15] = static_cast<std::uint8_t>(0xFF - sum);
  for (size_t i = 0; i < r.size(); ++i) f.dump[kBase + i] = r[i];
  // The scale column has two uses: a factor for CycleInt and a bit number for CycleBin, where bit
  // 1 is the lowest and bit 8 the highest. 0x81 therefore has bits 1 and 8 set and bit 2 clear.
  auto field = [](const std::string& offset, const std::string& type, const std::string& size, const std::string& scale,
                  const std::string& shown, int column) {
    return Tabs({"f", offset, "", type, size, scale, shown, std::to_string(column)});
  };
  // The header announces 14 field lines and exactly 14 follow, though two of them share output
  // column 11, so 13 columns are filled. A line added here needs the count in the header raised as
  // well.
  std::vector<std::string> lines = {
      Header(14, 0, 1, "N3", 16, 15),
      field("0", "CycleDataTime", "3", "0", "", 0),
      field("0", "CycleDataTime", "4", "0", "", 1),
      field("0", "CycleDataTime", "6", "0", "", 2),
      field("6", "CycleInt", "2", "1", "", 3),
      field("6", "CycleInt", "4", "1", "", 4),
      field("6", "CycleInt", "2", "0,01", "", 5),
      field("10", "CycleBin", "1", "1", "1", 6),  // bit 1 set, shown for 1
      field("10", "CycleBin", "1", "8", "1", 7),  // bit 8 set
      field("10", "CycleBin", "1", "2", "1", 8),  // bit 2 clear: empty
      field("10", "CycleBin", "1", "2", "0", 9),  // bit 2 clear, shown for 0
      field("10", "Int", "1", "1", "", 10),       // another type word: empty, never dispatched
      field("10", "CycleInt", "1", "1", "", 11),
      field("10", "CycleBin", "1", "1", "1", 11),  // same column: the later line wins
      field("10", "CycleBin", "1", "2", "1", 12),  // ... even when it is empty
  };
  RunOutcome out = f.Run(lines);
  ASSERT_TRUE(out.ok) << out.status;
  // Date bytes are shown by their hex digits: 07 11 15 is 07.11.15, and the next three are
  // seconds, minutes and hours, so 30 45 08 reads 08:45:30. Sizes 3 and 4 give the date alone. FF
  // FF is unsigned as two bytes (65535), while four FF bytes are signed (-1).
  const char* expected[] = {"07.11.15", "07.11.15", "07.11.15 08:45:30", "65535", "-1", "655,35", "1", "1", "", "0", "",
                            "1",        ""};
  for (int column = 0; column < 13; ++column) {
    std::string a1 = std::string(1, static_cast<char>('A' + column)) + "2";
    // A column that has a field line gets a text even when there is nothing to show, so the
    // expected value is an empty string. That differs from CellValue(), which the checks below
    // expect where no field line writes.
    EXPECT_EQ(*f.sink.Cell(2, a1), CellValue(std::string(expected[column]))) << a1;
  }
  EXPECT_EQ(*f.sink.Cell(2, "N2"), CellValue()) << "column F is never filled";
  EXPECT_EQ(*f.sink.Cell(2, "A3"), CellValue()) << "row R is never filled";
}

TEST(CycleTable, EmptyTablesClearTheirRange) {
  RunFixture f;  // no valid record: the all-zero dump fails every checksum
  RunOutcome out = f.Run({Header(1, 0, 10, "B11"), IdField()});
  ASSERT_TRUE(out.ok) << out.status;
  // The array has one row more than the slot count and one column more than the field count: 10
  // slots and 1 field give 11x2.
  EXPECT_EQ(out.trace[4], "array A2:B11 11x2");
  for (const auto& [cell, value] : f.sink.Cells(2)) EXPECT_EQ(value, CellValue()) << FormatCellRef(cell);

  // R = 0: one row of empty values, and the rest of a larger range cleared
  // all the same; the report is made.
  RunFixture none;
  ASSERT_TRUE(none.Run({Header(2, 0, 0, "C5"), IdField(), IdField(1)}).ok);
  EXPECT_EQ(none.sink.Trace()[4], "array A2:C5 1x3");
  // The range A2:C5 is 4 rows by 3 columns. All 12 cells are recorded although the array has a
  // single row, so the range decides what is cleared, not the array.
  ASSERT_EQ(none.sink.Cells(2).size(), 12u);
  for (const auto& [cell, value] : none.sink.Cells(2)) EXPECT_EQ(value, CellValue()) << FormatCellRef(cell);
}

// Two records in a range reaching down to row 20: what lies below them must be written as empty,
// down to the last corner, or an earlier table's rows would show through.
TEST(CycleTable, TableSmallerThanItsRangeClearsTheRest) {
  RunFixture f;
  PutRecord(f, 0, 5);
  PutRecord(f, 1, 6);
  RunOutcome out = f.Run({Header(1, 0, 2, "B20"), IdField()});
  ASSERT_TRUE(out.ok) << out.status;
  EXPECT_EQ(Ids(f), (std::vector<int>{5, 6}));
  EXPECT_EQ(*f.sink.Cell(2, "A20"), CellValue());
  EXPECT_EQ(*f.sink.Cell(2, "B20"), CellValue());
}

TEST(CycleTable, LineIndexMovesPastTheFieldLines) {
  RunFixture f;
  PutRecord(f, 0, 5);
  f.Put(50, {42});
  RunOutcome out = f.Run({Header(1, 0, 1, "B2"), IdField(), Field("50", "Int", "1", "1", "1", "C1")});
  ASSERT_TRUE(out.ok) << out.status;
  EXPECT_EQ(*f.sink.Cell(2, "A2"), CellValue(std::string("5")));
  EXPECT_EQ(*f.sink.Cell(1, "C1"), CellValue(std::string("<42>")));
  // Progress before lines 2 and 4 only: the field line is the table's.
  EXPECT_EQ(out.progress[2].second, 40);
  EXPECT_EQ(out.progress[3].second, 80);
}

TEST(CycleTable, LimitsOfTheFormatEndTheRunNamingTheLine) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string line;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"record size 33", {Header(1, 0, 10, "B11", 33), IdField()}, "строка 3 ", "размер записи S"},
      {"record size 0", {Header(1, 0, 10, "B11", 0), IdField()}, "строка 3 ", "размер записи S"},
      {"checksum byte 32", {Header(1, 0, 10, "B11", 32, 32), IdField()}, "строка 3 ", "контрольной суммы K"},
      {"negative slot count", {Header(1, 0, -1), IdField()}, "строка 3 ", "число записей R"},
      {"huge table", {Header(1, 0, 2000000), IdField()}, "строка 3 ", "слишком велика"},
      {"missing field lines", {Header(3, 0, 10), IdField()}, "строка 3 ", "строк полей: 3"},
      {"output column beyond F", {Header(1, 0, 10), IdField(2)}, "строка 4 ", "столбец вывода"},
      {"CycleInt of 5 bytes",
       {Header(1, 0, 10), Tabs({"f", "0", "", "CycleInt", "5", "1", "", "0"})},
       "строка 4 ",
       "размер поля"},
      {"CycleDataTime of 7 bytes",
       {Header(1, 0, 10), Tabs({"f", "0", "", "CycleDataTime", "7", "0", "", "0"})},
       "строка 4 ",
       "размер поля"},
      {"CycleBin shown value",
       {Header(1, 0, 10), Tabs({"f", "0", "", "CycleBin", "1", "1", "x", "0"})},
       "строка 4 ",
       "столбец 6"},
      {"second field line short", {Header(2, 0, 10), IdField(), "f\t0\t\tCycleInt"}, "строка 5 ", "нет столбца 4"},
  };
  for (const Case& c : cases) {
    RunFixture f;
    RunOutcome out = f.Run(c.lines);
    EXPECT_FALSE(out.ok) << c.name;
    // The expected line ends in a space and is joined to the bracket that follows it, so "строка 3
    // " cannot match a longer line number.
    EXPECT_NE(out.status.find(c.line + "(счет строк с 1)"), std::string::npos) << c.name << ": " << out.status;
    EXPECT_NE(out.status.find(c.reason), std::string::npos) << c.name << ": " << out.status;
    // No cell of the table's sheet may be touched before the whole block is accepted. The case
    // with a short second field line shows that a good first one does not start the output.
    EXPECT_TRUE(f.sink.Cells(2).empty()) << c.name;
    EXPECT_EQ(out.trace.back(), "abort") << c.name;
  }
}

}  // namespace
}  // namespace zorvel
