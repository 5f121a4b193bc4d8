#pragma once
// Chooses the handler of a layout line by its type keyword (column 3, exact,
// case-sensitive) and runs it. Unknown keywords are passed over.
#include "base/result.h"
#include "report/report_context.h"

namespace zorvel {

// Handles line ctx.LineIndex(). A line needs at least four columns.
Result<void> HandleFieldLine(ReportContext& ctx);

}  // namespace zorvel
