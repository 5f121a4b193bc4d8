#pragma once
// The cells written into one worksheet, kept compactly until the workbook is
// finished: each write's values are rendered to their XML text once (a value
// filling a range shares one text), and the cells are put in worksheet order
// when the sheet is rebuilt.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "spreadsheet/cell_ref.h"
#include "spreadsheet/xlsx_cell_text.h"

namespace zorvel {

struct PendingCell {
  std::int32_t row;
  std::uint16_t column;
  CellKind kind;
  std::uint32_t offset;  // of the rendered text in the sheet's text pool
  std::uint32_t length;

  CellRef ref() const { return {row, column}; }
};

class SheetWrites {
 public:
  // `max_text_bytes` bounds the rendered texts (below 4 GiB).
  explicit SheetWrites(std::uint64_t max_text_bytes)
      : max_text_bytes_(std::min<std::uint64_t>(max_text_bytes, UINT32_MAX)) {}

  Result<void> Fill(const CellRange& range, const CellValue& value);
  // Cells of the range beyond the array are cleared.
  Result<void> FillArray(const CellRange& range, const CellArray& values);

  // Row-major order, one entry per cell, the last write to a cell winning.
  const std::vector<PendingCell>& Settle();
  std::string_view Text(const PendingCell& cell) const { return {pool_.data() + cell.offset, cell.length}; }
  // Settled cells only.
  bool Contains(const CellRef& cell) const;
  // The settled cell at `cell`, or nullptr.
  const PendingCell* Find(const CellRef& cell) const;
  // The smallest range holding every settled cell that is not cleared;
  // nothing when there is none.
  std::optional<CellRange> FilledExtent() const;

 private:
  // Renders the value at the end of the pool; false when the pool would grow
  // past its bound.
  bool Store(std::int32_t row, std::int32_t column, const CellValue& value, PendingCell& cell);
  Error TooMuchText() const;

  // Where each row's cells start in cells_, from the first written row on,
  // with one entry past the last row; made by Settle when the rows are
  // dense, so that looking a cell up searches one row instead of the sheet.
  void IndexRows();

  std::uint64_t max_text_bytes_;
  std::vector<PendingCell> cells_;
  std::vector<std::uint32_t> row_starts_;
  std::string pool_;
  bool settled_ = true;
};

}  // namespace zorvel
