#include "report/oper_cells.h"

#include "report/number_format.h"

namespace zorvel {

std::string IntegerText(int value) { return std::to_string(value); }

std::string ScaledText(int value, double factor, char decimal_separator) {
  return FormatGeneral(static_cast<double>(value) * factor, decimal_separator);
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
