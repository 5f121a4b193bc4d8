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
#include "records/record_fields.h"
#include "report/oper_ranges.h"
#include "spreadsheet/workbook_sink.h"

namespace zorvel {

using RecordBytes = std::span<const std::uint8_t>;

// Signed decimal text ("-1", "255").
std::string IntegerText(int value);
// value ÷ 10^decimals (decimals 0 to 4) in the general number form with the
// given decimal separator: ScaledText(65535, 2, ',') is "655,35", the text
// FormatGeneral gives for 65535 × 0.01.
std::string ScaledText(int value, int decimals, char decimal_separator);
inline std::string ScaledText(const Scaled& value, char decimal_separator) {
  return ScaledText(value.units, value.decimals, decimal_separator);
}
// Eight integer cells from `first_column` on: bit 7 first, 1 when set, else 0.
void PutFlags(CellRow& row, std::size_t first_column, std::uint8_t bits);

// A transfer array one row and one column larger than its range, every cell
// empty, so the rows no record fills clear what the template held there. The
// extra row and column fall outside the range and are dropped by the write.
CellArray MakeTransferArray(const oper_ranges::ReportRange& range);

}  // namespace zorvel
