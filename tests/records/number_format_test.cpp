/*
 * Checks how numbers become text, in two steps. FormatGeneral is held against literal strings,
 * which fix its digits, separator and exponent form. ScaledText is then held against FormatGeneral
 * of the same value multiplied in doubles, so the second test is only as good as the reference the
 * first one pins.
 */
#include "records/number_format.h"

#include <gtest/gtest.h>

#include <climits>

#include "report/oper_cells.h"

namespace zorvel {
namespace {

TEST(FormatGeneral, FifteenSignificantDigitsWithoutTrailingZeros) {
  struct Case {
    double value;
    char separator;
    const char* text;
  };
  const Case cases[] = {
      {static_cast<double>(0.1f), '.', "0.100000001490116"},
      {655.35, ',', "655,35"},
      {65535 * 0.01, '.', "655.35"},
      {-0.01, '.', "-0.01"},
      {30.0, '.', "30"},
      {1.5, ',', "1,5"},
      {0.0, '.', "0"},
      {-0.0, '.', "0"},
      {1e20, '.', "1E20"},
      {1.5e-7, ',', "1,5E-7"},
      {123456789012345.0, '.', "123456789012345"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatGeneral(c.value, c.separator), c.text) << c.value;
}

// The logs scale their 16-bit fields by 0.1 and 0.01; the integer shift must
// give the text the product in doubles gives, for every such field.
TEST(ScaledText, SameTextAsTheProductInTheGeneralForm) {
  const double factors[] = {1, 0.1, 0.01, 0.001, 0.0001};
  int differing = 0;
  for (int decimals = 0; decimals <= 4; ++decimals) {
    for (int value : {INT_MIN, INT_MIN + 1, INT_MAX, -100000, 100000, 123456789}) {
      EXPECT_EQ(ScaledText(value, decimals, ','), FormatGeneral(value * factors[decimals], ',')) << value;
    }
    for (int value = -32768; value <= 65535; ++value) {
      const char separator = value % 2 == 0 ? ',' : '.';
      // The increment runs on a mismatch only, but on each one, so the total stays exact while
      // just the first ten are printed out of nearly half a million comparisons.
      if (ScaledText(value, decimals, separator) != FormatGeneral(value * factors[decimals], separator) &&
          ++differing <= 10) {
        ADD_FAILURE() << value << " ÷ 10^" << decimals << ": " << ScaledText(value, decimals, separator);
      }
    }
  }
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace zorvel
