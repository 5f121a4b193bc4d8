#pragma once
// Native charts of the log sheets, over exactly the cells the report fills:
// the chart is drawn by the spreadsheet application from the filled values.
// Each chart has a chart sheet of its own right after its log sheet: it prints
// as a page of its own, and it neither widens the log's pages nor, anchored
// beside or below rows the report may leave empty, adds blank pages. Chart
// sheets are no worksheets, so the log sheets keep their numbers.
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
  // Joined points, else markers only. Points over time are never joined: a
  // line across a night or a week without records would show values nobody
  // recorded.
  bool lines = false;
  // An on/off value: the value axis runs from 0 to 1 in one step.
  bool on_off = false;
  std::vector<ChartSeries> series;
};

// The chart on a chart sheet named "<sheet_name>, график".
void AddScatterChartSheet(lxw_workbook* workbook, const std::string& sheet_name, const ScatterChart& chart);

// A band of a value: [low, high); no bound when the text is empty.
struct Band {
  std::string label;
  std::string low;
  std::string high;
};

// A small table counting the values of `values` in each band (COUNTIFS over
// the filled range, so it follows the report), with a column chart of it on a
// chart sheet of its own. The table starts at `row` (1-based; its heading row)
// in `column` (0-based) and the next column.
void AddBandChart(lxw_workbook* workbook, lxw_worksheet* sheet, const std::string& sheet_name, const std::string& title,
                  const std::string& band_heading, const std::string& count_heading, const ColumnRange& values,
                  const std::vector<Band>& bands, int row, int column, lxw_format* heading_format);

}  // namespace zorvel::templates
