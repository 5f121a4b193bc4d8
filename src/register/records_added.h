#pragma once
// The records a reading's logs gained since the previous reading of its
// recorder, counted as `zorvel-cli compare` counts them: from the records of
// both dumps, not from their record counts. A full ring holds as many records
// after a month of work as before, and its count tells nothing; the records
// tell what was written since.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "base/stop_token.h"
#include "register/register_entry.h"

namespace zorvel {

class DumpRegister;

struct LogRecordsAdded {
  std::string title;
  std::int64_t records = 0;
};

// Only the logs that gained records, in the newer reading's order; `older`
// and `newer` with their bytes.
Result<std::vector<LogRecordsAdded>> RecordsAddedBetween(const RegisterEntry& older, const RegisterEntry& newer,
                                                         const StopToken& stop = {});

// For each of `readings` (oldest first, as the register lists them) whose
// `previous[i]` is set, what its logs gained since that reading; none for
// the others and for readings whose logs could not be read. The bytes are
// taken from `reg`, a few readings at a time.
Result<std::vector<std::optional<std::vector<LogRecordsAdded>>>> RecordsAddedOf(
    DumpRegister& reg, const std::vector<RegisterEntry>& readings,
    const std::vector<std::optional<std::size_t>>& previous,
    const StopToken& stop = {});

}  // namespace zorvel
