#include "register/reading_changes.h"

#include <map>

namespace zorvel {
namespace {

// The stored reading as the comparison takes a dump: fields told apart by
// name and by how many of that name came before, as the layout's cells did.
DumpLogs AsDumpLogs(const RegisterEntry& entry) {
  DumpLogs logs;
  logs.passport = entry.passport;
  std::map<std::string, std::int32_t> seen;
  for (const StoredCounter& counter : entry.counters) {
    ScalarField field;
    field.name = counter.name;
    // As the comparison shows a "Float" field; a register of an older
    // program may hold the report's widened digits.
    field.value = AsSinglePrecisionValue(counter.value, kStoredDecimalSeparator);
    field.cell = std::to_string(++seen[counter.name]);
    logs.fields.push_back(std::move(field));
  }
  return logs;
}

}  // namespace

ReadingChanges ChangesBetween(const RegisterEntry& older, const RegisterEntry& newer) {
  ReadingChanges changes;
  changes.comparison = CompareDumps(AsDumpLogs(older), AsDumpLogs(newer));
  std::map<std::string, std::int64_t> before;
  for (const LogSummary& log : older.logs) before[log.title] = log.records;
  for (const LogSummary& log : newer.logs) {
    const auto found = before.find(log.title);
    // A title the older reading lacks counts as 0: five records show as 0 to 5, and an empty new
    // log is not listed.
    const std::int64_t old_records = found != before.end() ? found->second : 0;
    if (old_records != log.records) changes.logs.push_back({log.title, old_records, log.records, log.last_date});
  }
  return changes;
}

std::vector<std::optional<std::size_t>> PreviousReadings(const std::vector<RegisterEntry>& readings) {
  std::vector<std::optional<std::size_t>> previous(readings.size());
  std::map<std::string, std::size_t> last_of;
  for (std::size_t i = 0; i < readings.size(); ++i) {
    const std::string key = RecorderKeyOf(readings[i]);
    if (key.empty()) continue;
    // Looked up before the entry is overwritten, or a reading would become its own predecessor.
    // Recorders A, B, A give none, none, 0.
    if (auto found = last_of.find(key); found != last_of.end()) previous[i] = found->second;
    last_of[key] = i;
  }
  return previous;
}

}  // namespace zorvel
