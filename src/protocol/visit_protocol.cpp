/*
 * Condenses a decoded reading, and its comparison with an earlier one if given, into the plain
 * values a protocol prints. GatherVisitProtocol copies the passport and calls one helper each for
 * counters, overloads, logs and charts. The helpers share the notion of a period, the records
 * gained since the earlier reading or else the whole log, which PeriodOf supplies as a view of
 * flat cells. Overloads need the finished counters, and the certificate is judged against the
 * reading date, so those steps must keep their order.
 */
#include "protocol/visit_protocol.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>
#include <string_view>
#include <utility>

#include "dump/dump_format.h"
#include "protocol/date_axis.h"
#include "protocol/dated_rows.h"

namespace zorvel {
namespace {

// substr clamps to the end of the text, so a text shorter than `start` compares unequal and
// doesn't throw.
bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// The overload log of the models that keep one, by the title their reports give it.
bool IsOverloadLog(const std::string& title) { return StartsWith(title, "Перегрузк"); }

// The column a log's load is in: "Загрузка, %" where there is one, else the
// first column given in per cent ("Перегрузка, %").
std::optional<std::size_t> LoadColumn(const std::vector<std::string>& columns) {
  std::optional<std::size_t> percent;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    // A load in another unit doesn't count. Among "Дата", "Перегрузка, %", "Загрузка, %" the loop
    // remembers index 1 but returns 2.
    if (columns[c].find('%') == std::string::npos) continue;
    if (StartsWith(columns[c], "Загрузка")) return c;
    if (!percent) percent = c;
  }
  return percent;
}

LogValue Shown(const ScalarField& field, char separator) {
  return field.type == "Float" ? AsSinglePrecisionValue(field.value, separator) : field.value;
}

// One entry for each field of the new reading, in its order. A comparison, where it lists the
// field, overrides the texts looked up before.
std::vector<ProtocolCounter> Counters(const DumpLogs& now, const DumpLogs* previous, const DumpComparison* comparison) {
  std::vector<ProtocolCounter> counters;
  std::size_t next_difference = 0;
  for (const ScalarField& field : now.fields) {
    ProtocolCounter counter;
    counter.name = field.name;
    counter.now = Shown(field, now.decimal_separator).text;
    if (previous != nullptr) {
      for (const ScalarField& earlier : previous->fields) {
        // The cell is compared too, so a field that shares its name with another isn't given the
        // other's old value.
        if (earlier.name == field.name && earlier.cell == field.cell) {
          counter.then = Shown(earlier, previous->decimal_separator).text;
          break;
        }
      }
    }
    // The comparison lists the changed fields in the order of the new reading's.
    if (comparison != nullptr && next_difference < comparison->counters.size() &&
        comparison->counters[next_difference].name == field.name) {
      const CounterDifference& difference = comparison->counters[next_difference++];
      counter.changed = true;
      counter.then = difference.old_value.text;
      counter.now = difference.new_value.text;
      counter.growth = difference.difference_text;
    }
    counters.push_back(std::move(counter));
  }
  return counters;
}

// Null means either no comparison or no entry for this title; callers that must tell them apart
// test `comparison` first. The pointer goes into the comparison and lives as long as it does.
const LogDifference* GainedOf(const DumpComparison* comparison, const std::string& title) {
  if (comparison == nullptr) return nullptr;
  for (const LogDifference& log : comparison->logs) {
    if (log.title == title) return &log;
  }
  return nullptr;
}

// The records of `table` written in the period: what it gained since the
// previous reading, or all it holds for a first reading.
struct PeriodRows {
  // A view, not a copy, with rows one after the other: column c of row r is at r * width + c. The
  // table or comparison behind it must outlive it.
  std::span<const LogValue> cells;
  std::size_t count = 0;
};

PeriodRows PeriodOf(const LogTable& table, const DumpComparison* comparison) {
  if (comparison == nullptr) return {table.cells, table.row_count()};
  const LogDifference* gained = GainedOf(comparison, table.title);
  // Callers step through the cells with the column count of the new table, so rows gained under
  // other columns would be misread and count as none.
  if (gained == nullptr || gained->columns != table.columns) return {};
  return {gained->rows, gained->new_records};
}

std::string MomentText(double serial) {
  const LocalDateTime t = DateOfSerial(serial);
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%02d.%02d.%02d %02d:%02d:%02d", t.day, t.month, t.year % 100, t.hour, t.minute,
                t.second);
  return buffer;
}

