#pragma once
// Print set-up of the report templates: a passport that prints on one page and
// log sheets that print as readable, numbered pages.
#include <xlsxwriter.h>

namespace zorvel::templates {

// A4 portrait, the whole passport (rows 1..last_row, columns A:B) on one page.
void SetUpPassportPrinting(lxw_worksheet* sheet, int last_row);

// A4 landscape, one page wide, the heading rows first..last (1-based) repeated
// on every page, the sheet's name and the page number in the footer.
void SetUpLogPrinting(lxw_worksheet* sheet, int first_heading_row, int last_heading_row);

}  // namespace zorvel::templates
