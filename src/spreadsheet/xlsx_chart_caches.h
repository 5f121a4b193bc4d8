#pragma once
// The values a chart part keeps beside its cell references. A spreadsheet
// application draws a chart from its cells, but a viewer that does not
// calculate (a file preview, a phone, a mail program) draws it from these
// caches: left as the template had them, the report's charts would show
// nothing there, or zeros.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "spreadsheet/xlsx_workbook_map.h"
#include "spreadsheet/xlsx_written_cells.h"
#include "spreadsheet/xlsx_zip.h"

namespace zorvel {

// The formula of a cell of the workbook (as stored, without "="), if any.
using FormulaLookup = std::function<std::optional<std::string>(std::string_view sheet, const CellRef& cell)>;

// Every chart over cells the report wrote is fitted to them first
// (xlsx_chart_fit.h). Every number and text reference of every chart over
// cells the report wrote gets the values of those cells; a written cell that holds no number is left
// out of a number cache (a gap). A number reference over formulas that count
// written cells (xlsx_countifs.h) gets their counts. Other references keep
// their caches.
Result<void> CacheChartValues(ZipPackage& package, const WorkbookMap& map, const WrittenCells& cells,
                              const FormulaLookup& formula_of);

}  // namespace zorvel
