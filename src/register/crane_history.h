#pragma once
// One crane's readings as the window shows them: in order, each with what its
// logs gained since the previous reading of the same recorder, and each
// counter as a series over the readings.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/local_time.h"
#include "base/result.h"
#include "base/stop_token.h"
#include "register/reading_changes.h"
#include "register/records_added.h"
#include "register/register_entry.h"
#include "workspace/data_locations.h"

namespace zorvel {

struct HistoryReading {
  RegisterEntry entry;  // without its bytes
  // The last earlier reading of the same recorder; none for its first.
  std::optional<std::size_t> previous;
  // Records the logs gained since `previous`: with `records_counted`, the
  // sum of records_added, as the comparison of the two dumps counts them;
  // else the sum of the counts that grew, which a full ring that turned over
  // leaves at nothing. None without a previous reading.
  std::optional<std::int64_t> new_records;
  std::vector<LogCountChange> log_changes;  // since `previous`
  bool records_counted = false;
  std::vector<LogRecordsAdded> records_added;  // only logs that gained records
};

struct CraneHistory {
  std::vector<HistoryReading> readings;  // oldest first
  // Every counter any reading has, in the order they first appear.
  std::vector<std::string> counter_names;
};

// `readings` oldest first, as DumpRegister lists them. Counts alone: no dump
// is unpacked.
CraneHistory HistoryOf(std::vector<RegisterEntry> readings);

// The same with the records each reading added counted from the dumps that
// `reg` holds; a reading whose logs cannot be read keeps the counts' growth.
// The data locations are no longer read: the logs come from the bytes.
Result<CraneHistory> HistoryWithRecordsOf(DumpRegister& reg, std::vector<RegisterEntry> readings,
                                          const DataLocations& locations, const StopToken& stop = {});

// The counter of a reading by name; null when it has none of that name.
const StoredCounter* CounterOf(const RegisterEntry& reading, const std::string& name);

// A counter's value as the comparison shows it: a number the report widened
// from a 4-byte float shortened back to the float's own digits (17,68, not
// 17,6800003051758); every other text as stored.
std::string ShownCounterText(const LogValue& value);

struct SeriesPoint {
  LocalDateTime when;       // the reading date
  double value = 0;         // numbers as they are, running times in hours
  std::size_t reading = 0;  // index into CraneHistory::readings
};

struct CounterSeries {
  std::string name;
  bool hours = false;               // a running time, given in hours
  std::vector<SeriesPoint> points;  // dated readings that have a number for it
};

// One series per counter that is a number or a running time in at least one
// dated reading, in the order of counter_names.
std::vector<CounterSeries> CounterSeriesOf(const CraneHistory& history);

}  // namespace zorvel
