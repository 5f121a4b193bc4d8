#pragma once
// Rebuilds one worksheet part with the written cells merged in, streaming: the
// template's markup is copied through, the written cells are woven into its
// rows in order, and only what a write touches is made anew. A tree of a large
// sheet would cost many times the time and memory.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "base/stop_token.h"
#include "spreadsheet/xlsx_cell_styles.h"
#include "spreadsheet/xlsx_sheet_writes.h"

namespace zorvel {

// How written texts are stored: read as typed-in text (typed_text.h) unless
// their cell is formatted as Text; dates and times get a format that shows
// them when their cell has none.
struct CellTyping {
  CellStyles* styles = nullptr;  // nullptr: every text stays text
  char decimal_separator = '.';
  bool date1904 = false;
};

// The result of a template's formula that can be worked out from the written
// cells (as stored, without "="); nothing for one that cannot.
using FormulaResult = std::function<std::optional<double>(std::string_view formula)>;

// What the template's cells look like is kept: a written cell keeps the style of
// the cell it replaces (a new cell takes its row's or column's style), the
// value and type are replaced, and a formula in it goes; cells sharing its
// formula get formulas of their own. The template's other formula cells lose
// their cached results, so that any application computes them from the written
// values on opening, except those `formula_result` works out: they carry it,
// for a viewer that does not calculate. The dimension covers the cells. Errors describe the
// broken markup without naming the file.
class SheetRewriter {
 public:
  // Reads the template sheet through once; broken markup is refused here.
  // `writes` and `typing.styles` must outlive the rewriter.
  static Result<std::unique_ptr<SheetRewriter>> Prepare(std::string template_xml, SheetWrites& writes,
                                                        CellTyping typing = {}, FormulaResult formula_result = {});
  ~SheetRewriter();

  // A written cell held a formula in the template, so the workbook's
  // calculation chain names a cell that is no formula any more.
  bool overwrote_formula() const;

  // The new part. A stop requested on the way ends it with an error.
  Result<std::string> Emit(const StopToken& stop = {});

 private:
  class Rewriter;
  SheetRewriter();

  std::string template_xml_;
  std::unique_ptr<Rewriter> rewriter_;
};

}  // namespace zorvel
