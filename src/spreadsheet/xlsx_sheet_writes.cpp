/*
 * Gathers written cells as small records pointing into one text pool, then turns them into a
 * sorted list with one entry per cell. Fill and FillArray append records in write order and drop
 * the row index; Settle sorts, removes overwritten entries and rebuilds the index. Find, Contains
 * and FilledExtent read that result, so Settle has to run after the last write and before them.
 */
#include "spreadsheet/xlsx_sheet_writes.h"

#include <algorithm>

#include "spreadsheet/huge_pages.h"

namespace zorvel {
namespace {

bool Before(const PendingCell& a, const PendingCell& b) { return a.row != b.row ? a.row < b.row : a.column < b.column; }

}  // namespace

// The text is rendered first and measured after; on overflow the pool shrinks back to its old size
// and `cell` is left untouched. The 32-bit offset and length cannot overflow, as the constructor
// caps the bound at UINT32_MAX.
bool SheetWrites::Store(std::int32_t row, std::int32_t column, const CellValue& value, PendingCell& cell) {
  std::size_t offset = pool_.size();
  CellKind kind = AppendCellValue(pool_, value);
  if (pool_.size() > max_text_bytes_) {
    pool_.resize(offset);
    return false;
  }
  cell = PendingCell{row, static_cast<std::uint16_t>(column), kind, static_cast<std::uint32_t>(offset),
                     static_cast<std::uint32_t>(pool_.size() - offset)};
  return true;
}

Error SheetWrites::TooMuchText() const {
  return Error{"Слишком много данных для одного листа (больше " + std::to_string(max_text_bytes_ >> 20) + " МБ)"};
}

Result<void> SheetWrites::Fill(const CellRange& range, const CellValue& value) {
  // One text serves the whole range.
  PendingCell stored;
  if (!Store(range.first.row, range.first.column, value, stored)) return TooMuchText();
  cells_.reserve(cells_.size() + static_cast<size_t>(range.CellCount()));
  for (std::int32_t row = range.first.row; row <= range.last.row; ++row) {
    for (std::int32_t column = range.first.column; column <= range.last.column; ++column) {
      PendingCell cell = stored;
      cell.row = row;
      cell.column = static_cast<std::uint16_t>(column);
      cells_.push_back(cell);
    }
  }
  // The index holds positions in the old order of cells_, so new cells make it stale.
  settled_ = false;
  row_starts_.clear();
  return Ok();
}

Result<void> SheetWrites::FillArray(const CellRange& range, const CellArray& values) {
  cells_.reserve(cells_.size() + static_cast<size_t>(range.CellCount()));
  PreferHugePages(cells_.data(), cells_.capacity() * sizeof(PendingCell));
  // A dozen bytes a cell is typical (numbers and short texts); growing by
  // doubling would copy the pool several times over.
  pool_.reserve(
      std::min<std::uint64_t>(pool_.size() + static_cast<std::uint64_t>(range.CellCount()) * 12, max_text_bytes_));
  PreferHugePages(pool_.data(), pool_.capacity());
  static const CellValue kCleared;
  for (std::int32_t row = range.first.row; row <= range.last.row; ++row) {
    // A missing or short row falls back to kCleared. For three rows of two columns, {{1}, {2, 3}}
    // stores 1 and cleared, then 2 and 3, then two cleared cells; values outside the range are
    // ignored.
    const auto index = static_cast<std::size_t>(row - range.first.row);
    const CellRow* source = index < values.size() ? &values[index] : nullptr;
    const std::size_t given = source != nullptr ? source->size() : 0;
    for (std::int32_t column = range.first.column; column <= range.last.column; ++column) {
      const auto at = static_cast<std::size_t>(column - range.first.column);
      PendingCell cell;
      if (!Store(row, column, at < given ? (*source)[at] : kCleared, cell)) return TooMuchText();
      cells_.push_back(cell);
    }
  }
  settled_ = false;
  row_starts_.clear();
  return Ok();
}

const std::vector<PendingCell>& SheetWrites::Settle() {
  if (settled_) return cells_;
  settled_ = true;
  // Arrays arrive row by row, so the usual case is already in order.
  bool strictly_ordered = std::adjacent_find(cells_.begin(), cells_.end(), [](const auto& a, const auto& b) {
                            // Equal neighbours fail this test too, so a cell written twice in a
                            // row still has its duplicate removed.
                            return !Before(a, b);
                          }) == cells_.end();
  if (!strictly_ordered) {
    std::stable_sort(cells_.begin(), cells_.end(), Before);
    // Of equal cells the stable sort keeps write order: keep the last of each run.
    size_t kept = 0;
    // A1=1, B1=2, A1=3 sort to A1=1, A1=3, B1=2; the first is skipped because its successor is the
    // same cell, leaving 3 and 2. `kept` never passes `i`, so compacting in place overwrites
    // nothing unread.
    for (size_t i = 0; i < cells_.size(); ++i) {
      if (i + 1 < cells_.size() && !Before(cells_[i], cells_[i + 1])) continue;
      cells_[kept++] = cells_[i];
    }
    cells_.resize(kept);
  }
  IndexRows();
  return cells_;
}

void SheetWrites::IndexRows() {
  row_starts_.clear();
  if (cells_.empty()) return;
  const std::size_t rows = static_cast<std::size_t>(cells_.back().row - cells_.front().row) + 1;
  // A few cells far apart (a value at the sheet's last row) are searched for.
  if (rows > cells_.size() + 1024) return;
  // Cells in rows 5, 5 and 7 give {0, 2, 2, 3}: row 6 gets the empty span from 2 to 2, and the
  // closing entry bounds the last row like the others.
  row_starts_.resize(rows + 1);
  std::size_t row = 0;
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    const auto own = static_cast<std::size_t>(cells_[i].row - cells_.front().row);
    while (row <= own) row_starts_[row++] = static_cast<std::uint32_t>(i);
  }
  while (row <= rows) row_starts_[row++] = static_cast<std::uint32_t>(cells_.size());
}

