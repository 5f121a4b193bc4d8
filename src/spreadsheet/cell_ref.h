#pragma once
// A1 cell references and rectangular ranges, with the grid limits of the
// spreadsheet format (columns A..XFD, rows 1..1048576).
#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"

namespace zorvel {

inline constexpr std::int32_t kMaxSheetRow = 1048576;
inline constexpr std::int32_t kMaxSheetColumn = 16384;  // XFD

// 1-based row and column.
struct CellRef {
  std::int32_t row = 1;
  std::int32_t column = 1;

  friend bool operator==(const CellRef&, const CellRef&) = default;
  // Row-major: the order of cells inside a worksheet part.
  friend auto operator<=>(const CellRef& a, const CellRef& b) {
    if (a.row != b.row) return a.row <=> b.row;
    return a.column <=> b.column;
  }
};

// Inclusive rectangle, `first` top-left and `last` bottom-right.
struct CellRange {
  CellRef first;
  CellRef last;

  std::int64_t Rows() const { return std::int64_t{last.row} - first.row + 1; }
  std::int64_t Columns() const { return std::int64_t{last.column} - first.column + 1; }
  std::int64_t CellCount() const { return Rows() * Columns(); }
  bool Contains(const CellRef& cell) const {
    return cell.row >= first.row && cell.row <= last.row && cell.column >= first.column && cell.column <= last.column;
  }
  friend bool operator==(const CellRange&, const CellRange&) = default;
};

// "A".."XFD" for 1..16384.
std::string ColumnName(std::int32_t column);
void AppendColumnName(std::string& out, std::int32_t column);
// "E2604".
std::string FormatCellRef(const CellRef& cell);
// "E5:H10", or "E5" for a single cell.
std::string FormatRange(const CellRange& range);

// Accepts what the spreadsheet application accepts for one cell: column letters
// in either case, "$" before the column and the row, nothing around it.
Result<CellRef> ParseCellRef(std::string_view text);
// The rectangle between two references given in any corner order.
Result<CellRange> ParseRange(std::string_view first, std::string_view last);
// "A1:C3" or "B2" (as found in a worksheet's dimension or a formula's range).
Result<CellRange> ParseRangeText(std::string_view text);

}  // namespace zorvel
