// How written values read inside a sheet part, and how a shared formula moves.
#include <gtest/gtest.h>

#include <limits>

#include "spreadsheet/xlsx_cell_text.h"
#include "spreadsheet/xlsx_formula_shift.h"

namespace zorvel {
namespace {

TEST(XlsxCellText, WritesValuesAsTheFormatReadsThem) {
  struct Case {
    CellValue value;
    CellKind kind;
    std::string text;
  };
  // Fractions get up to 17 significant digits, enough to read the same double back. 1e20f is
  // written out in full, while 1e-7f takes an exponent of two digits. Negative zero loses its
  // sign, NaN and infinity become an error value, and an empty string counts as an empty cell.
  const Case cases[] = {
      {0.1f, CellKind::kNumber, "0.10000000149011612"},  // the double the float widens to
      {1.5f, CellKind::kNumber, "1.5"},
      {16777216.0f, CellKind::kNumber, "16777216"},
      {1e20f, CellKind::kNumber, "100000002004087734272"},
      {1e-7f, CellKind::kNumber, "1.0000000116860974E-07"},
      {-0.0f, CellKind::kNumber, "0"},
      {std::int32_t{-7}, CellKind::kNumber, "-7"},
      {std::numeric_limits<std::int32_t>::min(), CellKind::kNumber, "-2147483648"},
      {std::numeric_limits<float>::quiet_NaN(), CellKind::kError, "#NUM!"},
      {std::numeric_limits<float>::infinity(), CellKind::kError, "#NUM!"},
      {std::string("Кран КС-45717"), CellKind::kString, "Кран КС-45717"},
      {std::string(), CellKind::kEmpty, ""},
      {CellValue{}, CellKind::kEmpty, ""},
  };
  for (const Case& c : cases) {
    // The leading "<" shows that the value is appended and what the buffer held is kept.
    std::string out = "<";
    EXPECT_EQ(AppendCellValue(out, c.value), c.kind) << c.text;
    EXPECT_EQ(out, "<" + c.text);
  }
}

TEST(XlsxCellText, EscapesWhatXmlOrTheFormatWouldAlter) {
  // _x, four hexadecimal digits and _ stand for one character code in this format, so a text that
  // looks like that gets its first underscore escaped. _x41_ has too few digits and _xABCG_ a
  // wrong one, so both stay. Malformed UTF-8 gives one replacement character for each byte here:
  // two for C0 AF, three for ED A0 80.
  const std::pair<std::string, std::string> cases[] = {
      {"a<b&c>\"'", "a&lt;b&amp;c&gt;\"'"},
      {"\x01\x1f", "_x0001__x001F_"},
      {"\t\n", "\t\n"},
      {"a\r\nb", "a_x000D_\nb"},     // XML readers would turn CR into LF
      {"_x0041_", "_x005F_x0041_"},  // else read back as "A"
      {"_x41_ _xABCG_ x_", "_x41_ _xABCG_ x_"},
      {"\xEF\xBF\xBE", "_xFFFE_"},  // not an XML character
      {"\xff"
       "a",
       "\xEF\xBF\xBD"
       "a"},  // malformed UTF-8
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a lone surrogate
  };
  for (const auto& [text, escaped] : cases) {
    std::string out;
    AppendEscapedText(out, text);
    EXPECT_EQ(out, escaped) << text;
  }
}

TEST(XlsxCellText, CutsAtTheCellLimitWithoutSplittingACharacter) {
  const std::string emoji = "\xF0\x9F\x98\x80";  // two UTF-16 units
  // The limit counts UTF-16 units before escaping. With one unit left the emoji is dropped whole,
  // and with two it fits. The ampersand takes one unit though written as five characters, so it
  // still fits and only the b is cut.
  const std::pair<std::string, std::string> cases[] = {
      {std::string(kMaxCellCharacters + 1, 'a'), std::string(kMaxCellCharacters, 'a')},
      {std::string(kMaxCellCharacters - 1, 'a') + emoji, std::string(kMaxCellCharacters - 1, 'a')},
      {std::string(kMaxCellCharacters - 2, 'a') + emoji, std::string(kMaxCellCharacters - 2, 'a') + emoji},
      {std::string(kMaxCellCharacters - 1, 'a') + "&b", std::string(kMaxCellCharacters - 1, 'a') + "&amp;"},
  };
  for (const auto& [text, escaped] : cases) {
    std::string out;
    AppendEscapedText(out, text);
    EXPECT_EQ(out, escaped) << text.size();
  }
}

TEST(XlsxFormulaShift, MovesRelativeReferencesOnly) {
  struct Case {
    const char* formula;
    int rows, columns;
    const char* moved;
  };
  // A dollar sign holds the column or row after it: two rows down and one column right, A1 becomes
  // B3, $A1 becomes $A3 and A$1 becomes B$1. LOG10 has the shape of a reference, but the
  // parenthesis after it makes it a function name.
  const Case cases[] = {
      {"A1*2", 1, 0, "A2*2"},
      {"$A$1+A1+$A1+A$1", 2, 1, "$A$1+B3+$A3+B$1"},
      {"SUM(A1:B2)", 0, 1, "SUM(B1:C2)"},
      {"Sheet2!A1+'My sheet'!B2", 1, 0, "Sheet2!A2+'My sheet'!B3"},
      {"\"A1\"&A1", 1, 0, "\"A1\"&A2"},  // text stays text
      {"LOG10(A1)+_xlfn.STDEV.S(A1:A3)", 1, 0, "LOG10(A2)+_xlfn.STDEV.S(A2:A4)"},
      {"SUM(A:A)+SUM(1:1)", 1, 1, "SUM(B:B)+SUM(2:2)"},
      {"SUM(Jan:Mar!A1)", 1, 0, "SUM(Jan:Mar!A2)"},  // a range of sheets, not columns
      {"Tbl1[Col]+[1]Sheet1!A1", 1, 0, "Tbl1[Col]+[1]Sheet1!A2"},
      {"IF(A1>1.5E+3,TRUE,#N/A)", 1, 0, "IF(A2>1.5E+3,TRUE,#N/A)"},
      {"XFC1+B2", 0, 1, "XFD1+C2"},
      {"ROUND(B2, 2) - total", -1, -1, "ROUND(A1, 2) - total"},
  };
  for (const Case& c : cases) {
    auto moved = ShiftFormula(c.formula, c.rows, c.columns);
    ASSERT_TRUE(moved) << c.formula;
    EXPECT_EQ(*moved, c.moved) << c.formula;
  }
  // A reference pushed past the last row or column fails the whole formula.
  EXPECT_FALSE(ShiftFormula("A1048576+1", 1, 0));
  EXPECT_FALSE(ShiftFormula("XFD1", 0, 1));
  // With both parts held nothing moves, so even the last cell of the grid takes any shift.
  EXPECT_TRUE(ShiftFormula("$XFD$1048576", 5, 5));
}

}  // namespace
}  // namespace zorvel
