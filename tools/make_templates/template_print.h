#pragma once
// Print set-up of the report templates: pages that are read on paper, each
// saying which crane, recorder and reading it belongs to.
#include <xlsxwriter.h>

#include <string>
#include <vector>

namespace zorvel::templates {

// The page header of every sheet: crane model and serial, recorder serial and
// reading time, or where the dump names no crane, the recorder's model and
// serial. The report fills each "{sheet!cell}" field with the text written
// into that cell of the passport sheet, and of a "[A|B]" group A where A has
// a field it wrote, else B.
extern const char* const kPageHeader;
// The workbook's title, filled the same way.
extern const char* const kDocumentTitle;

// A4 portrait, the whole passport (rows 1..last_row, columns A:B) on one page.
void SetUpPassportPrinting(lxw_worksheet* sheet, int last_row);

// How a log sheet goes onto paper.
struct LogPrinting {
  // Heading rows first..last (1-based), repeated at the top of every page.
  int first_heading_row;
  int last_heading_row;
  // 0: the log is narrow enough to print one page wide. Else it prints several
  // pages across at a fixed scale, down then across, and columns 0..n-1 (the
  // record number and time) are repeated at the left of every page.
  int title_columns = 0;
  // Columns (0-based) that start a page across: a byte's flags and their
  // group caption are never split between two pages (AcrossPageBreaks).
  std::vector<int> column_breaks;
};

// Columns printed together: one value column, or the eight flags of a byte.
struct ColumnBlock {
  int first_column;
  double width;  // the sum of its columns' widths, in characters
  int columns = 1;
};

// The columns before which a wide log printed at its scale on A4 landscape
// starts a new page, so that no block is cut: each page takes the blocks
// that fit beside the title columns (blocks[0..title_columns-1] on the first
// page, repeated on every other). `blocks` in column order, without gaps.
std::vector<int> AcrossPageBreaks(const std::vector<ColumnBlock>& blocks, int title_columns);

void SetUpLogPrinting(lxw_worksheet* sheet, const LogPrinting& printing);

// A chart sheet prints as one A4 landscape page with the same header.
void SetUpChartPrinting(lxw_chartsheet* sheet);

}  // namespace zorvel::templates
