/*
 * Formats through the float overload of std::to_chars, as widening to double first would bring out
 * extra digits, then swaps the point.
 */
#include "logs/single_precision_text.h"

#include <algorithm>
#include <charconv>

namespace zorvel {

std::string SinglePrecisionText(float value, char decimal_separator) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, ec == std::errc() ? end : buffer);
  std::replace(text.begin(), text.end(), '.', decimal_separator);
  return text;
}

}  // namespace zorvel
