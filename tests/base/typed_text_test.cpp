// What a written text becomes in a cell, and what a number format shows.
#include "base/typed_text.h"

#include <gtest/gtest.h>

#include "spreadsheet/xlsx_cell_styles.h"

namespace zorvel {
namespace {

struct TypedCase {
  const char* text;
  char separator;
  TypedKind kind;
  double value;
  const char* format;
};

TEST(TypedText, ReadsTextsAsTheSpreadsheetStoresTypedInText) {
  using K = TypedKind;
  const TypedCase cases[] = {
      // Numbers: the run's separator or ".", a sign, one zero before the separator.
      {"12,81", ',', K::kNumber, 12.81, ""},
      {"12.81", ',', K::kNumber, 12.81, ""},
      {"-0,5", ',', K::kNumber, -0.5, ""},
      {"0", ',', K::kNumber, 0, ""},
      {"655,35", ',', K::kNumber, 655.35, ""},
      {"17,9200000762939", ',', K::kNumber, 17.9200000762939, ""},
      {"123456789012345", '.', K::kNumber, 123456789012345.0, ""},
      {"0.000000000000001", '.', K::kNumber, 1e-15, ""},
      {"12,5", '.', K::kText, 0, ""},  // a comma is no separator of this run
      // Texts that look numeric but are not numbers to keep.
      {"00078925", ',', K::kText, 0, ""},  // a serial number keeps its zeros
      {"007", ',', K::kText, 0, ""},
      {"00,5", ',', K::kText, 0, ""},
      {"1234567890123456", ',', K::kText, 0, ""},  // 16 digits do not survive as a number
      {"<65535>", ',', K::kText, 0, ""},
      {"+5", ',', K::kText, 0, ""},
      {"12E3", ',', K::kText, 0, ""},  // hexadecimal bytes, not an exponent
      {"1E-7", ',', K::kText, 0, ""},
      {"5,", ',', K::kText, 0, ""},
      {",5", ',', K::kText, 0, ""},
      {" 5", ',', K::kText, 0, ""},
      {"5 т", ',', K::kText, 0, ""},
      {"1 234", ',', K::kText, 0, ""},
      {"-", ',', K::kText, 0, ""},
      {"", ',', K::kText, 0, ""},
      {"3.2.1.", ',', K::kText, 0, ""},
      // Dates: serials count from 30.12.1899; two-digit years are 20yy.
      {"25.12.17", ',', K::kDate, 43094, "dd.mm.yyyy"},
      {"25.12.2017", ',', K::kDate, 43094, "dd.mm.yyyy"},
      {"29.02.24", ',', K::kDate, 45351, "dd.mm.yyyy"},
      {"01.03.1900", ',', K::kDate, 61, "dd.mm.yyyy"},
      {"28.02.1900", ',', K::kDate, 59, "dd.mm.yyyy"},
      {"01.01.1900", ',', K::kDate, 1, "dd.mm.yyyy"},
      {"31.12.9999", ',', K::kDate, 2958465, "dd.mm.yyyy"},
      {"29.02.23", ',', K::kText, 0, ""},  // impossible dates stay text
      {"31.04.17", ',', K::kText, 0, ""},
      {"00.00.00", ',', K::kText, 0, ""},
      {"32.01.17", ',', K::kText, 0, ""},
      {"07.13.15", ',', K::kText, 0, ""},
      {"1A.0F.17", ',', K::kText, 0, ""},  // BCD bytes that are no digits
      {"31.12.1899", ',', K::kText, 0, ""},
      {"5.12.17", ',', K::kText, 0, ""},
      {"25.12.017", ',', K::kText, 0, ""},
      // Times of day and elapsed times.
      {"08:45:30", ',', K::kTime, (8 * 3600 + 45 * 60 + 30) / 86400.0, "hh:mm:ss"},
      {"13:45", ',', K::kTime, (13 * 60 + 45) / 1440.0, "hh:mm"},
      {"1:02:05", ',', K::kTime, 3725 / 86400.0, "hh:mm:ss"},
      {"25:01:01", ',', K::kElapsed, 90061 / 86400.0, "[h]:mm:ss"},
      {"1234567:00:00", ',', K::kElapsed, 1234567 / 24.0, "[h]:mm:ss"},
      {"48:00", ',', K::kElapsed, 2, "[h]:mm"},
      {"12345678:00:00", ',', K::kText, 0, ""},
      {"12:60", ',', K::kText, 0, ""},
      {"12:30:60", ',', K::kText, 0, ""},
      {"12:3", ',', K::kText, 0, ""},
      {"12:30:", ',', K::kText, 0, ""},
      // Date and time, either order (the ВИТ-3 clock writes the time first).
      {"07.11.15 08:45:30", ',', K::kDateTime, 42315 + (8 * 3600 + 45 * 60 + 30) / 86400.0, "dd.mm.yyyy hh:mm:ss"},
      {"19.06.2021 10:33", ',', K::kDateTime, 44366 + (10 * 60 + 33) / 1440.0, "dd.mm.yyyy hh:mm"},
      {"13:45 07.11.2015", ',', K::kDateTime, 42315 + (13 * 60 + 45) / 1440.0, "hh:mm dd.mm.yyyy"},
      {"07.11.15 24:00:00", ',', K::kText, 0, ""},
      {"07.11.15  08:45", ',', K::kText, 0, ""},
      {"00:00 00.00.2000", ',', K::kText, 0, ""},
      {"07.11.15 08:45 ", ',', K::kText, 0, ""},
  };
  for (const TypedCase& c : cases) {
    TypedText typed = ReadTypedText(c.text, c.separator);
    EXPECT_EQ(typed.kind, c.kind) << '"' << c.text << '"';
    if (typed.kind != c.kind) continue;
    EXPECT_NEAR(typed.value, c.value, 1e-9) << c.text;
    EXPECT_EQ(typed.format, c.format) << c.text;
  }
}

TEST(TypedText, CountsDaysFrom1904WhenTheWorkbookDoes) {
  EXPECT_EQ(ReadTypedText("25.12.2017", ',', true).value, 43094 - 1462);
  EXPECT_EQ(ReadTypedText("02.01.1904", ',', true).value, 1);
  EXPECT_EQ(ReadTypedText("31.12.1903", ',', true).kind, TypedKind::kText);
}

TEST(CellStyles, TellsWhatANumberFormatShows) {
  using F = FormatShows;
  const std::pair<const char*, FormatShows> codes[] = {
      {"@", F::kText},
      {"General", F::kNumber},
      {"0.00", F::kNumber},
      {"#,##0.0\" т\"", F::kNumber},
      {"0.00E+00", F::kNumber},
      {"dd.mm.yyyy", F::kDate},
      {"mmm.yy", F::kDate},
      {"dd.mm.yyyy hh:mm:ss", F::kDateTime},
      {"hh:mm", F::kTime},
      {"h:mm AM/PM", F::kTime},
      {"[h]:mm:ss", F::kElapsed},
      {"[Red]0.0;[Blue]-0.0", F::kNumber},
      {"[$-419]d mmmm yyyy", F::kDate},
      {"\"day\" 0", F::kNumber},
      {"0\\d", F::kNumber},
      {"0;-0;0;@", F::kNumber},
  };
  for (const auto& [code, shows] : codes) EXPECT_EQ(ClassifyFormatCode(code), shows) << code;
  EXPECT_EQ(ClassifyBuiltInFormat(0), F::kNumber);
  EXPECT_EQ(ClassifyBuiltInFormat(14), F::kDate);
  EXPECT_EQ(ClassifyBuiltInFormat(22), F::kDateTime);
  EXPECT_EQ(ClassifyBuiltInFormat(21), F::kTime);
  EXPECT_EQ(ClassifyBuiltInFormat(46), F::kElapsed);
  EXPECT_EQ(ClassifyBuiltInFormat(49), F::kText);
}

}  // namespace
}  // namespace zorvel