bool SheetWrites::Contains(const CellRef& cell) const { return Find(cell) != nullptr; }

const PendingCell* SheetWrites::Find(const CellRef& cell) const {
  auto begin = cells_.begin();
  auto end = cells_.end();
  if (!row_starts_.empty()) {
    const std::int64_t row = std::int64_t{cell.row} - cells_.front().row;
    // The last entry is an end mark and not a row, hence the + 1.
    if (row < 0 || row + 1 >= static_cast<std::int64_t>(row_starts_.size())) return nullptr;
    begin = cells_.begin() + row_starts_[static_cast<std::size_t>(row)];
    end = cells_.begin() + row_starts_[static_cast<std::size_t>(row) + 1];
  }
  PendingCell probe{cell.row, static_cast<std::uint16_t>(cell.column), CellKind::kEmpty, 0, 0};
  auto found = std::lower_bound(begin, end, probe, Before);
  // lower_bound gives the first cell not before the probe; if the probe is not before it either,
  // the two are the same cell.
  return found != end && !Before(probe, *found) ? &*found : nullptr;
}

std::optional<CellRange> SheetWrites::FilledExtent() const {
  std::optional<CellRange> extent;
  auto take = [&extent](const PendingCell& cell) {
    if (!extent) {
      extent = CellRange{cell.ref(), cell.ref()};
      return;
    }
    extent->first.row = std::min(extent->first.row, cell.row);
    extent->last.row = std::max(extent->last.row, cell.row);
    extent->first.column = std::min<std::int32_t>(extent->first.column, cell.column);
    extent->last.column = std::max<std::int32_t>(extent->last.column, cell.column);
  };
  if (row_starts_.empty()) {
    for (const PendingCell& cell : cells_) {
      if (cell.kind != CellKind::kEmpty) take(cell);
    }
    return extent;
  }
  // A row's cells are in column order: its first and last filled ones are
  // all it adds, and in a full row they are its ends.
  for (std::size_t row = 0; row + 1 < row_starts_.size(); ++row) {
    std::size_t first = row_starts_[row], last = row_starts_[row + 1];
    while (first < last && cells_[first].kind == CellKind::kEmpty) ++first;
    // A row without cells or wholly cleared adds nothing. Past this check cells_[first] is filled,
    // which stops the backward loop inside the row.
    if (first == last) continue;
    while (cells_[last - 1].kind == CellKind::kEmpty) --last;
    take(cells_[first]);
    take(cells_[last - 1]);
  }
  return extent;
}

}  // namespace zorvel
