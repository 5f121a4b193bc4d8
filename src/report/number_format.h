#pragma once
// Numbers as the report shows them in text cells.
#include <string>

namespace zorvel {

// The general floating-point form: up to 15 significant digits, no trailing
// zeros, no thousands separator, the given decimal separator; an exponent, when
// needed, as "E" and the signed power ("1E-7", "1,5E20"). Independent of the
// C locale.
std::string FormatGeneral(double value, char decimal_separator);

}  // namespace zorvel
