#include "report/oper_cells.h"

#include <cassert>
#include <charconv>

namespace zorvel {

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

void PutFlags(CellRow& row, std::size_t first_column, std::uint8_t bits) {
  for (std::size_t bit = 0; bit < 8; ++bit) {
    row[first_column + bit] = std::int32_t{(bits >> (7 - bit)) & 1};
  }
}

CellArray MakeTransferArray(const oper_ranges::ReportRange& range) {
  return CellArray(static_cast<std::size_t>(range.rows) + 1, static_cast<std::size_t>(range.columns) + 1);
}

}  // namespace zorvel