ProtocolLog LogOf(const LogTable& table, const DumpComparison* comparison) {
  ProtocolLog log;
  log.title = table.title;
  log.records = table.row_count();
  if (comparison != nullptr) {
    const LogDifference* gained = GainedOf(comparison, table.title);
    // Set only if there is a comparison: a log it doesn't list gained 0 records, whereas on a
    // first reading the gain stays unknown.
    log.gained = gained != nullptr ? gained->new_records : 0;
  }
  const LogSpan span = LogSpanOf(table);
  if (!span.first.empty() && span.first.kind != LogValueKind::kTime) {
    log.first = span.first.text;
    log.last = span.last.text;
    return log;
  }
  // Times of day alone: the day comes from the day records among them.
  if (const std::optional<std::size_t> dating = DatingColumn(table)) {
    std::optional<double> first, last;
    for (const std::optional<double>& moment : RowMoments(table.cells, table.column_count(), *dating)) {
      if (!moment) continue;
      // Takes the smallest and largest moment, not the first and last row, so the result doesn't
      // depend on the order of rows. Rows without a moment are skipped, and if none has one both
      // texts stay empty.
      if (!first || *moment < *first) first = moment;
      if (!last || *moment > *last) last = moment;
    }
    if (first) {
      log.first = MomentText(*first);
      log.last = MomentText(*last);
    }
  }
  return log;
}

ProtocolOverloads OverloadsOf(const DumpLogs& now, const DumpComparison* comparison,
                              const std::vector<ProtocolCounter>& counters) {
  ProtocolOverloads overloads;
  const LogTable* table = nullptr;
  for (const LogTable& candidate : now.logs) {
    if (IsOverloadLog(candidate.title)) {
      table = &candidate;
      break;
    }
  }
  if (table == nullptr) {
    // No overload log, so the first counter named "Перегрузок..." supplies the growth. `counters`
    // must therefore be complete by now.
    for (const ProtocolCounter& counter : counters) {
      if (StartsWith(counter.name, "Перегрузок")) {
        overloads.counter_growth = counter.growth;
        overloads.count = 0;
        break;
      }
    }
    return overloads;
  }
  overloads.kept = true;
  overloads.title = table->title;
  overloads.columns = table->columns;
  const PeriodRows period = PeriodOf(*table, comparison);
  overloads.count = period.count;
  const std::size_t width = table->column_count();
  std::vector<std::size_t> order(period.count);
  // Sorts row numbers instead of cells. Without a load column they stay in the log's order.
  std::iota(order.begin(), order.end(), 0);
  overloads.load_column = LoadColumn(table->columns);
  if (overloads.load_column) {
    const std::size_t column = *overloads.load_column;
    const auto load = [&](std::size_t row) {
      const LogValue& value = period.cells[row * width + column];
      // A load that isn't a number ranks below any real one and so lands at the end of the list.
      return value.kind == LogValueKind::kNumber ? value.number : -HUGE_VAL;
    };
    // Stable, so equal loads keep the log's order: 105, 120, 105 gives rows 1, 0, 2.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return load(a) > load(b); });
  }
  // Never more than there are rows, so `more` below can't wrap under zero.
  const std::size_t listed = std::min(kListedOverloads, order.size());
  for (std::size_t i = 0; i < listed; ++i) {
    std::vector<std::string> row;
    for (std::size_t c = 0; c < width; ++c) row.push_back(period.cells[order[i] * width + c].text);
    overloads.largest.push_back(std::move(row));
  }
  overloads.more = period.count - listed;
  return overloads;
}

