#include "report/layout_file.h"

#include <gtest/gtest.h>

#include "base/cp1251.h"
#include "base/file_io.h"
#include "base/utf8_path.h"
#include "report/layout_line.h"
#include "report/layout_scramble.h"
#include "report/layout_text.h"
#include "test_folder.h"

namespace zorvel {
namespace {

// All 256 stored bytes decode to something other than 0, so they share 255 values and at least two
// stored bytes mean the same character. The round trip therefore holds from text to stored form
// and back, but it need not hold starting from an arbitrary stored byte.
TEST(LayoutScramble, EveryNonNulByteRoundTripsAndNulHasNoStoredForm) {
  std::string text;
  for (int b = 1; b < 256; ++b) text.push_back(static_cast<char>(b));
  std::string stored;
  for (char c : text) {
    // The result is empty for a byte with no stored form, so it is asserted before it is
    // dereferenced.
    std::optional<std::uint8_t> s = EncodeLayoutByte(static_cast<std::uint8_t>(c));
    ASSERT_TRUE(s.has_value()) << static_cast<int>(static_cast<unsigned char>(c));
    stored.push_back(static_cast<char>(*s));
  }
  EXPECT_EQ(DecodeLayoutBytes(stored), text);
  EXPECT_FALSE(EncodeLayoutByte(0).has_value());
  for (int s = 0; s < 256; ++s) EXPECT_NE(DecodeLayoutByte(static_cast<std::uint8_t>(s)), 0) << s;
}

// A break ends a line and does not open a new one: "a\r\n" is one line, and an empty line appears
// only between two breaks or before the first. CR followed by LF is one break, LF followed by CR
// is two.
TEST(LayoutText, LinesBreakAtCrLfAndCrLf) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"a\r\n", {"a"}},
      {"a\n\nb", {"a", "", "b"}},
      {"a\r\n\r\n", {"a", ""}},
      {"a\n\r", {"a", ""}},  // LF then a lone CR: two breaks
      {"\n", {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitLayoutLines(c.text), c.lines) << c.text;
}

// Unlike line breaks, a tab at the end does open another, empty column, so n tabs give n + 1
// columns. The exception is an empty line, which has no columns at all.
TEST(LayoutText, ColumnsKeepEmptyPieces) {
  struct Case {
    std::string line;
    std::vector<std::string_view> columns;
  };
  const Case cases[] = {
      {"", {}}, {"a", {"a"}}, {"a\t\tb", {"a", "", "b"}}, {"a\t", {"a", ""}}, {"\t", {"", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitColumns(c.line), c.columns) << c.line;
}

TEST(LayoutFile, EncodedTextReadsBackAsUtf8LinesWhateverItsLength) {
  TestFolder folder;
  std::string text = "Шапка\tОтчет ВИТ-5С.xlsx\r\nкомментарий\r\n";
  // Longer than the 14999 bytes the recorder tool's program had room for.
  for (int i = 0; i < 2000; ++i) text += "Поле\t" + std::to_string(i) + "\t0\tInt\r\n";
  Result<std::string> stored = EncodeLayoutText(text);
  ASSERT_TRUE(stored.ok()) << stored.error().message;
  ASSERT_GT(stored->size(), 14999u);
  ASSERT_TRUE(WriteFileAtomically(folder.path() / "rp.dll", *stored).ok());

  LayoutReadOutcome read = ReadLayoutFile(folder.path() / "rp.dll");
  ASSERT_TRUE(read.ok) << read.error.message;
  ASSERT_EQ(read.lines.size(), 2002u);
  EXPECT_EQ(read.lines[0], "Шапка\tОтчет ВИТ-5С.xlsx");
  EXPECT_EQ(read.lines[2001], "Поле\t1999\t0\tInt");

  LayoutReadOutcome missing = ReadLayoutFile(folder.path() / PathFromUtf8("нет"));
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.error.kind, LayoutReadFailure::kCannotOpen);
}

// Positions count characters from 1, not bytes: in the third case ЖЖ takes four bytes in UTF-8,
// yet the bad byte is at position 3. Lines are counted over all three kinds of break, as the
// second case mixes LF and CR. The first text has its NUL appended separately because a string
// built from a plain literal would stop there.
TEST(LayoutFile, EncodingRefusesWhatCannotBeStoredNamingLineAndColumn) {
  struct Case {
    std::string text;
    std::string position;
  };
  const Case cases[] = {
      {std::string("ab\r\ncd", 6) + std::string(1, '\0'), "строка 2, позиция 3"},
      {"x\ny\rzz☺", "строка 3, позиция 3"},
      {"Ж\r\n\r\nЖЖ\xC3(", "строка 3, позиция 3"},  // malformed UTF-8
  };
  for (const Case& c : cases) {
    Result<std::string> stored = EncodeLayoutText(c.text);
    ASSERT_FALSE(stored.ok()) << c.text;
    EXPECT_NE(stored.error().message.find(c.position), std::string::npos) << stored.error().message;
  }
}

TEST(LayoutNumbers, IntegersAndFractionsWithEitherSeparator) {
  EXPECT_EQ(ParseLayoutInteger("270337"), 270337);
  EXPECT_EQ(ParseLayoutInteger("-5"), -5);
  EXPECT_EQ(ParseLayoutInteger("+7"), 7);
  EXPECT_EQ(ParseLayoutInteger(" 3 "), 3);
  // The lowest 32-bit value is accepted, and 2147483648, one above the highest, is refused rather
  // than wrapped. Blanks around a number are allowed, blanks inside it are not.
  EXPECT_EQ(ParseLayoutInteger("-2147483648"), INT32_MIN);
  for (const char* bad : {"", "-", "1.5", "12a", "2147483648", "0x10", "1 2"}) {
    EXPECT_FALSE(ParseLayoutInteger(bad).has_value()) << bad;
  }
  // Compared exactly: the comma form must give the same double as the literal, not merely a close
  // one.
  EXPECT_EQ(ParseLayoutDecimal("0,1"), 0.1);
  EXPECT_EQ(ParseLayoutDecimal("0.1"), 0.1);
  EXPECT_EQ(ParseLayoutDecimal("-2,5"), -2.5);
  EXPECT_EQ(ParseLayoutDecimal("1E3"), 1000.0);
  EXPECT_EQ(ParseLayoutDecimal(",5"), 0.5);
  EXPECT_EQ(ParseLayoutDecimal("1"), 1.0);
  // Several of these (inf, nan, 0x1p3) are forms strtod accepts, so parsing needs a stricter check
  // than that. 1e999 overflows a double and is refused instead of becoming infinity.
  for (const char* bad : {"", ",", "1,2,3", "abc", "inf", "nan", "1e", "0x1p3", "1e999"}) {
    EXPECT_FALSE(ParseLayoutDecimal(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace zorvel
