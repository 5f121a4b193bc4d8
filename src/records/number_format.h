#pragma once
// Numbers as the report, the logs tab and the register show them in texts.
#include <string>

#include "records/record_fields.h"

namespace zorvel {

// The general floating-point form: up to 15 significant digits, no trailing
// zeros, no thousands separator, the given decimal separator; an exponent, when
// needed, as "E" and the signed power ("1E-7", "1,5E20"). Independent of the
// C locale.
std::string FormatGeneral(double value, char decimal_separator);

// Signed decimal text ("-1", "255").
std::string IntegerText(int value);
// value ÷ 10^decimals (decimals 0 to 4) in the general number form with the
// given decimal separator: ScaledText(65535, 2, ',') is "655,35", the text
// FormatGeneral gives for 65535 × 0.01.
std::string ScaledText(int value, int decimals, char decimal_separator);
inline std::string ScaledText(const Scaled& value, char decimal_separator) {
  return ScaledText(value.units, value.decimals, decimal_separator);
}

}  // namespace zorvel
