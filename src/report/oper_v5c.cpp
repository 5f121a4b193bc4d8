// ВИТ-5С: two rings whose pointers are stored in triplicate, and a plain
// operational log in storage order, each decoded into its records and
// written onto a worksheet of its own.
#include <string>
#include <vector>

#include "dump/models/v5c.h"
#include "records/v5c_records.h"
#include "records/log_rows.h"
#include "report/oper_cells.h"
#include "report/oper_exporters.h"

namespace zorvel {
namespace {

using oper_ranges::ReportRange;
using v5c::kKdsRing;
using v5c::kOperLog;
using v5c::kOverloadRing;

// Every record of a log must find a row of its range.
static_assert(kOverloadRing.count <= oper_ranges::kV5cOverloads.rows);
static_assert(kKdsRing.count <= oper_ranges::kV5cKds.rows);
static_assert(kOperLog.count <= oper_ranges::kV5cOper.rows);

// The first three texts name the log being read. The last replaces each of them in turn while that
// log's range is written.
constexpr std::string_view kStatusOverloads = "Загрузка перегрузок...";
constexpr std::string_view kStatusKds = "Загрузка КДС...";
constexpr std::string_view kStatusOper = "Загрузка оперативной информации...";
constexpr std::string_view kStatusWriting = "Запись отчета...";

// One log: its records read with the status shown and progress per slot;
// they fill the rows from the top; then one range write.
template <class Decode, class Write>
Result<void> ExportLog(ReportContext& ctx, const ReportRange& range, std::string_view status, Decode decode,
                       Write write) {
  CellArray values = MakeTransferArray(range);
  if (auto switched = ctx.UseSheet(range.sheet); !switched) return switched;
  ctx.SetStatus(status);
  ctx.ShowProgress(0);
  const auto records = decode(ctx.Source(), [&ctx](int step, int slots) {
    if (ctx.StopRequested()) return false;
    ctx.ShowProgress(step * 100 / slots);
    return true;
  });
  if (!records) return Error{std::string(kReportStoppedText)};
  for (std::size_t row = 0; row < records->size(); ++row) write((*records)[row], values[row]);

  ctx.SetStatus(kStatusWriting);
  ctx.ShowProgress(0);
  return ctx.WriteArray(range.first, range.last, values);
}

}  // namespace

Result<void> ExportOperV5C(ReportContext& ctx) {
  const char sep = ctx.DecimalSeparator();
  const v5c::OperVariant variant = v5c::OperVariantOf(ctx.RecorderVersion());

  if (auto done = ExportLog(
          ctx, oper_ranges::kV5cOverloads, kStatusOverloads,
          [](auto dump, const EachSlot& each) { return v5c::DecodeOverloads(dump, each); },
          [sep](const v5c::V5cOverload& r, CellRow& row) { v5c::WriteRow(r, row, sep); });
      !done) {
    return done;
  }
  if (auto done = ExportLog(
          ctx, oper_ranges::kV5cKds, kStatusKds,
          [](auto dump, const EachSlot& each) { return v5c::DecodeKdsLog(dump, each); },
          [sep](const v5c::V5cKdsSwitch& r, CellRow& row) { v5c::WriteRow(r, row, sep); });
      !done) {
    return done;
  }
  return ExportLog(
      ctx, oper_ranges::kV5cOper, kStatusOper,
      [variant](auto dump, const EachSlot& each) { return v5c::DecodeOperLog(dump, variant, each); },
      [sep](const v5c::V5cOperRecord& r, CellRow& row) { v5c::WriteRow(r, row, sep); });
}

}  // namespace zorvel
