#pragma once
// What the operational exporters share once the records are decoded
// (records/): the transfer array of a range.
#include "report/oper_ranges.h"
#include "spreadsheet/workbook_sink.h"

namespace zorvel {

// A transfer array one row and one column larger than its range, every cell
// empty, so the rows no record fills clear what the template held there. The
// extra row and column fall outside the range and are dropped by the write.
CellArray MakeTransferArray(const oper_ranges::ReportRange& range);

}  // namespace zorvel
