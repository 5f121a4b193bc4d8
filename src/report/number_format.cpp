/*
 * Formats a double through std::to_chars, then rewrites the decimal point and the exponent in one
 * pass over the text. NaN, infinities and zero are answered beforehand with fixed texts.
 */
#include "report/number_format.h"

#include <charconv>
#include <cmath>

namespace zorvel {

std::string FormatGeneral(double value, char decimal_separator) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";  // also turns -0 into 0
  char buf[64];
  // General form switches to an exponent below 1e-4 and from 1e15 on: 0.0001 stays as it is,
  // 0.00001 comes out as "1e-05" and leaves as "1E-5".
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

}  // namespace zorvel
