#pragma once
// One layout line split into columns, read the way every handler reads it: a
// column that does not exist and a number that does not convert are errors whose
// texts say which column (counted from 0, as the layout format counts them) and
// what it should hold. The caller adds the file and the line number.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace zorvel {

// Decimal integer, optionally signed, surrounding blanks allowed, within 32 bits.
std::optional<std::int32_t> ParseLayoutInteger(std::string_view text);
// Decimal fraction with either "," or "." as separator (a layout written on a
// machine with the other separator must still work), optional exponent.
std::optional<double> ParseLayoutDecimal(std::string_view text);

class LayoutLine {
 public:
  // `text` must outlive the object: columns point into it.
  explicit LayoutLine(std::string_view text);

  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  // `meaning` names the column in messages ("ширина", "первая ячейка").
  Result<std::string_view> Text(int column, std::string_view meaning) const;
  Result<std::int32_t> Integer(int column, std::string_view meaning) const;
  Result<double> Decimal(int column, std::string_view meaning) const;

 private:
  std::vector<std::string_view> columns_;
};

}  // namespace zorvel
