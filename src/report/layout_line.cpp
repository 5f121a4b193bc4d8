/*
 * Turns the columns of one layout line into checked values. Text does the bounds check; Integer
 * and Decimal go through it and hand the piece to the free parsers. Those signal failure with an
 * empty optional, which the methods turn into a message naming the column and its meaning.
 */
#include "report/layout_line.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <string>

#include "report/layout_text.h"

namespace zorvel {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string ColumnName(int column, std::string_view meaning) {
  return "столбец " + std::to_string(column) + " (" + std::string(meaning) + ")";
}

}  // namespace

std::optional<std::int32_t> ParseLayoutInteger(std::string_view text) {
  std::string_view s = Trim(text);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // The sign is already removed, so this rejects a lone "-" as well as blank text.
  if (s.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : s) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
    // Checked after each digit, so a long digit string cannot overflow the 64-bit value.
    // 2147483648 itself must pass here, because with a minus it is INT32_MIN; without one the
    // range check below refuses it.
    if (value > std::int64_t{1} << 31) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::optional<double> ParseLayoutDecimal(std::string_view text) {
  std::string_view s = Trim(text);
  // Check the shape first: from_chars alone would accept "inf", "nan" and hex.
  std::string normal;
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    // A leading plus is dropped because from_chars does not accept one; in the exponent it does,
    // so there the sign is copied.
    if (s[i] == '-') normal.push_back('-');
    ++i;
  }
  size_t digits = 0;
  while (i < s.size() && IsDigit(s[i])) normal.push_back(s[i++]), ++digits;
  if (i < s.size() && (s[i] == '.' || s[i] == ',')) {
    // from_chars knows only the point, so " +1,5 " is handed over as "1.5".
    normal.push_back('.');
    ++i;
    while (i < s.size() && IsDigit(s[i])) normal.push_back(s[i++]), ++digits;
  }
  // Digits on both sides of the separator count together: "5," and ",5" pass, a lone "," does not.
  if (digits == 0) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    normal.push_back('e');
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) normal.push_back(s[i++]);
    size_t exponent_digits = 0;
    while (i < s.size() && IsDigit(s[i])) normal.push_back(s[i++]), ++exponent_digits;
    if (exponent_digits == 0) return std::nullopt;
  }
  // Whatever is left over makes the text no number, such as the blank in "1 000" or a second
  // separator.
  if (i != s.size()) return std::nullopt;
  double value = 0;
  auto [end, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
  // The shape can be right and the value still not fit: "1e999" is out of range for a double and
  // is refused here.
  if (ec != std::errc() || end != normal.data() + normal.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

LayoutLine::LayoutLine(std::string_view text) : columns_(SplitColumns(text)) {}

Result<std::string_view> LayoutLine::Text(int column, std::string_view meaning) const {
  if (column >= 0 && column < ColumnCount()) return columns_[static_cast<size_t>(column)];
  // An empty line has no columns, and the message below would give their range as 0 to -1.
  if (columns_.empty()) return Error{"строка пустая, а нужен " + ColumnName(column, meaning)};
  return Error{"нет столбца " + std::to_string(column) + " (" + std::string(meaning) +
               "), в строке есть только столбцы с 0 по " + std::to_string(ColumnCount() - 1)};
}

Result<std::int32_t> LayoutLine::Integer(int column, std::string_view meaning) const {
  Result<std::string_view> text = Text(column, meaning);
  if (!text.ok()) return text.error();
  std::optional<std::int32_t> value = ParseLayoutInteger(*text);
  if (!value) return Error{ColumnName(column, meaning) + ": \"" + std::string(*text) + "\" не целое число"};
  return *value;
}

Result<double> LayoutLine::Decimal(int column, std::string_view meaning) const {
  Result<std::string_view> text = Text(column, meaning);
  if (!text.ok()) return text.error();
  std::optional<double> value = ParseLayoutDecimal(*text);
  if (!value) return Error{ColumnName(column, meaning) + ": \"" + std::string(*text) + "\" не число"};
  return *value;
}

}  // namespace zorvel
