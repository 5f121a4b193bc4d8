#pragma once
// Building blocks shared by the operational exporters: little-endian fields of
// a record, the cell renderings they use and the transfer array of a range.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "report/oper_ranges.h"
#include "spreadsheet/workbook_sink.h"

namespace zorvel {

using RecordBytes = std::span<const std::uint8_t>;

inline std::uint16_t U16At(RecordBytes r, std::size_t offset) {
  return static_cast<std::uint16_t>(r[offset] | (r[offset + 1] << 8));
}
inline std::int16_t S16At(RecordBytes r, std::size_t offset) { return static_cast<std::int16_t>(U16At(r, offset)); }
inline std::int32_t S32At(RecordBytes r, std::size_t offset) {
  return static_cast<std::int32_t>(std::uint32_t{r[offset]} | std::uint32_t{r[offset + 1]} << 8 |
                                   std::uint32_t{r[offset + 2]} << 16 | std::uint32_t{r[offset + 3]} << 24);
}
inline std::uint32_t U32At(RecordBytes r, std::size_t offset) { return static_cast<std::uint32_t>(S32At(r, offset)); }

// Signed decimal text ("-1", "255").
std::string IntegerText(int value);
// value × factor as a double, in the general number form with the given
// decimal separator ("655,35").
std::string ScaledText(int value, double factor, char decimal_separator);
// Eight integer cells from `first_column` on: bit 7 first, 1 when set, else 0.
void PutFlags(CellRow& row, std::size_t first_column, std::uint8_t bits);

// A transfer array one row and one column larger than its range, every cell
// empty, so the rows no record fills clear what the template held there. The
// extra row and column fall outside the range and are dropped by the write.
CellArray MakeTransferArray(const oper_ranges::ReportRange& range);

}  // namespace zorvel
