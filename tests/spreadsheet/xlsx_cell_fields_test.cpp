/*
 * Checks how FillCellFields replaces {sheet!cell} fields in a text by cells written earlier, and
 * how it chooses between the two parts of a [first|second] group. Cells go into a SheetWrites, are
 * settled, and are then added to a WrittenCells under the sheet name the fields use.
 */
#include "spreadsheet/xlsx_cell_fields.h"

#include <gtest/gtest.h>

#include "spreadsheet/xlsx_sheet_writes.h"

namespace zorvel {
namespace {

// A page header of the shipped templates' form, over a passport that names
// the crane, one that names only the recorder, and one that names neither.
TEST(CellFields, AGroupShowsItsFirstPartWhereItWroteAFieldElseItsSecond) {
  // B9 and B10 decide the group. With B9 alone written, the first part is shown and B10 becomes
  // "—"; with neither, the second part shows B4. B20 lies outside the filled range, so it is "—"
  // in each case.
  constexpr std::string_view kHeader =
      "[Кран {П!B9} № {П!B10}, регистратор|Кран в дампе не указан, регистратор {П!B4}] № {П!B7}; {П!B20}";
  struct Case {
    const char* what;
    CellArray passport;  // B4..B10
    std::string filled;
  };
  const std::string kModel = "ВИТ-3";
  const Case cases[] = {
      {"crane and recorder",
       {{kModel}, {}, {}, {std::string("50071")}, {}, {std::string("КС-54711")}, {std::string("6488")}},
       "Кран КС-54711 № 6488, регистратор № 50071; —"},
      {"crane model only",
       {{kModel}, {}, {}, {}, {}, {std::string("КС-54711")}},
       "Кран КС-54711 № —, регистратор № —; —"},
      {"recorder only",
       {{kModel}, {}, {}, {std::string("50071")}},
       "Кран в дампе не указан, регистратор ВИТ-3 № 50071; —"},
      {"neither", {{kModel}}, "Кран в дампе не указан, регистратор ВИТ-3 № —; —"},
  };
  for (const Case& c : cases) {
    SheetWrites writes(1 << 20);
    ASSERT_TRUE(writes.FillArray(*ParseRange("B4", "B10"), c.passport));
    writes.Settle();
    WrittenCells cells('.', false);
    cells.Add("П", writes);
    EXPECT_EQ(FillCellFields(kHeader, cells), c.filled) << c.what;
  }
}

// Brackets without a bar, without an end or nested stay, while the fields inside them are still
// filled.
TEST(CellFields, TextsThatAreNoGroupStayAsWritten) {
  SheetWrites writes(1 << 20);
  ASSERT_TRUE(writes.FillArray(*ParseRange("A1", "A1"), CellArray{{std::string("x")}}));
  writes.Settle();
  WrittenCells cells('.', false);
  cells.Add("S", writes);
  EXPECT_EQ(FillCellFields("[без черты] {S!A1}", cells), "[без черты] x");
  EXPECT_EQ(FillCellFields("[a|b", cells), "[a|b");
  EXPECT_EQ(FillCellFields("[[{S!A1}|b]]", cells), "[[x|b]]");
  EXPECT_EQ(FillCellFields("[{S!B1}|нет] [{S!A1}|нет]", cells), "нет x");
}

}  // namespace
}  // namespace zorvel