ProtocolCharts ChartsOf(const DumpLogs& now, const DumpComparison* comparison) {
  ProtocolCharts charts;
  const LogTable* chosen = nullptr;
  std::size_t chosen_rows = 0;
  for (const LogTable& table : now.logs) {
    if (!DatingColumn(table) || !LoadColumn(table.columns)) continue;
    const std::size_t rows = PeriodOf(table, comparison).count;
    // Takes the log with the most records in the period; the strict comparison leaves a tie with
    // the earlier log. A log without records in the period can still be chosen, and its charts are
    // then empty.
    if (chosen == nullptr || rows > chosen_rows) {
      chosen = &table;
      chosen_rows = rows;
    }
  }
  if (chosen == nullptr) return charts;
  charts.log_title = chosen->title;
  const std::size_t load_column = *LoadColumn(chosen->columns);
  charts.load_name = chosen->columns[load_column];
  const PeriodRows period = PeriodOf(*chosen, comparison);
  const std::size_t width = chosen->column_count();
  const std::vector<std::optional<double>> moments = RowMoments(period.cells, width, *DatingColumn(*chosen));
  std::map<int, std::size_t> per_month;
  for (std::size_t r = 0; r < moments.size(); ++r) {
    if (!moments[r]) continue;
    const LocalDateTime t = DateOfSerial(*moments[r]);
    // Numbers months without gaps across years: March 2024 is 2024 * 12 + 2 = 24290, and back
    // again 24290 / 12 = 2024 and 24290 % 12 + 1 = 3.
    ++per_month[t.year * 12 + t.month - 1];
    const LogValue& load = period.cells[r * width + load_column];
    // A dated record without a numeric load counts in its month but gives no point.
    if (load.kind == LogValueKind::kNumber) charts.load.push_back({*moments[r], load.number});
  }
  if (!per_month.empty()) {
    // Walks from the first to the last month, so a month without records gets a zero and keeps its
    // place on the axis.
    for (int month = per_month.begin()->first; month <= per_month.rbegin()->first; ++month) {
      const auto found = per_month.find(month);
      charts.per_month.push_back({month / 12, month % 12 + 1, found != per_month.end() ? found->second : 0});
    }
  }
  // The chart's caption reads its period from the first and last point, so they must be in order
  // of time.
  std::stable_sort(charts.load.begin(), charts.load.end(),
                   [](const ChartPoint& a, const ChartPoint& b) { return a.at < b.at; });
  return charts;
}

}  // namespace

VisitProtocol GatherVisitProtocol(const DumpLogs& now, const DumpLogs* previous, const DumpComparison* comparison) {
  // Half a pair is treated as none, so the helpers never see an earlier reading without its
  // comparison or the reverse.
  if (previous == nullptr || comparison == nullptr) {
    previous = nullptr;
    comparison = nullptr;
  }
  VisitProtocol protocol;
  const PassportFields& passport = now.passport;
  protocol.dump = now.dump;
  protocol.crane_model = passport[kCraneModelEntry];
  protocol.crane_serial = passport[kCraneSerialEntry];
  protocol.crane_registration = passport[kRegistrationEntry];
  protocol.crane_owner = passport[kOwnerEntry];
  protocol.recorder_model = passport[kModelEntry];
  protocol.recorder_serial = passport[kDeviceSerialEntry];
  protocol.recorder_version = passport[kRecorderVersionEntry];
  protocol.reading_date = passport[kReadingDateEntry];
  if (previous != nullptr) {
    protocol.first_reading = false;
    protocol.previous_dump = previous->dump;
    protocol.previous_reading_date = previous->passport[kReadingDateEntry];
  }
  protocol.counters = Counters(now, previous, comparison);
  protocol.overloads = OverloadsOf(now, comparison, protocol.counters);
  for (const LogTable& table : now.logs) protocol.logs.push_back(LogOf(table, comparison));
  protocol.charts = ChartsOf(now, comparison);

  ServiceFields& service = protocol.service;
  service.company = passport[kServiceCompanyEntry];
  service.operator_name = passport[kOperatorEntry];
  service.certificate = passport[kCertificateEntry];
  service.valid_until = passport[kCertificateValidEntry];
  // Stays empty if the date can't be parsed; the two calls below receive it in that form.
  const std::optional<LocalDateTime> reading = ParseDateTime(protocol.reading_date);
  service.validity = JudgeCertificate(service.valid_until, reading);
  service.warning = CertificateWarning(service.validity, reading);
  return protocol;
}

}  // namespace zorvel
