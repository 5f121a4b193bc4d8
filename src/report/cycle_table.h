#pragma once
// "AddrCycle": a ring table of the dump, described by the layout line and the
// field lines that follow it, written as one array into one range.
#include <cstdint>

#include "base/result.h"
#include "dump/models/model_map.h"
#include "report/report_context.h"

namespace zorvel {

// A table beyond what the layout format allows (kMaxCycleRecordSize,
// kMaxCycleChecksumLast of the model maps) is refused rather than read.
// (slots + 1) × (fields + 1): keeps a wrong slot count from exhausting memory;
// far above any recorder table.
inline constexpr std::int64_t kMaxCycleTableCells = std::int64_t{1} << 21;

// The header is line ctx.LineIndex(); leaves the line index after the last
// field line. Nothing is written when the header or a field line is wrong; the
// error then leaves the line index at the line that is wrong.
Result<void> ExportCycleTable(ReportContext& ctx);

}  // namespace zorvel
