#pragma once
// The one kind of formula the report templates compute from the written
// cells: COUNTIFS over one column with numeric criteria (the band tables of
// the load logs). Worked out here so that the charts over them carry their
// values for a viewer that does not calculate.
#include <optional>
#include <string_view>

#include "spreadsheet/xlsx_written_cells.h"

namespace zorvel {

// `formula` as stored (without "="), such as
// COUNTIFS($D$5:$D$1988,">=25",$D$5:$D$1988,"<50"); its ranges lie on `sheet`
// unless they name another. Criteria: a comparison (=, <>, <, <=, >, >=, or
// none for =) with a number. Nothing for any other formula.
std::optional<double> EvaluateCountIfs(std::string_view formula, std::string_view sheet, const WrittenCells& cells);

}  // namespace zorvel
