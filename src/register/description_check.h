#pragma once
// A stored description held against its bytes: each dump this program's
// describer described is described again from the stored bytes, and its log
// summaries and counters must come out as the register keeps them. A row
// changed in the database, or a describer changed without a new version,
// shows here. Dumps an older describer described are CheckSummary's
// older_descriptions instead: what they would give cannot be derived again.
#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "base/stop_token.h"
#include "register/dump_register.h"

namespace zorvel {

struct DescriptionDifference {
  std::int64_t visit = 0;
  std::string digest;
  std::string what;  // "журналы", "счетчики", ... : what differs
};

// A dump that names no reading time of its own is passed over: its records'
// years are the describing computer's clock's. Ordered by visit.
Result<std::vector<DescriptionDifference>> DescriptionsDifferingFromTheirBytes(DumpRegister& reg,
                                                                               const StopToken& stop = {});

}  // namespace zorvel
