#pragma once
// How a write lands on a worksheet, the same for every sink: a single value fills
// every cell of its range; an array fills the range from its top-left corner and
// its rows and columns beyond the range are dropped. Where an array is smaller
// than its range the rest of the range is cleared: the spreadsheet application
// would put #N/A there, and a table with fewer rows than its range (a cycle
// table of R = 0 gives one row) must still replace what the template held.
#include <cstdint>
#include <string_view>

#include "base/result.h"
#include "spreadsheet/cell_ref.h"
#include "spreadsheet/workbook_sink.h"

namespace zorvel {

// Writes per workbook, in cells (a value filling a range counts each cell). The
// largest report is under half a million cells; the bound stops a layout's
// "A1".."XFD1048576" from exhausting memory.
inline constexpr std::int64_t kDefaultMaxWrittenCells = 4'000'000;

// The value an array puts at (row, column) of its range, 0-based; empty beyond
// the array.
const CellValue& ArrayValueAt(const CellArray& values, std::int64_t row, std::int64_t column);

// Counts the cells written into one workbook against its bound.
class CellBudget {
 public:
  explicit CellBudget(std::int64_t limit) : limit_(limit) {}
  Result<void> Take(const CellRange& range);
  void Reset() { used_ = 0; }

 private:
  std::int64_t limit_;
  std::int64_t used_ = 0;
};

}  // namespace zorvel
