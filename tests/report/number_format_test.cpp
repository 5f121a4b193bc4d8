#include "report/number_format.h"

#include <gtest/gtest.h>

namespace zorvel {
namespace {

// Rounding to 15 digits hides the noise of binary products while still showing a float's own
// error, as 0.1f does. Negative zero loses its sign, and exponents carry no plus.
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

}  // namespace
}  // namespace zorvel
