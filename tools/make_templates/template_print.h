#pragma once
// Print set-up of the report templates: pages that are read on paper, each
// saying which crane, recorder and reading it belongs to.
#include <xlsxwriter.h>

#include <string>

namespace zorvel::templates {

// The page header of every sheet: crane model and serial, recorder serial and
// reading time. The report fills each "{sheet!cell}" field with the text
// written into that cell of the passport sheet.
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
};

void SetUpLogPrinting(lxw_worksheet* sheet, const LogPrinting& printing);

// A chart sheet prints as one A4 landscape page with the same header.
void SetUpChartPrinting(lxw_chartsheet* sheet);

}  // namespace zorvel::templates
