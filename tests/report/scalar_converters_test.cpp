/*
 * Runs one field line at a time over a small pattern of dump bytes and compares the cell it
 * writes, covering each scalar type's width limits, sign, byte order and text form. The tests are
 * tables: Check lays a case's bytes at offsets 100 and 300, runs its line through RunFixture and
 * reads A1 back from the recording sink. Field wraps values in "<" and ">" with "." as the byte
 * separator, so the expected texts also show which types use these parts. The last test covers
 * lines that are skipped.
 */
#include "report/scalar_converters.h"

#include <gtest/gtest.h>

#include "run_fixture.h"

namespace zorvel {
namespace {

// Gives an expected value the std::string type that a text cell holds, so the tables do not depend
// on how a literal converts to CellValue.
std::string Text(const std::string& s) { return s; }

// The members with defaults stand last so that most rows can leave them out. A row that sets
// at_300 must spell out the model and separator before it.
struct Case {
  const char* name;
  std::vector<std::uint8_t> at_100;  // bytes placed at offset 100
  std::string line;                  // a field line writing A1 of sheet 1
  CellValue expected;
  std::string model = "ВИТ-5С";
  char separator = '.';
  std::vector<std::uint8_t> at_300 = {9, 0, 0, 0};  // the second offset's value
};

void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // A new fixture for each case starts from an all-zero dump and an empty sink, so bytes a case
    // does not list read as 0 and no earlier cell can pass for this one.
    RunFixture f;
    f.model = c.model;
    f.separator = c.separator;
    for (size_t i = 0; i < c.at_100.size(); ++i) f.dump[100 + i] = c.at_100[i];
    for (size_t i = 0; i < c.at_300.size(); ++i) f.dump[300 + i] = c.at_300[i];
    RunOutcome out = f.Run({c.line});
    ASSERT_TRUE(out.ok) << c.name << ": " << out.status;
    const CellValue* cell = f.sink.Cell(1, "A1");
    ASSERT_NE(cell, nullptr) << c.name;
    // The comparison covers the kind of value as well as its content: the number 123 does not
    // equal the text "<123>".
    EXPECT_EQ(*cell, c.expected) << c.name;
  }
}

TEST(ScalarConverters, IntegerTypesReadTheirWidthAndSignedness) {
  // Bytes are little-endian. With scale "1" the result is text between prefix and suffix; another
  // scale, even "1.0", gives a bare float, so FE FF as ShortInt is -2 and times 0,5 gives -1. With
  // a second offset the greater value wins under the type's own sign: FF FF loses to 9 as ShortInt
  // (-1) but beats it as UShortInt (65535).
  Check({
      {"Int W2 is unsigned", {0xFF, 0xFF}, Field("100", "Int", "2"), Text("<65535>")},
      {"Int W4 is signed", {0xFF, 0xFF, 0xFF, 0xFF}, Field("100", "Int", "4"), Text("<-1>")},
      {"Int width cut to 4", {1, 0, 0, 0, 0xFF}, Field("100", "Int", "100"), Text("<1>")},
      {"ShortInt W1", {0xFF}, Field("100", "ShortInt", "1"), Text("<255>")},
      {"ShortInt W2", {0xFF, 0xFF}, Field("100", "ShortInt", "2"), Text("<-1>")},
      {"ShortInt width cut to 2", {0xFF, 0xFF, 0x01}, Field("100", "ShortInt", "4"), Text("<-1>")},
      {"UShortInt W2", {0xFF, 0xFF}, Field("100", "UShortInt", "2"), Text("<65535>")},
      {"Int second offset greater", {7}, Field("100", "Int", "1", "1", "1", "A1", "300"), Text("<9>")},
      {"Int second offset 0 is none", {7}, Field("100", "Int", "1", "1", "1", "A1", "0"), Text("<7>")},
      {"Int signed maximum", {0xFF, 0xFF, 0xFF, 0xFF}, Field("100", "Int", "4", "1", "1", "A1", "300"), Text("<9>")},
      {"ShortInt signed maximum keeps 9 over -1",
       {0xFF, 0xFF},
       Field("100", "ShortInt", "2", "1", "1", "A1", "300"),
       Text("<9>")},
      {"UShortInt unsigned maximum",
       {0xFF, 0xFF},
       Field("100", "UShortInt", "2", "1", "1", "A1", "300"),
       Text("<65535>")},
      {"scale with comma", {123}, Field("100", "UShortInt", "2", "0,1"), CellValue(static_cast<float>(123 * 0.1))},
      {"scale with full stop", {123}, Field("100", "UShortInt", "2", "0.1"), CellValue(static_cast<float>(123 * 0.1))},
      {"scale 1.0 is a number", {123}, Field("100", "Int", "1", "1.0"), CellValue(123.0f)},
      {"scaled negative", {0xFE, 0xFF}, Field("100", "ShortInt", "2", "0,5"), CellValue(-1.0f)},
  });
}

