#pragma once
// Merging one register into another: a laptop's SQLite file into the team's
// PostgreSQL database, and back. Every dump of the source is unpacked and
// checked against its digest; one new to the target is described there from
// its bytes again (its passport, reading date, owner, counters, logs and
// damage), as a register's rows are only as true as whoever could change
// them; the places it was seen are merged into the target's; then the
// source's corrections the target has not made. A dump that does not unpack
// or match its digest is left behind and named, and the rest go on. Run
// again, it adds nothing.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "base/result.h"
#include "base/stop_token.h"
#include "register/dump_register.h"

namespace zorvel {

// Dumps per transaction of the target: a failure loses at most one batch,
// and a server holds locks briefly.
inline constexpr std::size_t kCopyBatch = 100;

struct CopySummary {
  std::size_t added = 0;  // new to the target
  std::size_t known = 0;  // there already; sightings merged
  std::size_t corrections = 0;  // made in the target for the first time
  std::size_t removed = 0;      // removed in the target by a correction: left out
  // Why each dump left behind was: damaged in the source.
  std::vector<std::string> damaged;
  bool stopped = false;
};

using CopyProgress = std::function<void(std::size_t done, std::size_t total)>;

Result<CopySummary> CopyRegister(DumpRegister& from, DumpRegister& to, const CopyProgress& progress = {},
                                 const StopToken& stop = {});

}  // namespace zorvel
