/*
 * Checks turning cell and range references from text into row and column numbers and back. The
 * parser is tried on single references, on each column name that FormatCellRef makes, and on
 * ranges whose corners come in any order. Rows and columns count from 1, and a refused reference
 * is quoted in the error message.
 */
#include "spreadsheet/cell_ref.h"

#include <gtest/gtest.h>

namespace zorvel {
namespace {

TEST(CellRef, ParsesReferencesUpToTheGridLimits) {
  struct Case {
    const char* text;
    std::int32_t row, column;
  };
  // Column letters are digits 1 to 26 in base 26, with no zero: AA is 1*26 + 1 = 27, and XFD is
  // 24*676 + 6*26 + 4 = 16384.
  const Case cases[] = {
      {"A1", 1, 1},    {"E2604", 2604, 5}, {"$E$2604", 2604, 5}, {"e$5", 5, 5},
      {"Z9", 9, 26},   {"AA10", 10, 27},   {"AZ1", 1, 52},       {"BA1", 1, 53},
      {"ZZ1", 1, 702}, {"AAA1", 1, 703},   {"xfd1", 1, 16384},   {"XFD1048576", 1048576, 16384},
      {"A01", 1, 1},
  };
  for (const Case& c : cases) {
    auto ref = ParseCellRef(c.text);
    ASSERT_TRUE(ref) << c.text << ": " << ref.error().message;
    EXPECT_EQ(*ref, (CellRef{c.row, c.column})) << c.text;
  }
}

TEST(CellRef, RefusesMalformedReferencesNamingThem) {
  // XFE would be column 16385, and A1048577 lies one row below the last.
  for (const char* text : {"", "A", "12", "A0", "XFE1", "AAAA1", "A1048577", "A99999999", "1A", "A1 ", " A1", "A-1",
                           "A1:B2", "$$A1", "A$$1", "Ж1"}) {
    auto ref = ParseCellRef(text);
    ASSERT_FALSE(ref) << text;
    EXPECT_NE(ref.error().message.find(std::string("\"") + text + "\""), std::string::npos) << ref.error().message;
  }
}

TEST(CellRef, ColumnNamesRoundTripOverTheWholeGrid) {
  for (std::int32_t column = 1; column <= kMaxSheetColumn; ++column) {
    CellRef cell{7, column};
    auto back = ParseCellRef(FormatCellRef(cell));
    ASSERT_TRUE(back) << column;
    ASSERT_EQ(*back, cell) << FormatCellRef(cell);
  }
  // The round trip would also pass if both directions shared a mistake, so one name is fixed here.
  EXPECT_EQ(ColumnName(16384), "XFD");
}

TEST(CellRange, NormalisesAnyCornerOrder) {
  const CellRange expected{{5, 5}, {10, 8}};
  for (auto [a, b] : {std::pair{"E5", "H10"}, {"H10", "E5"}, {"E10", "H5"}, {"H5", "E10"}}) {
    auto range = ParseRange(a, b);
    ASSERT_TRUE(range) << a << " " << b;
    EXPECT_EQ(*range, expected) << a << " " << b;
  }
  EXPECT_EQ(FormatRange(expected), "E5:H10");
  EXPECT_EQ(FormatRange({{3, 2}, {3, 2}}), "B3");
  EXPECT_FALSE(ParseRange("E5", "E0"));
  auto text = ParseRangeText("B2:A1");
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, (CellRange{{1, 1}, {2, 2}}));
}

}  // namespace
}  // namespace zorvel