TEST(ScalarConverters, ByteTextsAndDurations) {
  const std::vector<std::uint8_t> kc100 = {0xCA, 0xD1, '-', '1', '0', '0', 0, 0, 0, 0};  // "КС-100" in cp1251
  std::vector<std::uint8_t> long_text(60, 'x');
  // UChar and Hex put the separator after every byte, the last one included. Time multiplies by
  // the scale and lets hours run past 24: 61 times 60 is 3660 s, or 1:01:00. Its maximum is
  // unsigned: 4294967295 s beats 9 and gives 1193046 hours with 1695 s left, which is 28:15.
  Check({
      {"Char up to the first zero", kc100, Field("100", "Char", "10"), Text("<КС-100>")},
      {"Char width cut to 49", long_text, Field("100", "Char", "200"), Text("<" + std::string(49, 'x') + ">")},
      {"UChar last byte first", {1, 2, 3}, Field("100", "UChar", "3"), Text("<3.2.1.>")},
      {"Hex upper case", {0x0A, 0xFF, 0x3}, Field("100", "Hex", "3"), Text("<03.FF.0A.>")},
      {"Hex width 0", {1}, Field("100", "Hex", "0"), Text("<>")},
      {"Hex width cut to 50", long_text, Field("100", "Hex", "70"),
       [] {
         std::string s = "<";
         for (int i = 0; i < 50; ++i) s += "78.";
         return CellValue(s + ">");
       }()},
      {"Time", {0x8D, 0x0E}, Field("100", "Time", "2", "1"), Text("<1:02:05>")},                    // 3725 s
      {"Time over a day", {0xCD, 0x5F, 0x01}, Field("100", "Time", "4", "1"), Text("<25:01:01>")},  // 90061 s
      {"Time multiplier", {61}, Field("100", "Time", "1", "60"), Text("<1:01:00>")},
      {"Time unsigned maximum",
       {0xFF, 0xFF, 0xFF, 0xFF},
       Field("100", "Time", "4", "1", "1", "A1", "300"),
       Text("<1193046:28:15>")},
  });
}

TEST(ScalarConverters, DatesFollowTheModel) {
  // Each half of a byte is one decimal digit. ВИТ-5М stores month, day, year and century, and
  // shows the century at width 4; ВИТ-5С and ВИТ-5Б store the day first. ВИТ-3 stores minute,
  // hour, day, month, year. A half above 9 is printed as its number, so 3F becomes "3" and "15",
  // hence 315.
  Check({
      {"ВИТ-5М W4", {0x12, 0x25, 0x17, 0x20}, Field("100", "Data", "4"), Text("<25.12.2017>"), "ВИТ-5М"},
      {"ВИТ-5М W3", {0x12, 0x25, 0x17, 0x20}, Field("100", "Data", "3"), Text("<25.12.17>"), "ВИТ-5М"},
      {"ВИТ-5С", {0x25, 0x12, 0x17}, Field("100", "Data", "3"), Text("<25.12.17>"), "ВИТ-5С"},
      {"ВИТ-5Б", {0x25, 0x12, 0x17}, Field("100", "Data", "3"), Text("<25.12.17>"), "ВИТ-5Б"},
      {"ВИТ-3 clock", {0x45, 0x13, 0x07, 0x11, 0x15}, Field("100", "Data", "5"), Text("<13:45 07.11.2015>"), "ВИТ-3"},
      {"ВИТ-3 all zero", {0, 0, 0, 0, 0}, Field("100", "Data", "5"), Text("<>"), "ВИТ-3"},
      {"ВИТ-3 damaged digits", {0x7F, 0x3F, 0, 0, 0}, Field("100", "Data", "5"), Text("<315:715 00.00.2000>"), "ВИТ-3"},
      {"Data width cut to 6", {0x12, 0x25, 0x17, 0x20}, Field("100", "Data", "9"), Text("<25.12.17>"), "ВИТ-5М"},
  });
}

TEST(ScalarConverters, FloatsInTheGeneralFormAndVit3FixedPoint) {
  // A float is widened to double and shown with 15 significant digits, which is why 0.1 gets a
  // tail. The decimal sign is the run's separator, not the line's. ВИТ-3 instead divides a
  // little-endian integer by 65536, without prefix or suffix: 0x018000 is 98304, giving 1,5, and a
  // 1 in the fifth byte is 2^32, giving 65536.
  Check({
      {"0.1 widened", {0xCD, 0xCC, 0xCC, 0x3D}, Field("100", "Float", "4"), Text("<0.100000001490116>")},
      {"separator", {0x00, 0x00, 0xC0, 0x3F}, Field("100", "Float", "4"), Text("<1,5>"), "ВИТ-5С", ','},
      {"greater of two",
       {0x00, 0x00, 0x80, 0xBF},
       Field("100", "Float", "4", "1", "1", "A1", "300"),
       Text("<2.5>"),
       "ВИТ-5С",
       '.',
       {0x00, 0x00, 0x20, 0x40}},
      {"ВИТ-3 fixed point", {0x00, 0x80, 0x01, 0x00, 0x00}, Field("100", "Float", "5"), Text("1,5"), "ВИТ-3", ','},
      {"ВИТ-3 fifth byte", {0, 0, 0, 0, 1}, Field("100", "Float", "9"), Text("65536"), "ВИТ-3"},
  });
}

TEST(ScalarConverters, ValidityRulePassesLinesOverWithoutReadingTheirNumbers) {
  RunFixture f;
  f.dump.assign(200, 0);
  // "abc" and "w" are not numbers, so the run can succeed only if the skipped lines are dropped
  // before these columns are parsed. The dump has 200 bytes: offset 200 is already outside, while
  // 199 is accepted although three of its four bytes lie past the end.
  RunOutcome out = f.Run({
      Tabs({"п", "abc", "0", "Int", "w", "1", "1", "", "A1", "", "", ""}),   // no first cell
      Tabs({"п", "abc", "0", "Int", "w", "1", "1", "A1", "", "", "", ""}),   // no last cell
      Tabs({"п", "abc", "0", "Int", "w", "1", "", "A1", "A1", "", "", ""}),  // no sheet
      Field("200", "Int", "w"),                                              // offset at the end
      Field("199", "Int", "4", "1", "1", "A2"),                              // last byte: read
  });
  ASSERT_TRUE(out.ok) << out.status;
  EXPECT_EQ(f.sink.Cell(1, "A1"), nullptr);
  EXPECT_EQ(*f.sink.Cell(1, "A2"), CellValue(std::string("<0>")));
}

}  // namespace
}  // namespace zorvel
