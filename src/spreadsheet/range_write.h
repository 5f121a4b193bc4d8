#pragma once
// How a write lands on a worksheet, the same for every sink: a single value fills
// every cell of its range; an array fills the range from its top-left corner and
// its rows and columns beyond the range are dropped. An array smaller than its
// range would leave cells the spreadsheet application marks #N/A; the report
// never writes one, so it is refused.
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

Result<void> CheckArrayCovers(const CellRange& range, const CellArray& values);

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
