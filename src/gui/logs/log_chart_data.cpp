#include "gui/logs/log_chart_data.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>

namespace zorvel {
namespace {

// The calendar month of a spreadsheet serial.
std::pair<int, int> MonthOf(double serial) {
  using namespace std::chrono;
  const sys_days epoch = sys_days{year{1899} / December / 30};
  const year_month_day date{epoch + days{static_cast<long>(std::floor(serial))}};
  return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month()))};
}

bool Dated(const LogValue& value) {
  return value.kind == LogValueKind::kDate || value.kind == LogValueKind::kDateTime;
}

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
    while (i < values.size() && (values[i].serial <= end || bucket + 1 == buckets)) {
      if (values[i].value > values[high].value) high = i;
      ++i;
    }
    if (i == begin) continue;
    const std::size_t middle = begin + (i - begin) / 2;
    kept.push_back(values[std::min(middle, high)]);
    if (middle != high) kept.push_back(values[std::max(middle, high)]);
  }
  return kept;
}

}  // namespace

LogChartData MakeLogChartData(const LogTable& table, std::size_t max_points) {
  LogChartData data;
  if (!table.date_column) return data;
  const std::size_t date_column = *table.date_column;
  std::map<std::pair<int, int>, int> per_month;
  std::vector<TimedValue> values;
  for (std::size_t r = 0; r < table.row_count(); ++r) {
    const LogValue& date = table.at(r, date_column);
    if (!Dated(date)) continue;
    ++per_month[MonthOf(date.number)];
    if (table.main_column) {
      const LogValue& main = table.at(r, *table.main_column);
      if (main.kind == LogValueKind::kNumber) values.push_back({date.number, main.number});
    }
  }
  if (per_month.empty()) return data;
  // Every month of the span, so that quiet months show as such.
  auto [year, month] = per_month.begin()->first;
  const auto last = per_month.rbegin()->first;
  while (std::make_pair(year, month) <= last) {
    const auto found = per_month.find({year, month});
    data.months.push_back({year, month, found == per_month.end() ? 0 : found->second});
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
  if (table.main_column) {
    data.main_name = table.columns[*table.main_column];
    data.main_values = Thinned(std::move(values), max_points);
  }
  return data;
}

}  // namespace zorvel
