#pragma once
// What the report wrote, looked up by sheet name and cell: the page headers,
// the title and the chart caches of the workbook are filled from it.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "spreadsheet/cell_ref.h"
#include "spreadsheet/xlsx_sheet_writes.h"

namespace zorvel {

class WrittenCells {
 public:
  // The writes must be settled and outlive this view.
  WrittenCells(char decimal_separator, bool date1904) : decimal_separator_(decimal_separator), date1904_(date1904) {}
  void Add(const std::string& sheet_name, const SheetWrites& writes) { sheets_[sheet_name] = &writes; }

  // The text as written (a number as its shortest text); nothing for a cell
  // not written or cleared.
  std::optional<std::string> Text(std::string_view sheet, const CellRef& cell) const;
  // The number the cell holds: a written number, or a text that the workbook
  // stores as a number or date (typed_text.h).
  std::optional<double> Number(std::string_view sheet, const CellRef& cell) const;
  // Whether the report wrote (or cleared) any cell of the range.
  bool Touches(std::string_view sheet, const CellRange& range) const;

 private:
  const PendingCell* Find(std::string_view sheet, const CellRef& cell, const SheetWrites** writes) const;

  char decimal_separator_;
  bool date1904_;
  std::map<std::string, const SheetWrites*, std::less<>> sheets_;
};

// "'Sheet name'!$A$5:$A$99" or "Sheet!A5" split into the sheet name (quotes
// undone) and the range; nothing for any other formula.
struct SheetRange {
  std::string sheet;
  CellRange range;
};
std::optional<SheetRange> ParseSheetRange(std::string_view reference);

}  // namespace zorvel
