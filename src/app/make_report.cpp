/*
 * Turns a dump into an .xlsx report. MakeReportOfFile builds a request from the file, prepares it
 * and passes it to RunPreparedReport, which also takes reports prepared elsewhere. There the
 * conversion writes through a workbook sink, and on success the source dump is handed on for the
 * register.
 */
#include "app/make_report.h"

#include "base/trace_log.h"
#include "base/utf8_path.h"
#include "spreadsheet/xlsx_workbook_sink.h"

namespace zorvel {

ReportOutcome RunPreparedReport(PreparedReport report, const std::filesystem::path& output,
                                const ProtectedFiles& untouchable, const ProgressCallback& progress,
                                const StopToken& stop, RegisterInPassing* in_passing) {
  // Refused before the sink exists, so nothing of the run has begun.
  if (Result<void> allowed = untouchable.Check(output); !allowed) {
    TraceError("report", allowed.error().message);
    return {false, allowed.error().message + ". Отчет не создан."};
  }
  // Copied out now, because `report` is moved into the run below and the trace and the register
  // still need the path.
  const std::filesystem::path source = report.source_path;
  XlsxWorkbookSink sink(output);
  sink.Protect(untouchable);
  ConversionRun run(std::move(report), sink, progress, stop);
  const bool ok = run.Run().ok();
  if (ok) {
    Trace("report", "отчет " + PathToUtf8(output) + " из " + PathToUtf8(source));
    // Only the dump of a finished report is handed on, and a caller that wants none added passes
    // null.
    if (in_passing) in_passing->Add({source});
  } else {
    TraceError("report",
               "отчет " + PathToUtf8(output) + " из " + PathToUtf8(source) + " не создан: " + run.StatusText());
  }
  return {ok, run.StatusText()};
}

ReportOutcome MakeReportOfFile(const std::filesystem::path& dump, const DataLocations& locations,
                               char decimal_separator, const std::filesystem::path& output,
                               const ProtectedFiles& untouchable, const ProgressCallback& progress,
                               const StopToken& stop, RegisterInPassing* in_passing) {
  // RunPreparedReport makes the same check; made here as well, it spares reading and preparing a
  // dump whose report could not be written.
  if (Result<void> allowed = untouchable.Check(output); !allowed) {
    return {false, allowed.error().message + ". Отчет не создан."};
  }
  // Passport and memory from one reading of the file.
  Result<ReportRequest> request = RequestForFile(dump, locations, decimal_separator);
  if (!request) {
    TraceError("report", request.error().message);
    return {false, request.error().message};
  }
  Result<PreparedReport> prepared = PrepareReport(*request);
  if (!prepared) {
    TraceError("report", PathToUtf8(dump) + ": " + prepared.error().message);
    return {false, prepared.error().message};
  }
  // The prepared report is moved on, so it must not be used after this call.
  return RunPreparedReport(std::move(*prepared), output, untouchable, progress, stop, in_passing);
}

}  // namespace zorvel
