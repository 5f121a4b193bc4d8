// A CellArray makes a row's cells only when the row is changed; until then the
// row shows a shared row of empty cells, which no write may ever reach.
#include "spreadsheet/cell_array.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace zorvel {
namespace {

bool IsEmptyCell(const CellValue& value) { return std::holds_alternative<std::monostate>(value); }

// Every cell of `array` as text: "." for an empty cell, the integer else.
std::string Shown(const CellArray& array) {
  std::string text;
  for (const CellRow& row : array) {
    for (const CellValue& value : row) {
      text += IsEmptyCell(value) ? "." : std::to_string(std::get<std::int32_t>(value));
    }
    text += '|';
  }
  return text;
}

TEST(CellArray, AWriteReachesOnlyItsOwnRow) {
  CellArray array(3, 2);
  EXPECT_EQ(Shown(array), "..|..|..|");
  array[1][0] = std::int32_t{5};
  EXPECT_EQ(Shown(array), "..|5.|..|");
  array[1][1] = std::int32_t{6};
  array[2][1] = std::int32_t{7};
  EXPECT_EQ(Shown(array), "..|56|.7|");
}

TEST(CellArray, CopiesAndMovesKeepEachRowAndShareNothing) {
  CellArray original(3, 2);
  original[1][0] = std::int32_t{5};

  CellArray copy = original;
  copy[0][1] = std::int32_t{8};
  copy[1][0] = std::int32_t{9};
  EXPECT_EQ(Shown(original), "..|5.|..|");
  EXPECT_EQ(Shown(copy), ".8|9.|..|");

  CellArray moved = std::move(copy);
  EXPECT_EQ(Shown(moved), ".8|9.|..|");
  EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move): a moved-from array is empty
  moved = original;
  EXPECT_EQ(Shown(moved), "..|5.|..|");
  moved[2][0] = std::int32_t{1};
  EXPECT_EQ(Shown(original), "..|5.|..|");
}

TEST(CellArray, GoingThroughTheRowsToChangeThemChangesEachOnce) {
  CellArray array(3, 2);
  array[0][0] = std::int32_t{4};
  std::int32_t next = 1;
  for (CellRow& row : array) row[1] = next++;
  EXPECT_EQ(Shown(array), "41|.2|.3|");
}

TEST(CellArray, ListedRowsKeepTheirLengths) {
  const CellArray array{{std::int32_t{1}, std::int32_t{2}}, {std::int32_t{3}}, {}};
  ASSERT_EQ(array.size(), 3u);
  EXPECT_EQ(array[0].size(), 2u);
  EXPECT_EQ(array[1].size(), 1u);
  EXPECT_EQ(array[2].size(), 0u);
  EXPECT_EQ(Shown(array), "12|3||");
}

}  // namespace
}  // namespace zorvel
