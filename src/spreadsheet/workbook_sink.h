#pragma once
// What the report needs of a spreadsheet: open a template workbook, choose a
// worksheet, write a value or a two-dimensional array into a range, then hand the
// workbook to the user or close it unsaved. The report logic knows nothing else.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/result.h"
#include "base/stop_token.h"
#include "spreadsheet/cell_array.h"

namespace zorvel {

// CellValue, and CellArray: rows of columns. An array fills its range from the
// top-left corner; rows and columns beyond the range are dropped, as the
// spreadsheet application does, and cells of the range beyond the array are
// cleared.

class WorkbookSink {
 public:
  virtual ~WorkbookSink() = default;

  // The spreadsheet application stores a text written into a cell as typed-in
  // text: a number-like text becomes a number in the user's decimal separator.
  // A sink that stores values as given ignores this.
  virtual void SetDecimalSeparator(char /*separator*/) {}

  virtual Result<void> OpenTemplate(const std::filesystem::path& template_path) = 0;
  // 1-based worksheet number.
  virtual Result<void> SelectSheet(int number) = 0;
  virtual void ReleaseSheet() = 0;
  // `first` and `last` are A1 references ("E2604"); a single value fills every
  // cell of the range.
  virtual Result<void> WriteValue(std::string_view first, std::string_view last, const CellValue& value) = 0;
  virtual Result<void> WriteArray(std::string_view first, std::string_view last, const CellArray& values) = 0;
  // The text the template shows in a cell of the selected worksheet before
  // anything is written there; "" when it shows none or the sink has no
  // template to look at. A writer that fills a column of the shipped
  // templates only where the template heads it asks for the heading.
  virtual std::string TemplateText(std::string_view /*cell*/) { return {}; }
  // Hands the filled workbook to the user. A stop requested before the
  // workbook has reached the user ends it like Abort: nothing is left behind.
  virtual Result<void> Finish(const StopToken& stop = {}) = 0;
  // Closes the workbook unsaved; nothing is left behind.
  virtual void Abort() = 0;
};

}  // namespace zorvel
