#pragma once
// Building blocks of the report templates: the passport sheet and log sheets
// whose headings sit right above the ranges the report fills.
#include <xlsxwriter.h>

#include <string>
#include <vector>

namespace zorvel::templates {

struct Formats {
  lxw_format* title;
  lxw_format* section;
  lxw_format* label;
  lxw_format* value;
  lxw_format* heading;
  lxw_format* group;
};

Formats MakeFormats(lxw_workbook* workbook);

// One heading cell over a 0-based column; `width` in characters.
struct Heading {
  int column;
  std::string text;
  double width = 12;
};

// Sheet 1: title, the 17 passport entries (values in B4:B20) and the counters
// (values in B23 on, one row each).
void WritePassportSheet(lxw_worksheet* sheet, const Formats& f, const std::string& model,
                        const std::vector<std::string>& counter_labels);

// A log sheet: title in row 1, headings in `heading_row` (1-based), the rows
// down to the headings frozen.
void WriteLogHeadings(lxw_worksheet* sheet, const Formats& f, const std::string& title, int heading_row,
                      const std::vector<Heading>& headings);

// A caption merged over columns first..last (0-based) of a 1-based row.
void WriteGroupCaption(lxw_worksheet* sheet, const Formats& f, int row, int first_column, int last_column,
                       const std::string& caption);

// Eight flag columns of one byte, bit 7 first: a merged group caption in the
// row above `heading_row` and the bit numbers in it.
void WriteFlagGroup(lxw_worksheet* sheet, const Formats& f, int heading_row, int first_column,
                    const std::string& caption);

}  // namespace zorvel::templates
