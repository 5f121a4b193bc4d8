#pragma once
// Native charts of the log sheets, over exactly the cells the report fills:
// the chart is drawn by the spreadsheet application from the filled values.
#include <xlsxwriter.h>

#include <string>
#include <vector>

namespace zorvel::templates {

// One column (0-based) over rows first..last (1-based) of the chart's sheet.
struct ColumnRange {
  int column;
  int first_row;
  int last_row;
};

struct ChartSeries {
  std::string name;
  ColumnRange x;
  ColumnRange y;
};

// An x-y chart: values over time (a date number format on the x axis) or over
// another value.
struct ScatterChart {
  std::string title;
  std::string x_title;
  std::string y_title;
  const char* x_number_format = nullptr;  // "dd.mm.yy" for a time axis
  bool lines = false;                     // joined points, else markers only
  std::vector<ChartSeries> series;
  int anchor_row = 1;     // top-left cell, 1-based row
  int anchor_column = 0;  // 0-based column
};

void InsertScatterChart(lxw_workbook* workbook, lxw_worksheet* sheet, const std::string& sheet_name,
                        const ScatterChart& chart);

// A band of a value: [low, high); no bound when the text is empty.
struct Band {
  std::string label;
  std::string low;
  std::string high;
};

// A small table counting the values of `values` in each band (COUNTIFS over
// the filled range, so it follows the report), with a column chart of it below.
// The table starts at `row` (1-based; its heading row) in `column` (0-based)
// and the next column.
void InsertBandChart(lxw_workbook* workbook, lxw_worksheet* sheet, const std::string& sheet_name,
                     const std::string& title, const std::string& band_heading, const std::string& count_heading,
                     const ColumnRange& values, const std::vector<Band>& bands, int row, int column,
                     lxw_format* heading_format);

}  // namespace zorvel::templates
