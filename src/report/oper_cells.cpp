/*
 * Sizes an array from a range's counts: 40 × 2 gives 41 × 3.
 */
#include "report/oper_cells.h"

namespace zorvel {

CellArray MakeTransferArray(const oper_ranges::ReportRange& range) {
  return CellArray(static_cast<std::size_t>(range.rows) + 1, static_cast<std::size_t>(range.columns) + 1);
}

}  // namespace zorvel
