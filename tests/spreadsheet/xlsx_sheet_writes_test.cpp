#include "spreadsheet/xlsx_sheet_writes.h"

#include <gtest/gtest.h>

namespace zorvel {
namespace {

// Every cell the writes left is found with the last text written there, and
// no other: over dense rows, rows left out, overwrites and a far cell.
TEST(SheetWrites, FindsEachSettledCellAndNoOther) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> ranges;  // written in order, each cell its range's text
    std::vector<std::pair<std::string, std::string>> found;   // cell, text
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      {"one block", {{"B2:D3", "a"}}, {{"B2", "a"}, {"D3", "a"}}, {"A2", "E2", "B1", "B4"}},
      {"rows left out", {{"A1:B1", "a"}, {"C5:C6", "b"}}, {{"B1", "a"}, {"C5", "b"}, {"C6", "b"}}, {"C1", "C3", "B5"}},
      {"overwritten", {{"A1:C2", "a"}, {"B1:B2", "b"}}, {{"A1", "a"}, {"B1", "b"}, {"B2", "b"}, {"C2", "a"}}, {"D1"}},
      {"written upwards", {{"A7:A8", "a"}, {"A3:A4", "b"}}, {{"A3", "b"}, {"A8", "a"}}, {"A5", "A2", "A9"}},
      {"far apart", {{"A1", "a"}, {"XFD1048576", "b"}}, {{"A1", "a"}, {"XFD1048576", "b"}}, {"A2", "XFC1048576"}},
  };
  for (const Case& c : cases) {
    SheetWrites writes(1 << 20);
    for (const auto& [range, text] : c.ranges) {
      const std::size_t colon = range.find(':');
      const std::string first = range.substr(0, colon);
      const std::string last = colon == std::string::npos ? first : range.substr(colon + 1);
      ASSERT_TRUE(writes.Fill(*ParseRange(first, last), CellValue{text})) << c.what;
    }
    writes.Settle();
    for (const auto& [cell, text] : c.found) {
      const PendingCell* found = writes.Find(*ParseCellRef(cell));
      ASSERT_NE(found, nullptr) << c.what << " " << cell;
      EXPECT_EQ(writes.Text(*found), text) << c.what << " " << cell;
    }
    for (const std::string& cell : c.absent)
      EXPECT_EQ(writes.Find(*ParseCellRef(cell)), nullptr) << c.what << " " << cell;
  }
}

// The sheet's dimension: the cells written with something, cleared ones left
// out, over dense rows and over cells far apart.
TEST(SheetWrites, FilledExtentLeavesClearedCellsOut) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, bool>> ranges;  // written in order: with a text, or cleared
    const char* extent;                                // "" for none
  };
  const Case cases[] = {
      {"one block", {{"B2:D3", true}}, "B2:D3"},
      {"cleared ends", {{"A1:E2", true}, {"A1:A2", false}, {"E2:E2", false}}, "B1:E2"},
      {"a cleared row", {{"A1:C3", true}, {"A3:C3", false}}, "A1:C2"},
      {"all cleared", {{"A1:C3", false}}, ""},
      {"far apart", {{"B2:B2", true}, {"XFD1048576:XFD1048576", true}, {"A1:A1", false}}, "B2:XFD1048576"},
  };
  for (const Case& c : cases) {
    SheetWrites writes(1 << 20);
    for (const auto& [range, filled] : c.ranges) {
      const std::size_t colon = range.find(':');
      ASSERT_TRUE(writes.Fill(*ParseRange(range.substr(0, colon), range.substr(colon + 1)),
                              filled ? CellValue{std::string("x")} : CellValue{}))
          << c.what;
    }
    writes.Settle();
    const std::optional<CellRange> extent = writes.FilledExtent();
    EXPECT_EQ(extent ? FormatCellRef(extent->first) + ":" + FormatCellRef(extent->last) : std::string(), c.extent)
        << c.what;
  }
}

}  // namespace
}  // namespace zorvel
