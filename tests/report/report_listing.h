#pragma once
// The cells of a filled report as text, for the golden reports: every
// non-empty cell of every worksheet, read from the .xlsx package with libzip
// and pugixml (not with the program's own workbook code), in a fixed order.
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "base/result.h"

namespace zorvel::golden {

struct ListedCell {
  int sheet = 0;  // index into ReportCells::sheets
  int row = 0;
  int column = 0;   // 1 = A
  char type = 'n';  // n number, d date or time, s text, b boolean, e error, f formula
  // As stored (a number's own digits, a formula after "="); a number whose cell
  // format shows a date or time as "2017-12-25", "2015-11-07 08:45:30" or,
  // for a time alone, "9990:24:00".
  std::string value;
};

struct ReportCells {
  std::vector<std::string> sheets;  // titles, in workbook order
  std::vector<ListedCell> cells;    // by worksheet, then row, then column
};

Result<ReportCells> ReadReportCells(const std::filesystem::path& xlsx);

// How a listing becomes golden text. Rows up to `shown_rows` of each worksheet
// are listed cell by cell, one line each:
//   sheet <TAB> cell <TAB> type <TAB> value
// (tab, line break and backslash in values escaped as \t \n \\). Further rows,
// which hold long logs of thousands of records, go in blocks of `block_rows`,
// one line per block that has cells:
//   sheet <TAB> rows FIRST-LAST <TAB> N cells <TAB> hash
// where the hash (64-bit FNV-1a, hexadecimal) covers the block's cell lines.
struct ListingShape {
  int shown_rows = 40;
  int block_rows = 100;
};

std::string GoldenText(const ReportCells& report, const ListingShape& shape);

// How the report prints and what it says of itself, one line each, after the
// cells: every sheet's page set-up, print titles, header and footer; the
// fonts of the cell styles; the package properties (the application's version
// shown as "VERSION"); and each chart reference with its cache (point count,
// points held and their hash):
//   print <TAB> sheet <TAB> what <TAB> value
//   font <TAB> name size [bold]
//   property <TAB> name <TAB> value
//   chart <TAB> part <TAB> reference <TAB> N points, M cached <TAB> hash
Result<std::string> PackageText(const std::filesystem::path& xlsx);

// The cell lines of rows first..last of the worksheet titled `sheet`, for
// showing what a block that no longer matches holds now.
std::vector<std::string> CellLinesOfRows(const ReportCells& report, const std::string& sheet, int first, int last);

}  // namespace zorvel::golden
