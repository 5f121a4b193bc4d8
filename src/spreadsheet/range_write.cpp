#include "spreadsheet/range_write.h"

#include <string>

namespace zorvel {

Result<void> CheckArrayCovers(const CellRange& range, const CellArray& values) {
  auto too_small = [&] {
    return Error{"Массив меньше диапазона " + FormatRange(range) + " (" + std::to_string(range.Rows()) + " × " +
                 std::to_string(range.Columns()) + ")"};
  };
  if (static_cast<std::int64_t>(values.size()) < range.Rows()) return too_small();
  for (std::int64_t r = 0; r < range.Rows(); ++r) {
    if (static_cast<std::int64_t>(values[static_cast<size_t>(r)].size()) < range.Columns()) return too_small();
  }
  return Ok();
}

Result<void> CellBudget::Take(const CellRange& range) {
  if (range.CellCount() > limit_ - used_) {
    return Error{"Слишком много ячеек для записи в книгу: диапазон " + FormatRange(range) + " превышает предел в " +
                 std::to_string(limit_) + " ячеек"};
  }
  used_ += range.CellCount();
  return Ok();
}

}  // namespace zorvel
