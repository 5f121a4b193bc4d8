/*
 * Finds what an array gives each cell of its range and charges whole ranges against a per-workbook
 * cell limit.
 */
#include "spreadsheet/range_write.h"

#include <string>

namespace zorvel {

const CellValue& ArrayValueAt(const CellArray& values, std::int64_t row, std::int64_t column) {
  static const CellValue kEmpty;
  if (row < 0 || column < 0 || static_cast<std::uint64_t>(row) >= values.size()) return kEmpty;
  const CellRow& cells = values[static_cast<size_t>(row)];
  if (static_cast<std::uint64_t>(column) >= cells.size()) return kEmpty;
  return cells[static_cast<size_t>(column)];
}

Result<void> CellBudget::Take(const CellRange& range) {
  // Comparing with what is left avoids adding two large counts; a refused range leaves used_ as it
  // was.
  if (range.CellCount() > limit_ - used_) {
    return Error{"Слишком много ячеек для записи в книгу: диапазон " + FormatRange(range) + " превышает предел в " +
                 std::to_string(limit_) + " ячеек"};
  }
  used_ += range.CellCount();
  return Ok();
}

}  // namespace zorvel
