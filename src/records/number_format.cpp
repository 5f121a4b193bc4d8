#include "records/number_format.h"

#include <cassert>
#include <charconv>
#include <cmath>

namespace zorvel {

std::string FormatGeneral(double value, char decimal_separator) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";  // also turns -0 into 0
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
  std::string text(buf, ec == std::errc() ? end : buf);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '.') {
      out.push_back(decimal_separator);
    } else if (c == 'e') {
      // "e-07" -> "E-7", "e+20" -> "E20"
      out.push_back('E');
      size_t j = i + 1;
      if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
        if (text[j] == '-') out.push_back('-');
        ++j;
      }
      while (j + 1 < text.size() && text[j] == '0') ++j;
      out.append(text, j, std::string::npos);
      break;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string IntegerText(int value) { return std::to_string(value); }

std::string ScaledText(int value, int decimals, char decimal_separator) {
  assert(decimals >= 0 && decimals <= 4);
  // A logged integer has at most 10 digits, so the product in doubles rounded
  // to 15 digits is exactly the decimal shift: written from the integer's own
  // digits, without the floating-point formatter a log calls per cell.
  const bool negative = value < 0;
  const unsigned magnitude = negative ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  char buf[16];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, magnitude);
  std::string digits(buf, end);
  const auto fraction = static_cast<std::size_t>(decimals);
  if (digits.size() <= fraction) digits.insert(0, fraction + 1 - digits.size(), '0');
  const std::size_t point = digits.size() - fraction;
  std::size_t last = digits.size();
  while (last > point && digits[last - 1] == '0') --last;
  std::string text;
  text.reserve(digits.size() + 2);
  if (negative) text.push_back('-');
  text.append(digits, 0, point);
  if (last > point) {
    text.push_back(decimal_separator);
    text.append(digits, point, last - point);
  }
  return text;
}

}  // namespace zorvel
