// ВИТ-5Б: an overload log in storage order, four counted pair tables and an
// operational ring whose pointer is guarded by its complement.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dump/bytes.h"
#include "dump/models/v5b.h"
#include "report/bcd_text.h"
#include "report/oper_cells.h"
#include "report/oper_exporters.h"
#include "dump/ring_pointer.h"

namespace zorvel {
namespace {

using oper_ranges::RangeAndProgress;
using oper_ranges::ReportRange;
using v5b::kOperRing;
using v5b::kOverloadLog;

static_assert(kOverloadLog.count <= oper_ranges::kV5bOverloads.range.rows);
static_assert(kOperRing.count <= oper_ranges::kV5bOper.rows);
static_assert(std::size(v5b::kPairTables) == std::size(oper_ranges::kV5bPairTables));
static_assert([] {
  for (std::size_t i = 0; i < std::size(v5b::kPairTables); ++i) {
    if (v5b::kPairTables[i].capacity > oper_ranges::kV5bPairTables[i].range.rows) return false;
  }
  return true;
}());

Error Stopped() { return Error{std::string(kReportStoppedText)}; }

std::vector<std::uint8_t> ReadRegion(const ReportContext& ctx, const RecordRegion& region) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(region.Bytes()));
  ctx.ReadAt(region.offset, bytes);
  return bytes;
}

RecordBytes RecordAt(const std::vector<std::uint8_t>& bytes, const RecordRegion& region, int index) {
  const auto size = static_cast<std::size_t>(region.record_size);
  return RecordBytes(bytes).subspan(static_cast<std::size_t>(index) * size, size);
}

void DecodeOverload(RecordBytes r, CellRow& row, char sep) {
  row[0] = BcdDateText(r.subspan<5, 3>());
  row[1] = ScaledText(S16At(r, 0), 2, sep);
  row[2] = ScaledText(S16At(r, 2), 2, sep);
  row[3] = IntegerText(r[4]);
}

void DecodeOper(RecordBytes r, CellRow& row, int row_number, char sep) {
  row[0] = std::int32_t{row_number};
  const bool date_record = r[31] == v5b::kDayChangeRecord || r[31] == v5b::kPowerOnRecord;
  row[1] = date_record ? BcdDateText(r.subspan<25, 3>()) : BcdTimeText(r.subspan<25, 3>());
  row[2] = ScaledText(S16At(r, 2), 2, sep);
  row[3] = ScaledText(S16At(r, 4), 2, sep);
  row[4] = ScaledText(S16At(r, 10), 2, sep);
  row[5] = ScaledText(S16At(r, 12), 1, sep);
  row[6] = ScaledText(S16At(r, 14), 2, sep);
  row[7] = IntegerText(r[24]);
  row[8] = ScaledText(S16At(r, 6), 1, sep);
  row[9] = ScaledText(S16At(r, 0), 1, sep);
  PutFlags(row, 10, r[17]);
  PutFlags(row, 18, r[16]);
  PutFlags(row, 26, r[19]);
  PutFlags(row, 34, r[18]);
  PutFlags(row, 42, r[21]);
  PutFlags(row, 50, r[20]);
  PutFlags(row, 58, r[23]);
  PutFlags(row, 66, r[22]);
  row[74] = IntegerText(r[29]);
  row[75] = IntegerText(r[28]);
}

Result<void> ExportOverloads(ReportContext& ctx, char sep) {
  const RangeAndProgress& target = oper_ranges::kV5bOverloads;
  CellArray values = MakeTransferArray(target.range);
  if (auto switched = ctx.UseSheet(target.range.sheet); !switched) return switched;
  const std::vector<std::uint8_t> bytes = ReadRegion(ctx, kOverloadLog);
  std::size_t row = 0;
  for (int n = 0; n < kOverloadLog.count; ++n) {
    if (ctx.StopRequested()) return Stopped();
    RecordBytes record = RecordAt(bytes, kOverloadLog, n);
    // The last byte lies outside the checksum.
    if (!RecordSumIsValid(record.first(v5b::kOverloadSummedBytes))) continue;
    DecodeOverload(record, values[row++], sep);
  }
  if (auto written = ctx.WriteArray(target.range.first, target.range.last, values); !written) return written;
  ctx.ShowProgress(target.progress_after);
  return Ok();
}

Result<void> ExportPairTable(ReportContext& ctx, const v5b::PairTable& table, const RangeAndProgress& target,
                             char sep) {
  using v5b::PairTable;
  CellArray values = MakeTransferArray(target.range);
  if (auto switched = ctx.UseSheet(target.range.sheet); !switched) return switched;
  std::vector<std::uint8_t> bytes(2 + static_cast<std::size_t>(table.capacity) * PairTable::kEntrySize);
  ctx.ReadAt(table.count_offset, bytes);
  int count = U16At(bytes, 0);
  // A count the table cannot hold is not trusted at all: no entry is shown.
  if (count > table.capacity) count = 0;
  const RecordBytes entries = RecordBytes(bytes).subspan(2);
  for (int e = 0; e < count; ++e) {
    RecordBytes entry = entries.subspan(static_cast<std::size_t>(e) * PairTable::kEntrySize, PairTable::kEntrySize);
    CellRow& row = values[static_cast<std::size_t>(e)];
    row[0] = ScaledText(S16At(entry, 0), 2, sep);
    row[1] = ScaledText(S16At(entry, 2), 2, sep);
  }
  if (auto written = ctx.WriteArray(target.range.first, target.range.last, values); !written) return written;
  ctx.ShowProgress(target.progress_after);
  return Ok();
}

Result<void> ExportOperRing(ReportContext& ctx, char sep) {
  const ReportRange& target = oper_ranges::kV5bOper;
  CellArray values = MakeTransferArray(target);
  if (auto switched = ctx.UseSheet(target.sheet); !switched) return switched;

  std::uint8_t pair[8] = {};
  ctx.ReadAt(v5b::kOperPointerPair, pair);
  std::optional<std::int64_t> pointer;
  if (PointerPairIsValid(S32At(pair, 0), U32At(pair, 4))) pointer = S32At(pair, 0);
  const int start = RingStartSlot(pointer, kOperRing.offset, kOperRing.record_size, kOperRing.count);

  const std::vector<std::uint8_t> bytes = ReadRegion(ctx, kOperRing);
  int row = 0;
  for (int step = 0; step < kOperRing.count; ++step) {
    if (ctx.StopRequested()) return Stopped();
    RecordBytes record = RecordAt(bytes, kOperRing, RingSlotAt(start, step, kOperRing.count));
    // The record kind byte lies outside the checksum.
    if (!RecordSumIsValid(record.first(v5b::kOperSummedBytes))) continue;
    DecodeOper(record, values[static_cast<std::size_t>(row)], row, sep);
    ++row;
  }

  ctx.ShowProgress(100);
  return ctx.WriteArray(target.first, target.last, values);
}

}  // namespace

Result<void> ExportOperV5B(ReportContext& ctx) {
  const char sep = ctx.DecimalSeparator();
  if (auto done = ExportOverloads(ctx, sep); !done) return done;
  for (std::size_t i = 0; i < std::size(v5b::kPairTables); ++i) {
    if (auto done = ExportPairTable(ctx, v5b::kPairTables[i], oper_ranges::kV5bPairTables[i], sep); !done) {
      return done;
    }
  }
  return ExportOperRing(ctx, sep);
}

}  // namespace zorvel
