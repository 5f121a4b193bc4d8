#pragma once
// Comparing two readings of one recorder: the logs of both read, and what
// changed from the earlier to the later. The window's comparison and
// `zorvel-cli compare` both run it.
#include <filesystem>
#include <optional>
#include <string>

#include "base/stop_token.h"
#include "logs/dump_compare.h"
#include "logs/dump_logs.h"

namespace zorvel {

struct ReadingsToCompare {
  // Empty: the previous reading of the same recorder in the folder of `later`.
  std::filesystem::path earlier;
  std::filesystem::path later;
  // Swap the two when `earlier` was read after `later`, by their passports'
  // reading dates; the other way round the past would be listed as new.
  bool put_in_reading_order = false;
};

struct ComparedReadings {
  DumpLogs earlier;
  DumpLogs later;
  bool swapped = false;
  DumpComparison comparison;
};

struct CompareFailure {
  std::filesystem::path dump;  // the one that failed; empty when none was found
  std::string message;
};

// Either the comparison or why it could not be made.
struct CompareOutcome {
  std::optional<ComparedReadings> compared;
  CompareFailure failure;
};

CompareOutcome CompareReadings(const ReadingsToCompare& readings, char decimal_separator,
                               const StopToken& stop = {});

}  // namespace zorvel
