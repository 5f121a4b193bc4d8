// ВИТ-5Б: an overload log in storage order, four counted load charts and an
// operational ring whose pointer is guarded by its complement, each decoded
// into its records and written into a range of its own.
#include <string>
#include <variant>
#include <vector>

#include "dump/models/v5b.h"
#include "records/log_rows.h"
#include "records/v5b_records.h"
#include "report/oper_cells.h"
#include "report/oper_exporters.h"

namespace zorvel {
namespace {

using oper_ranges::RangeAndProgress;
using oper_ranges::ReportRange;
using v5b::kOperRing;
using v5b::kOverloadLog;

// A record's index is also its row in the array, so a log longer than its range would run past it.
static_assert(kOverloadLog.count <= oper_ranges::kV5bOverloads.range.rows);
static_assert(kOperRing.count <= oper_ranges::kV5bOper.rows);
// ExportOperRing uses the narrower range's column count as the index of the added column, which
// holds only if exactly one is added.
static_assert(oper_ranges::kV5bOperWithMoments.rows == oper_ranges::kV5bOper.rows &&
              oper_ranges::kV5bOperWithMoments.columns == oper_ranges::kV5bOper.columns + 1);
static_assert(std::size(v5b::kPairTables) == std::size(oper_ranges::kV5bPairTables));
// Compares the tables pairwise by index, so both lists must keep the same order.
static_assert([] {
  for (std::size_t i = 0; i < std::size(v5b::kPairTables); ++i) {
    if (v5b::kPairTables[i].capacity > oper_ranges::kV5bPairTables[i].range.rows) return false;
  }
  return true;
}());

Error Stopped() { return Error{std::string(kReportStoppedText)}; }

// Stops the decoding once the user asked; ВИТ-5Б shows no progress per record.
EachSlot UntilStopped(const ReportContext& ctx) {
  // Holds ctx by reference, so the callback must not outlive it; here it is used only during a
  // decode call.
  return [&ctx](int, int) { return !ctx.StopRequested(); };
}

// Decoding finishes before anything is written, so a stop leaves this range as it was. Progress
// moves only once the write has succeeded.
Result<void> ExportOverloads(ReportContext& ctx, char sep) {
  const RangeAndProgress& target = oper_ranges::kV5bOverloads;
  CellArray values = MakeTransferArray(target.range);
  if (auto switched = ctx.UseSheet(target.range.sheet); !switched) return switched;
  const auto records = v5b::DecodeOverloads(ctx.Source(), UntilStopped(ctx));
  if (!records) return Stopped();
  for (std::size_t row = 0; row < records->size(); ++row) {
    v5b::WriteRow((*records)[row], values[row], sep);
  }
  if (auto written = ctx.WriteArray(target.range.first, target.range.last, values); !written) return written;
  ctx.ShowProgress(target.progress_after);
  return Ok();
}

// The points arrive already decoded, so no stop is looked at here. A chart with fewer points than
// rows leaves the rest empty.
Result<void> ExportLoadChart(ReportContext& ctx, const std::vector<v5b::V5bChartPoint>& points,
                             const RangeAndProgress& target, char sep) {
  CellArray values = MakeTransferArray(target.range);
  if (auto switched = ctx.UseSheet(target.range.sheet); !switched) return switched;
  for (std::size_t row = 0; row < points.size(); ++row) v5b::WriteRow(points[row], values[row], sep);
  if (auto written = ctx.WriteArray(target.range.first, target.range.last, values); !written) return written;
  ctx.ShowProgress(target.progress_after);
  return Ok();
}

Result<void> ExportOperRing(ReportContext& ctx, char sep) {
  // The heading's cell name carries no sheet, so the switch must come before the template is asked
  // for its text.
  if (auto switched = ctx.UseSheet(oper_ranges::kV5bOper.sheet); !switched) return switched;
  // The match is exact: any other heading keeps the 76-column range, and no moments are computed.
  const bool dated = ctx.TemplateText(oper_ranges::kV5bOperMomentHeadingCell) == oper_ranges::kV5bOperMomentHeading;
  const ReportRange& target = dated ? oper_ranges::kV5bOperWithMoments : oper_ranges::kV5bOper;
  CellArray values = MakeTransferArray(target);
  const auto records = v5b::DecodeOperLog(ctx.Source(), UntilStopped(ctx));
  if (!records) return Stopped();
  for (std::size_t row = 0; row < records->size(); ++row) {
    v5b::WriteRow((*records)[row], values[row], static_cast<int>(row), sep);
  }
  if (dated) {
    const std::vector<std::string> moments = v5b::OperMoments(*records);
    // Column indexes start at 0, so the count 76 is the index of the 77th column, BY.
    const auto column = static_cast<std::size_t>(oper_ranges::kV5bOper.columns);
    for (std::size_t row = 0; row < moments.size(); ++row) {
      // A record without a moment keeps an empty cell instead of receiving an empty text.
      if (!moments[row].empty()) values[row][column] = moments[row];
    }
  }
  ctx.ShowProgress(100);
  return ctx.WriteArray(target.first, target.last, values);
}

}  // namespace

// The order keeps progress rising, from 75 through 80 to 95 for the charts and then 100, and ends
// on worksheet 4. The first failure ends the export, and ranges written before it are not undone
// here. Chart i goes to range i.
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
