#pragma once
// What changed between two stored readings, from what the register keeps of
// them: the passport entries and counters as the comparison of two dump files
// (CompareDumps) finds them, and each log's record count. The register keeps
// counts, not records, so a log's change is the difference of its counts; the
// records themselves are compared by `zorvel-cli compare` on the two dumps.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "logs/dump_compare.h"
#include "register/register_entry.h"

namespace zorvel {

struct LogCountChange {
  std::string title;
  std::int64_t old_records = 0;
  std::int64_t new_records = 0;
  std::string last_date;  // of the newer reading's latest record
};

struct ReadingChanges {
  DumpComparison comparison;         // passport and counters; no log records
  std::vector<LogCountChange> logs;  // only the logs whose count changed
};

ReadingChanges ChangesBetween(const RegisterEntry& older, const RegisterEntry& newer);

// For each reading of `readings` (oldest first), the index of the last
// earlier one of the same recorder; none for a recorder's first reading.
std::vector<std::optional<std::size_t>> PreviousReadings(const std::vector<RegisterEntry>& readings);

}  // namespace zorvel
