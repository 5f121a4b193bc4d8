/*
 * Reads the decimal point from the C locale in force, so the result depends on main having called
 * setlocale first.
 */
#include "locale_separator.h"

#include <clocale>
#include <string_view>

namespace zorvel::cli {

char LocaleDecimalSeparator() {
  const std::lconv* conv = std::localeconv();
  if (conv == nullptr || conv->decimal_point == nullptr) return '.';
  std::string_view point = conv->decimal_point;
  return point.size() == 1 ? point[0] : '.';
}

}  // namespace zorvel::cli
