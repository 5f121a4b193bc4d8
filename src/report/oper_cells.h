#pragma once
// Building blocks shared by the operational exporters: the cell renderings
// they use and the transfer array of a range. Record fields are read with the
// little-endian readers of dump/bytes.h.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "dump/bytes.h"
#include "records/number_format.h"
#include "records/record_fields.h"
#include "report/oper_ranges.h"
#include "spreadsheet/workbook_sink.h"

namespace zorvel {

using RecordBytes = std::span<const std::uint8_t>;

// A transfer array one row and one column larger than its range, every cell
// empty, so the rows no record fills clear what the template held there. The
// extra row and column fall outside the range and are dropped by the write.
CellArray MakeTransferArray(const oper_ranges::ReportRange& range);

}  // namespace zorvel
