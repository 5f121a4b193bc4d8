#pragma once
// What a template workbook shows before anything is written into it: the
// worksheets' titles, the texts of their cells (the headings above the ranges
// a layout fills), merged areas, and which cells keep a written text as text.
// Read once, in memory, for whoever presents report data without building
// the .xlsx (the logs of a dump in the window).
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "base/typed_text.h"
#include "spreadsheet/cell_ref.h"
#include "spreadsheet/xlsx_workbook_map.h"
#include "spreadsheet/xlsx_zip.h"

namespace zorvel {

class TemplateCells {
 public:
  // Errors name the template and what is wrong with it.
  static Result<TemplateCells> Read(const std::filesystem::path& path);
  // The same of a package already open (the report's own template).
  static Result<TemplateCells> Read(ZipPackage& package, const WorkbookMap& map);

  int SheetCount() const { return static_cast<int>(sheets_.size()); }
  // 1-based worksheet number, as the layout counts them; "" when out of range.
  const std::string& Title(int sheet) const;

  // The cell's text as the spreadsheet shows it unformatted: a shared or inline
  // string, or a number's stored digits. A cell inside a merged area reads as
  // the area's top-left cell. Empty for a cell that holds nothing.
  std::string_view Text(int sheet, CellRef cell) const;

  // How a text written into the empty cell turns out, as the report's .xlsx
  // stores it: typed (number, date, time) unless the cell, its row or its
  // column is formatted as Text, or the workbook cannot show dates at all.
  TypedText Typed(int sheet, CellRef cell, std::string_view text, char decimal_separator) const;

 private:
  enum class Format : std::uint8_t { kGeneral, kText };
  struct Sheet {
    std::string title;
    std::map<CellRef, std::string> texts;
    std::map<CellRef, Format> cell_formats;
    std::map<std::int32_t, Format> row_formats;
    std::vector<std::pair<std::int32_t, std::int32_t>> text_columns;  // [min, max] formatted as Text
    std::vector<CellRange> merged;
  };
  const Sheet* SheetAt(int sheet) const;
  bool KeepsText(const Sheet& sheet, CellRef cell) const;

  std::vector<Sheet> sheets_;
  bool date1904_ = false;
  bool has_styles_ = false;
};

}  // namespace zorvel
