#include "app/compare_readings.h"

#include <utility>

#include "base/local_time.h"
#include "logs/previous_dump.h"

namespace zorvel {

CompareOutcome CompareReadings(const ReadingsToCompare& readings, char decimal_separator, const StopToken& stop) {
  CompareOutcome outcome;
  std::filesystem::path earlier = readings.earlier;
  if (earlier.empty()) {
    // A bare file name is one in the current folder.
    const std::filesystem::path folder =
        readings.later.has_parent_path() ? readings.later.parent_path() : std::filesystem::path(".");
    std::optional<std::filesystem::path> previous = FindPreviousDump(readings.later, folder, Now(), stop);
    if (!previous) {
      outcome.failure.message = "В папке нет более раннего файла этого регистратора. Выберите файл для сравнения.";
      return outcome;
    }
    earlier = *previous;
  }
  Result<DumpLogs> earlier_logs = ReadDumpLogsOfFile(earlier, decimal_separator, {}, stop);
  if (!earlier_logs) {
    outcome.failure = {earlier, earlier_logs.error().message};
    return outcome;
  }
  Result<DumpLogs> later_logs = ReadDumpLogsOfFile(readings.later, decimal_separator, {}, stop);
  if (!later_logs) {
    outcome.failure = {readings.later, later_logs.error().message};
    return outcome;
  }
  ComparedReadings compared;
  compared.earlier = std::move(*earlier_logs);
  compared.later = std::move(*later_logs);
  if (readings.put_in_reading_order && ReadLater(compared.earlier.passport, compared.later.passport)) {
    std::swap(compared.earlier, compared.later);
    compared.swapped = true;
  }
  compared.comparison = CompareDumps(compared.earlier, compared.later);
  outcome.compared = std::move(compared);
  return outcome;
}

}  // namespace zorvel
