// ВИТ-3: a ring without a stored pointer, decoded into its records oldest
// first (the newest found by the records' clocks) and written onto one
// worksheet.
#include <string>
#include <vector>

#include "dump/models/v3.h"
#include "records/v3_clock.h"
#include "records/v3_records.h"
#include "report/oper_cells.h"
#include "report/oper_exporters.h"

namespace zorvel {
namespace {

using oper_ranges::kV3Oper;

static_assert(v3::kOperLog.count <= kV3Oper.rows);

void WriteRecord(v3::V3OperRecord& r, CellRow& row, char sep) {
  row[0] = std::move(r.clock.text);
  row[1] = ScaledText(r.load_percent, sep);
  row[2] = ScaledText(r.load, sep);
  row[3] = ScaledText(r.reach, sep);
  row[4] = ScaledText(r.boom_angle, sep);
  row[5] = ScaledText(r.boom_length, sep);
  row[6] = ScaledText(r.capacity, sep);
  row[7] = IntegerText(r.temperature_code);
  PutFlags(row, 8, r.flags_17);
  PutFlags(row, 16, r.flags_18);
  PutFlags(row, 24, r.flags_20);
  row[32] = IntegerText(r.mode);
  row[33] = IntegerText(r.sensor_state);
  row[34] = IntegerText(r.configuration >> 4) + IntegerText(r.configuration & 0x0F);
}

}  // namespace

Result<void> ExportOperV3(ReportContext& ctx) {
  return ExportOperV3(ctx, V3ClockReference(ctx.ReadingTime(), ctx.RequestTime()));
}

Result<void> ExportOperV3(ReportContext& ctx, const LocalDateTime& now) {
  CellArray values = MakeTransferArray(kV3Oper);
  if (auto switched = ctx.UseSheet(kV3Oper.sheet); !switched) return switched;
  std::optional<std::vector<v3::V3OperRecord>> records =
      v3::DecodeOperLog(ctx.Source(), now, [&ctx](int, int) { return !ctx.StopRequested(); });
  if (!records) return Error{std::string(kReportStoppedText)};
  const char sep = ctx.DecimalSeparator();
  for (std::size_t row = 0; row < records->size(); ++row) WriteRecord((*records)[row], values[row], sep);

  ctx.ShowProgress(100);
  return ctx.WriteArray(kV3Oper.first, kV3Oper.last, values);
}

}  // namespace zorvel
