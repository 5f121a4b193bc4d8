// ВИТ-5Б: an overload log in storage order, four counted load charts and an
// operational ring whose pointer is guarded by its complement, each decoded
// into its records and written into a range of its own.
#include <string>
#include <variant>
#include <vector>

#include "dump/models/v5b.h"
#include "records/v5b_records.h"
#include "report/bcd_text.h"
#include "report/oper_cells.h"
#include "report/oper_exporters.h"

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

// Stops the decoding once the user asked; ВИТ-5Б shows no progress per record.
EachSlot UntilStopped(const ReportContext& ctx) {
  return [&ctx](int, int) { return !ctx.StopRequested(); };
}

void WriteOper(const v5b::V5bOperRecord& r, CellRow& row, int row_number, char sep) {
  row[0] = std::int32_t{row_number};
  row[1] = std::holds_alternative<BcdDate>(r.stamp) ? BcdDateText(std::get<BcdDate>(r.stamp))
                                                     : BcdTimeText(std::get<BcdTime>(r.stamp));
  row[2] = ScaledText(r.load, sep);
  row[3] = ScaledText(r.capacity, sep);
  row[4] = ScaledText(r.reach, sep);
  row[5] = ScaledText(r.wind, sep);
  row[6] = ScaledText(r.load_percent, sep);
  row[7] = IntegerText(r.mode);
  row[8] = ScaledText(r.boom_angle, sep);
  row[9] = ScaledText(r.boom_length, sep);
  PutFlags(row, 10, r.flags_17);
  PutFlags(row, 18, r.flags_16);
  PutFlags(row, 26, r.flags_19);
  PutFlags(row, 34, r.flags_18);
  PutFlags(row, 42, r.flags_21);
  PutFlags(row, 50, r.flags_20);
  PutFlags(row, 58, r.flags_23);
  PutFlags(row, 66, r.flags_22);
  row[74] = IntegerText(r.operation_code);
  row[75] = IntegerText(r.outriggers);
}

Result<void> ExportOverloads(ReportContext& ctx, char sep) {
  const RangeAndProgress& target = oper_ranges::kV5bOverloads;
  CellArray values = MakeTransferArray(target.range);
  if (auto switched = ctx.UseSheet(target.range.sheet); !switched) return switched;
  const auto records = v5b::DecodeOverloads(ctx.Source(), UntilStopped(ctx));
  if (!records) return Stopped();
  for (std::size_t row = 0; row < records->size(); ++row) {
    const v5b::V5bOverload& r = (*records)[row];
    values[row][0] = BcdDateText(r.date);
    values[row][1] = ScaledText(r.load, sep);
    values[row][2] = ScaledText(r.reach, sep);
    values[row][3] = IntegerText(r.load_percent);
  }
  if (auto written = ctx.WriteArray(target.range.first, target.range.last, values); !written) return written;
  ctx.ShowProgress(target.progress_after);
  return Ok();
}

Result<void> ExportLoadChart(ReportContext& ctx, const std::vector<v5b::V5bChartPoint>& points,
                             const RangeAndProgress& target, char sep) {
  CellArray values = MakeTransferArray(target.range);
  if (auto switched = ctx.UseSheet(target.range.sheet); !switched) return switched;
  for (std::size_t row = 0; row < points.size(); ++row) {
    values[row][0] = ScaledText(points[row].reach, sep);
    values[row][1] = ScaledText(points[row].load, sep);
  }
  if (auto written = ctx.WriteArray(target.range.first, target.range.last, values); !written) return written;
  ctx.ShowProgress(target.progress_after);
  return Ok();
}

Result<void> ExportOperRing(ReportContext& ctx, char sep) {
  const ReportRange& target = oper_ranges::kV5bOper;
  CellArray values = MakeTransferArray(target);
  if (auto switched = ctx.UseSheet(target.sheet); !switched) return switched;
  const auto records = v5b::DecodeOperLog(ctx.Source(), UntilStopped(ctx));
  if (!records) return Stopped();
  for (std::size_t row = 0; row < records->size(); ++row) {
    WriteOper((*records)[row], values[row], static_cast<int>(row), sep);
  }
  ctx.ShowProgress(100);
  return ctx.WriteArray(target.first, target.last, values);
}

}  // namespace

Result<void> ExportOperV5B(ReportContext& ctx) {
  const char sep = ctx.DecimalSeparator();
  if (auto done = ExportOverloads(ctx, sep); !done) return done;
  const v5b::LoadCharts charts = v5b::DecodeLoadCharts(ctx.Source());
  for (std::size_t i = 0; i < charts.size(); ++i) {
    if (auto done = ExportLoadChart(ctx, charts[i], oper_ranges::kV5bPairTables[i], sep); !done) return done;
  }
  return ExportOperRing(ctx, sep);
}

}  // namespace zorvel
