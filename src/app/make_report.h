#pragma once
// Making a report: a prepared report run into its .xlsx workbook, and the dump
// it was made from added to the register in passing. The window prepares the
// report from its passport panel and runs it on a thread of its own;
// `zorvel-cli report` prepares it from the file. Both run it here.
#include <filesystem>
#include <string>

#include "app/register_in_passing.h"
#include "base/output_target.h"
#include "base/stop_token.h"
#include "report/conversion_run.h"
#include "report/report_request.h"
#include "workspace/data_locations.h"

namespace zorvel {

struct ReportOutcome {
  bool ok = false;
  // The run's final status: "Отчет создан." or what failed, naming the file.
  std::string status;
};

// `untouchable`: what the workbook may not replace (it is checked before the
// run starts and again as the workbook is written). A report that was not
// finished leaves an earlier file of that name as it was.
ReportOutcome RunPreparedReport(PreparedReport report, const std::filesystem::path& output,
                                const ProtectedFiles& untouchable, const ProgressCallback& progress,
                                const StopToken& stop, RegisterInPassing* in_passing);

// The report of the file `dump` with the passport the file list shows for it.
ReportOutcome MakeReportOfFile(const std::filesystem::path& dump, const DataLocations& locations,
                               char decimal_separator, const std::filesystem::path& output,
                               const ProtectedFiles& untouchable, const ProgressCallback& progress,
                               const StopToken& stop, RegisterInPassing* in_passing);

}  // namespace zorvel
