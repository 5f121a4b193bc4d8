// ВИТ-3: a ring without a stored pointer, decoded into its records oldest
// first (the newest found by the records' clocks) and written onto one
// worksheet.
#include <string>
#include <vector>

#include "dump/models/v3.h"
#include "records/v3_clock.h"
#include "records/log_rows.h"
#include "records/v3_records.h"
#include "report/oper_cells.h"
#include "report/oper_exporters.h"

namespace zorvel {
namespace {

using oper_ranges::kV3Oper;

static_assert(v3::kOperLog.count <= kV3Oper.rows);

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
  for (std::size_t row = 0; row < records->size(); ++row) v3::WriteRow((*records)[row], values[row], sep);

  ctx.ShowProgress(100);
  return ctx.WriteArray(kV3Oper.first, kV3Oper.last, values);
}

}  // namespace zorvel
