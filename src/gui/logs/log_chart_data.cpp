/*
 * Turns a log table into what its charts draw. One pass over the rows counts dated records per
 * month and collects the main column's numbers; gaps between months are then filled with zeros and
 * the values thinned. The tick functions work on the resulting months alone, and everything here
 * depends only on its arguments.
 */
#include "gui/logs/log_chart_data.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <string_view>

namespace zorvel {
namespace {

// The calendar month of a spreadsheet serial.
std::pair<int, int> MonthOf(double serial) {
  using namespace std::chrono;
  // Serial 0 is 30.12.1899, and the floor drops the time of day: 45000.75 falls on 15.03.2023 and
  // gives (2023, 3).
  const sys_days epoch = sys_days{year{1899} / December / 30};
  const year_month_day date{epoch + days{static_cast<long>(std::floor(serial))}};
  return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month()))};
}

bool Dated(const LogValue& value) { return value.kind == LogValueKind::kDate || value.kind == LogValueKind::kDateTime; }

// Sorts by time, then cuts the span into max_points / 2 stretches of equal length, each giving at
// most two records, so 800 points mean 400 stretches. A limit below 2 leaves no stretch to fill,
// and all values are returned.
std::vector<TimedValue> Thinned(std::vector<TimedValue> values, std::size_t max_points) {
  std::sort(values.begin(), values.end(), [](const TimedValue& a, const TimedValue& b) { return a.serial < b.serial; });
  if (values.size() <= max_points || max_points < 2) return values;
  const std::size_t buckets = max_points / 2;
  const double first = values.front().serial;
  const double span = values.back().serial - first;
  std::vector<TimedValue> kept;
  kept.reserve(max_points);
  std::size_t i = 0;
  for (std::size_t bucket = 0; bucket < buckets && i < values.size(); ++bucket) {
    const double end = first + span * static_cast<double>(bucket + 1) / static_cast<double>(buckets);
    const std::size_t begin = i;
    std::size_t high = i;
    // The last stretch takes whatever remains, so rounding in its end cannot lose the latest
    // records. Among equal highest values the first is kept.
    while (i < values.size() && (values[i].serial <= end || bucket + 1 == buckets)) {
      if (values[i].value > values[high].value) high = i;
      ++i;
    }
    // A stretch without records adds nothing, and a pause in the log stays visible as a gap.
    if (i == begin) continue;
    const std::size_t middle = begin + (i - begin) / 2;
    // The lower index goes first to keep time order; when the middle record is also the highest it
    // is kept once.
    kept.push_back(values[std::min(middle, high)]);
    if (middle != high) kept.push_back(values[std::max(middle, high)]);
  }
  return kept;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// A single number other than 0 or 1, or any text, makes the column no flag. A column of empty
// cells counts as a flag.
bool IsFlagColumn(const LogTable& table, std::size_t column) {
  for (std::size_t r = 0; r < table.row_count(); ++r) {
    const LogValue& value = table.at(r, column);
    if (!value.empty() && !(value.kind == LogValueKind::kNumber && (value.number == 0 || value.number == 1))) {
      return false;
    }
  }
  return true;
}

// Headings of the load a crane lifted, the quantity an engineer charts first.
bool NamesTheLoad(std::string_view name) {
  // The search is by exact bytes, hence both spellings of the capital letter; a match anywhere in
  // the heading is enough.
  for (std::string_view word : {"Груз, т", "нагрузка, т", "Нагрузка, т"}) {
    if (name.find(word) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace

// A load column wins even to the right of other quantities, but it has to pass the same numeric
// and flag tests. The first column that passes is remembered as the fallback.
std::optional<std::size_t> ChartedColumn(const LogTable& table) {
  std::optional<std::size_t> first_numeric;
  for (std::size_t c = 0; c < table.column_count(); ++c) {
    // Row numbers and event codes are numbers but no quantity.
    if (c == table.date_column || StartsWith(table.columns[c], "№") || StartsWith(table.columns[c], "Код")) continue;
    if (!table.ColumnMostly(c, [](const LogValue& v) { return v.kind == LogValueKind::kNumber; })) continue;
    if (IsFlagColumn(table, c)) continue;
    if (NamesTheLoad(table.columns[c])) return c;
    if (!first_numeric) first_numeric = c;
  }
  return first_numeric;
}

LogChartData MakeLogChartData(const LogTable& table, std::size_t max_points) {
  LogChartData data;
  if (!table.date_column) return data;
  const std::size_t date_column = *table.date_column;
  const std::optional<std::size_t> main_column = ChartedColumn(table);
  std::map<std::pair<int, int>, int> per_month;
  std::vector<TimedValue> values;
  for (std::size_t r = 0; r < table.row_count(); ++r) {
    const LogValue& date = table.at(r, date_column);
    if (!Dated(date)) continue;
    // Counted before the main value is looked at, so a dated record without a number still belongs
    // to its month.
    ++per_month[MonthOf(date.number)];
    if (main_column) {
      const LogValue& main = table.at(r, *main_column);
      if (main.kind == LogValueKind::kNumber) values.push_back({date.number, main.number});
    }
  }
  if (per_month.empty()) return data;
  // Every month of the span, so that quiet months show as such.
  auto [year, month] = per_month.begin()->first;
  const auto last = per_month.rbegin()->first;
  // The map orders its keys by year, then month, so its ends are the log's ends. Records in
  // 11.2021 and 02.2022 only give four entries, with 0 for 12.2021 and 01.2022.
  while (std::make_pair(year, month) <= last) {
    const auto found = per_month.find({year, month});
    data.months.push_back({year, month, found == per_month.end() ? 0 : found->second});
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
  if (main_column) {
    data.main_name = table.columns[*main_column];
    data.main_values = Thinned(std::move(values), max_points);
  }
  return data;
}

MonthSpan SpanOf(const std::vector<MonthCount>& months) {
  MonthSpan span;
  if (months.empty()) return span;
  span.first_year = months.front().year;
  span.first_month = months.front().month;
  // December rolls over: a log ending in 12.2021 has its end at 01.2022. The default span for no
  // months has equal ends, for which MonthTicks gives no ticks.
  span.end_year = months.back().month == 12 ? months.back().year + 1 : months.back().year;
  span.end_month = months.back().month == 12 ? 1 : months.back().month + 1;
  return span;
}

std::vector<MonthTick> MonthTicks(const MonthSpan& span, int max_ticks) {
  // Months are numbered from year 0, so January is a multiple of 12 and a multiple of the step is
  // a calendar boundary. 09.2021 is 2021 * 12 + 8 = 24260.
  const int first = span.first_year * 12 + span.first_month - 1;
  const int end = span.end_year * 12 + span.end_month - 1;
  std::vector<MonthTick> ticks;
  if (end <= first || max_ticks < 2) return ticks;
  static constexpr int kSteps[] = {1, 2, 3, 6, 12, 24, 60, 120, 240, 600, 1200};
  int step = kSteps[std::size(kSteps) - 1];
  for (int candidate : kSteps) {
    // Counts the multiples of the candidate from first to end, both included. For 09.2021 to
    // 03.2022 (24260 to 24266) step 1 gives 7 and step 2 gives 4, so a limit of 4 chooses 2. If no
    // candidate fits, the largest step stays.
    const int count = end / candidate - (first + candidate - 1) / candidate + 1;
    if (count <= max_ticks) {
      step = candidate;
      break;
    }
  }
  // A few months: the day tells that a tick is the month's first.
  const bool with_day = end - first <= 3;
  // Starts at the first multiple not before the span: with step 12, 24260 rounds up to 24264,
  // which is 01.2022.
  for (int m = (first + step - 1) / step * step; m <= end; m += step) {
    MonthTick tick;
    tick.year = m / 12;
    tick.month = m % 12 + 1;
    char text[16];
    std::snprintf(text, sizeof text, with_day ? "01.%02d.%04d" : "%02d.%04d", tick.month, tick.year);
    tick.label = text;
    ticks.push_back(std::move(tick));
  }
  return ticks;
}

}  // namespace zorvel
