/*
 * Builds one crane's timeline from its register entries and derives plottable series from it.
 * HistoryOf works from stored counts alone; HistoryWithRecordsOf builds on its result and replaces
 * the estimated growth wherever the dumps could be compared. CounterSeriesOf then walks the
 * finished history, and its points refer back to readings by index, so the order of `readings`
 * must not change afterwards.
 */
#include "register/crane_history.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "logs/dump_compare.h"

namespace zorvel {

// `previous[i]` is an index into `readings`, so both lists must keep the same length and order.
CraneHistory HistoryOf(std::vector<RegisterEntry> readings) {
  const std::vector<std::optional<std::size_t>> previous = PreviousReadings(readings);
  CraneHistory history;
  std::set<std::string> named;
  history.readings.reserve(readings.size());
  for (std::size_t i = 0; i < readings.size(); ++i) {
    HistoryReading& reading = history.readings.emplace_back();
    reading.previous = previous[i];
    if (previous[i]) {
      const ReadingChanges changes = ChangesBetween(readings[*previous[i]], readings[i]);
      std::int64_t added = 0;
      // Growth is summed per log with losses taken as zero: one log going from 100 to 120 and
      // another from 50 to 10 give 20, not -20.
      for (const LogCountChange& log : changes.logs)
        added += std::max<std::int64_t>(0, log.new_records - log.old_records);
      reading.new_records = added;
      reading.log_changes = changes.logs;
    }
    for (const StoredCounter& counter : readings[i].counters) {
      // The set only answers whether a name is new; the vector keeps the order of first
      // appearance.
      if (named.insert(counter.name).second) history.counter_names.push_back(counter.name);
    }
  }
  // Moved only now: the comparisons above read earlier readings by index.
  for (std::size_t i = 0; i < readings.size(); ++i) history.readings[i].entry = std::move(readings[i]);
  return history;
}

Result<CraneHistory> HistoryWithRecordsOf(DumpRegister& reg, std::vector<RegisterEntry> readings,
                                          const DataLocations&, const StopToken& stop) {
  // Must run before `readings` is moved into HistoryOf below. An error here ends the call with no
  // partial history.
  Result<std::vector<std::optional<std::vector<LogRecordsAdded>>>> added =
      RecordsAddedOf(reg, readings, PreviousReadings(readings), stop);
  if (!added) return added.error();
  CraneHistory history = HistoryOf(std::move(readings));
  for (std::size_t i = 0; i < history.readings.size(); ++i) {
    // No counted records for this reading: the growth HistoryOf estimated stays, and
    // records_counted remains false.
    if (!(*added)[i]) continue;
    HistoryReading& reading = history.readings[i];
    reading.records_counted = true;
    reading.records_added = std::move(*(*added)[i]);
    std::int64_t total = 0;
    for (const LogRecordsAdded& log : reading.records_added) total += log.records;
    reading.new_records = total;
  }
  return history;
}

// The pointer leads into `reading.counters` and holds only while that reading lives and its
// counters are unchanged. With duplicate names the first is returned.
const StoredCounter* CounterOf(const RegisterEntry& reading, const std::string& name) {
  const auto found = std::find_if(reading.counters.begin(), reading.counters.end(),
                                  [&name](const StoredCounter& counter) { return counter.name == name; });
  return found == reading.counters.end() ? nullptr : &*found;
}

// Text without a point, including a whole number, gets the comma.
std::string ShownCounterText(const LogValue& value) {
  // The separator the stored text was written with.
  const char separator = value.text.find('.') != std::string::npos ? '.' : ',';
  return AsSinglePrecisionValue(value, separator).text;
}

std::vector<CounterSeries> CounterSeriesOf(const CraneHistory& history) {
  std::vector<CounterSeries> all;
  for (const std::string& name : history.counter_names) {
    CounterSeries series;
    series.name = name;
    for (std::size_t i = 0; i < history.readings.size(); ++i) {
      const RegisterEntry& entry = history.readings[i].entry;
      const std::optional<LocalDateTime> when = ParseDateTime(ShownReadingDate(entry.reading_date));
      const StoredCounter* counter = CounterOf(entry, name);
      // A reading that is undated, lacks the counter or holds an infinite or NaN value leaves a
      // gap. The stored index `i` still names the right reading because it counts skipped ones
      // too.
      if (!when || !counter || !std::isfinite(counter->value.number)) continue;
      if (counter->value.kind == LogValueKind::kNumber) {
        series.points.push_back({*when, counter->value.number, i});
      } else if (counter->value.kind == LogValueKind::kElapsed) {
        series.hours = true;
        // Elapsed values are held in days: 0.5 becomes 12 hours.
        series.points.push_back({*when, counter->value.number * 24, i});
      }
    }
    // Counters holding only other kinds of value end with no points and give no series.
    if (!series.points.empty()) all.push_back(std::move(series));
  }
  return all;
}

}  // namespace zorvel
