#pragma once
// The fixed log exporters of three recorder models, run by the conversion for a
// layout line of type "OperV5C", "OperV5B" or "OperV3". They read no layout
// column, leave the line index alone and end on the last worksheet they wrote.
// Each returns an error when a worksheet switch or range write fails, or
// kReportStoppedText when the user stopped the report.
#include <string_view>

#include "base/local_time.h"
#include "base/result.h"
#include "report/report_context.h"

namespace zorvel {

inline constexpr std::string_view kReportStoppedText = "Отчет прерван.";

// Overload ring, КДС ring and operational log onto worksheets 2, 3 and 4, with
// a status text and progress per log.
Result<void> ExportOperV5C(ReportContext& ctx);

// Overload log onto worksheet 2, four pair tables onto worksheet 3, the
// operational ring onto worksheet 4; progress in fixed steps between ranges.
Result<void> ExportOperV5B(ReportContext& ctx);

// The operational ring onto worksheet 2, oldest record first. The records'
// clocks have no year; it is completed against the dump's reading time, or the
// request's time when the dump holds none (V3ClockReference), taken once so
// that every record is judged against the same instant.
Result<void> ExportOperV3(ReportContext& ctx);
Result<void> ExportOperV3(ReportContext& ctx, const LocalDateTime& now);

}  // namespace zorvel
