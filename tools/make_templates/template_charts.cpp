/*
 * Builds charts from cell references rather than values, so each one draws whatever its log range
 * holds when the workbook is opened. Ranges arrive with one-based rows and zero-based columns, and
 * are converted just before each library call. A scatter chart points straight at the log's
 * columns, while a band chart first writes a table of counting formulas into the log sheet and
 * plots that table. Both end on a chart sheet added after the sheets made so far, so the order of
 * calls sets the order of tabs.
 */
#include "template_charts.h"

#include "template_print.h"
#include "template_sheets.h"

namespace zorvel::templates {
namespace {

// The library counts rows from zero, so sheet row 5 becomes 4. The type is unsigned: row 0 would
// wrap to a huge number, so ranges must start at row 1 or later.
lxw_row_t Row(int one_based) { return static_cast<lxw_row_t>(one_based - 1); }
lxw_col_t Col(int zero_based) { return static_cast<lxw_col_t>(zero_based); }

std::string ColumnLetters(int zero_based) {
  std::string letters;
  // Column letters have no zero digit, hence the n - 1 in both the remainder and the division.
  // Column 27 gives n = 28: "B" first, then n = 1 puts "A" in front, making "AB".
  for (int n = zero_based + 1; n > 0; n = (n - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
  return letters;
}

// Column 3, rows 5 to 1988, gives "$D$5:$D$1988". There is no sheet name in it, so the formula
// must stand on the sheet that holds the values.
std::string Absolute(const ColumnRange& range) {
  std::string column = "$" + ColumnLetters(range.column) + "$";
  return column + std::to_string(range.first_row) + ":" + column + std::to_string(range.last_row);
}

// Every text of a chart in the report font: the application's own choice of
// font for a chart differs between applications.
lxw_chart_font ChartFont(double size, bool bold) {
  lxw_chart_font font{};
  font.name = const_cast<char*>(kFontName);
  font.size = size;
  font.bold = bold ? 1 : LXW_EXPLICIT_FALSE;
  return font;
}

void Label(lxw_chart* chart, const std::string& title, const std::string& x_title, const std::string& y_title) {
  chart_title_set_name(chart, title.c_str());
  lxw_chart_font title_font = ChartFont(14, true);
  chart_title_set_name_font(chart, &title_font);
  lxw_chart_font axis_title_font = ChartFont(11, false);
  lxw_chart_font axis_font = ChartFont(10, false);
  for (lxw_chart_axis* axis : {chart->x_axis, chart->y_axis}) {
    chart_axis_set_name(axis, (axis == chart->x_axis ? x_title : y_title).c_str());
    chart_axis_set_name_font(axis, &axis_title_font);
    chart_axis_set_num_font(axis, &axis_font);
  }
  lxw_chart_font legend_font = ChartFont(10, false);
  chart_legend_set_font(chart, &legend_font);
}

void AddChartSheet(lxw_workbook* workbook, const std::string& sheet_name, lxw_chart* chart) {
  // Excel allows 31 characters in a sheet name and this suffix takes 8, leaving 23 for the log's
  // name; "Грузовые характеристики" uses all of them.
  const std::string name = sheet_name + ", график";
  lxw_chartsheet* sheet = workbook_add_chartsheet(workbook, name.c_str());
  chartsheet_set_chart(sheet, chart);
  SetUpChartPrinting(sheet);
}

}  // namespace

void AddScatterChartSheet(lxw_workbook* workbook, const std::string& sheet_name, const ScatterChart& design) {
  lxw_chart* chart = workbook_add_chart(workbook, design.lines ? LXW_CHART_SCATTER_STRAIGHT : LXW_CHART_SCATTER);
  for (const ChartSeries& s : design.series) {
    lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
    chart_series_set_categories(series, sheet_name.c_str(), Row(s.x.first_row), Col(s.x.column), Row(s.x.last_row),
                                Col(s.x.column));
    chart_series_set_values(series, sheet_name.c_str(), Row(s.y.first_row), Col(s.y.column), Row(s.y.last_row),
                            Col(s.y.column));
    chart_series_set_name(series, s.name.c_str());
    if (!design.lines) {
      chart_series_set_marker_type(series, LXW_CHART_MARKER_CIRCLE);
      chart_series_set_marker_size(series, 3);
    }
  }
  Label(chart, design.title, design.x_title, design.y_title);
  if (design.x_number_format != nullptr) chart_axis_set_num_format(chart->x_axis, design.x_number_format);
  if (design.on_off) {
    chart_axis_set_min(chart->y_axis, 0);
    chart_axis_set_max(chart->y_axis, 1);
    chart_axis_set_major_unit(chart->y_axis, 1);
  }
  // Rows of the range that the report leaves empty must not be drawn as zeros.
  chart_show_blanks_as(chart, LXW_CHART_BLANKS_AS_GAP);
  if (design.series.size() < 2) chart_legend_set_position(chart, LXW_CHART_LEGEND_NONE);
  AddChartSheet(workbook, sheet_name, chart);
}

void AddBandChart(lxw_workbook* workbook, lxw_worksheet* sheet, const std::string& sheet_name, const std::string& title,
                  const std::string& band_heading, const std::string& count_heading, const ColumnRange& values,
                  const std::vector<Band>& bands, int row, int column, lxw_format* heading_format) {
  worksheet_set_column(sheet, Col(column), Col(column + 1), 12, nullptr);
  worksheet_write_string(sheet, Row(row), Col(column), band_heading.c_str(), heading_format);
  worksheet_write_string(sheet, Row(row), Col(column + 1), count_heading.c_str(), heading_format);
  const std::string range = Absolute(values);
  int band_row = row;
  for (const Band& band : bands) {
    ++band_row;
    // An empty low bound becomes ">=0", which still passes over blank cells; negative values are
    // not counted. The high bound is exclusive, so adjoining bands share a limit without counting
    // a value twice: 49.5 falls under "25" to "50", and 50 in the next band.
    std::string formula = "=COUNTIFS(" + range + ",\">=" + (band.low.empty() ? "0" : band.low) + "\"";
    if (!band.high.empty()) formula += "," + range + ",\"<" + band.high + "\"";
    formula += ")";
    worksheet_write_string(sheet, Row(band_row), Col(column), band.label.c_str(), nullptr);
    worksheet_write_formula(sheet, Row(band_row), Col(column + 1), formula.c_str(), nullptr);
  }

  lxw_chart* chart = workbook_add_chart(workbook, LXW_CHART_COLUMN);
  lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
  // After the loop band_row is the last band's row: with the heading in row 5 and seven bands, the
  // chart takes rows 6 to 12.
  chart_series_set_categories(series, sheet_name.c_str(), Row(row + 1), Col(column), Row(band_row), Col(column));
  chart_series_set_values(series, sheet_name.c_str(), Row(row + 1), Col(column + 1), Row(band_row), Col(column + 1));
  chart_series_set_name(series, count_heading.c_str());
  Label(chart, title, band_heading, count_heading);
  chart_legend_set_position(chart, LXW_CHART_LEGEND_NONE);
  AddChartSheet(workbook, sheet_name, chart);
}

}  // namespace zorvel::templates
