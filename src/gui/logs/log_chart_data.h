#pragma once
// What the charts of a log show, worked out from the table on the loading
// thread so that the window only draws: the records per calendar month over
// the whole span of the log (months without records count 0), and the main
// column's values over time, thinned for drawing.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "logs/dump_logs.h"

namespace zorvel {

struct MonthCount {
  int year = 0;
  int month = 0;  // 1..12
  int records = 0;
};

struct TimedValue {
  double serial = 0;  // days since 30.12.1899, the time of day as the fraction
  double value = 0;
};

struct LogChartData {
  // Empty when the table has no date column or no dated record.
  std::vector<MonthCount> months;
  std::string main_name;  // the main column's name; empty when there is none
  // In time order. Where there are more records than the chart can show, each
  // stretch of time keeps one record from its middle, so that the cloud looks
  // as the whole does, and its highest value, so that a single overload still
  // shows.
  std::vector<TimedValue> main_values;

  bool HasCharts() const { return !months.empty(); }
};

// A tick of the time axis, at the start of a month (day 1, 00:00).
struct MonthTick {
  int year = 0;
  int month = 0;      // 1..12
  std::string label;  // "mm.yyyy", or "01.mm.yyyy" on a span of a few months
};

// The time both charts of a log cover: from the start of its first month to
// the start of the month after its last, as (year, month) pairs.
struct MonthSpan {
  int first_year = 0, first_month = 1;
  int end_year = 0, end_month = 1;  // the month after the last one
};
MonthSpan SpanOf(const std::vector<MonthCount>& months);

// Ticks at month starts every 1, 2, 3, 6 or 12 months, or at year starts every
// 2, 5, 10… years: the smallest step that keeps them to `max_ticks`, each on
// a calendar boundary of the step (January for whole years), both ends of the
// span included when they fall on one.
std::vector<MonthTick> MonthTicks(const MonthSpan& span, int max_ticks);

// The column a log's chart shows over time: the load a crane lifted where the
// table has it, else its first column of quantities (not a row number, an
// event code, a 0/1 flag or the date); none when no column is numeric.
std::optional<std::size_t> ChartedColumn(const LogTable& table);

// Qt Charts draws each scatter point as an item of its own: 3000 of them took
// over 100 ms on the window's thread, 800 (two per pixel of a wide chart)
// about 25 ms.
LogChartData MakeLogChartData(const LogTable& table, std::size_t max_points = 800);

}  // namespace zorvel
