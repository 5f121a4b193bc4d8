// ВИТ-5С: two rings whose pointers are stored in triplicate, and a plain
// operational log in storage order.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dump/bytes.h"
#include "dump/models/v5c.h"
#include "report/bcd_text.h"
#include "report/oper_cells.h"
#include "report/oper_exporters.h"
#include "dump/ring_pointer.h"

namespace zorvel {
namespace {

using oper_ranges::ReportRange;
using v5c::kKdsPointerCopies;
using v5c::kKdsRing;
using v5c::kOperLog;
using v5c::kOverloadPointerCopies;
using v5c::kOverloadRing;

// Every record of a log must find a row of its range.
static_assert(kOverloadRing.count <= oper_ranges::kV5cOverloads.rows);
static_assert(kKdsRing.count <= oper_ranges::kV5cKds.rows);
static_assert(kOperLog.count <= oper_ranges::kV5cOper.rows);

constexpr std::string_view kStatusOverloads = "Загрузка перегрузок...";
constexpr std::string_view kStatusKds = "Загрузка КДС...";
constexpr std::string_view kStatusOper = "Загрузка оперативной информации...";
constexpr std::string_view kStatusWriting = "Запись отчета...";

int StartSlot(const ReportContext& ctx, std::int64_t copies_offset, const RecordRegion& ring) {
  std::uint8_t raw[6] = {};
  ctx.ReadAt(copies_offset, raw);
  std::optional<std::uint16_t> chosen = ChoosePointerCopy(U16At(raw, 0), U16At(raw, 2), U16At(raw, 4));
  std::optional<std::int64_t> pointer;
  if (chosen) pointer = *chosen;
  // A stored pointer counts from the start of the second memory area.
  const auto ring_start = ring.offset - static_cast<std::int64_t>(v5c::kSecondArea);
  return RingStartSlot(pointer, ring_start, ring.record_size, ring.count);
}

void DecodeOverload(RecordBytes r, CellRow& row, char sep) {
  row[0] = BcdDateText(r.subspan<5, 3>());
  row[1] = ScaledText(U16At(r, 0), 2, sep);
  row[2] = ScaledText(S16At(r, 2), 2, sep);
  row[3] = IntegerText(r[4]);
  row[4] = IntegerText(r[8]);
}

void DecodeKds(RecordBytes r, CellRow& row) {
  row[0] = BcdDateTimeText(r.subspan<3, 6>());
  row[1] = IntegerText(r[2]);
  row[2] = IntegerText(S16At(r, 0));
}

void DecodeOper(RecordBytes r, CellRow& row, char sep, bool version_33) {
  row[0] = BcdDateTimeText(r.subspan<0, 6>());
  row[1] = ScaledText(S16At(r, 6), 2, sep);
  row[2] = ScaledText(S16At(r, 8), 2, sep);
  row[3] = ScaledText(U16At(r, 10), 2, sep);
  // Firmware "33" stores this field in whole units.
  row[4] = version_33 ? IntegerText(S16At(r, 12)) : ScaledText(S16At(r, 12), 1, sep);
  row[5] = ScaledText(S16At(r, 14), 2, sep);
  row[6] = IntegerText(r[24]);
  row[7] = ScaledText(S16At(r, 16), 1, sep);
  row[8] = IntegerText(r[21]);
  row[9] = ScaledText(S16At(r, 18), 1, sep);
  PutFlags(row, 10, r[25]);
  PutFlags(row, 18, r[20]);
  PutFlags(row, 26, r[26]);
  PutFlags(row, 34, r[28]);
  PutFlags(row, 42, r[27]);
  PutFlags(row, 50, r[29]);
  row[58] = IntegerText(r[22]);
  row[59] = IntegerText(r[23]);
  row[60] = IntegerText(r[30]);
}

// One log: read its slots from `start` on, wrapping once, showing progress per
// slot; valid records fill the rows from the top; then one range write.
template <class Decode>
Result<void> ExportLog(ReportContext& ctx, const RecordRegion& region, int start, const ReportRange& range,
                       std::string_view status, Decode decode) {
  CellArray values = MakeTransferArray(range);
  if (auto switched = ctx.UseSheet(range.sheet); !switched) return switched;
  ctx.SetStatus(status);
  ctx.ShowProgress(0);

  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(region.Bytes()));
  ctx.ReadAt(region.offset, bytes);
  const RecordBytes all(bytes);
  const auto size = static_cast<std::size_t>(region.record_size);
  std::size_t row = 0;
  for (int step = 0; step < region.count; ++step) {
    if (ctx.StopRequested()) return Error{std::string(kReportStoppedText)};
    ctx.ShowProgress(step * 100 / region.count);
    const auto slot = static_cast<std::size_t>(RingSlotAt(start, step, region.count));
    RecordBytes record = all.subspan(slot * size, size);
    if (!RecordSumIsValid(record)) continue;
    decode(record, values[row++]);
  }

  ctx.SetStatus(kStatusWriting);
  ctx.ShowProgress(0);
  return ctx.WriteArray(range.first, range.last, values);
}

}  // namespace

Result<void> ExportOperV5C(ReportContext& ctx) {
  const int overload_start = StartSlot(ctx, kOverloadPointerCopies, kOverloadRing);
  const int kds_start = StartSlot(ctx, kKdsPointerCopies, kKdsRing);
  const char sep = ctx.DecimalSeparator();
  const bool version_33 = ctx.RecorderVersion() == "33";

  if (auto done = ExportLog(ctx, kOverloadRing, overload_start, oper_ranges::kV5cOverloads, kStatusOverloads,
                            [sep](RecordBytes r, CellRow& row) { DecodeOverload(r, row, sep); });
      !done) {
    return done;
  }
  if (auto done = ExportLog(ctx, kKdsRing, kds_start, oper_ranges::kV5cKds, kStatusKds,
                            [](RecordBytes r, CellRow& row) { DecodeKds(r, row); });
      !done) {
    return done;
  }
  return ExportLog(ctx, kOperLog, 0, oper_ranges::kV5cOper, kStatusOper,
                   [sep, version_33](RecordBytes r, CellRow& row) { DecodeOper(r, row, sep, version_33); });
}

}  // namespace zorvel
