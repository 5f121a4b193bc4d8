#include "gui/report_worker.h"

#include "report/conversion_run.h"
#include "spreadsheet/xlsx_workbook_sink.h"

namespace zorvel {

ReportWorker::ReportWorker(PreparedReport report, std::filesystem::path output, QObject* parent)
    : QObject(parent), report_(std::move(report)), output_(std::move(output)) {}

ReportWorker::~ReportWorker() { Wait(); }

void ReportWorker::Start() {
  thread_ = std::thread([this] { Run(); });
}

void ReportWorker::Wait() {
  if (thread_.joinable()) thread_.join();
}

bool ReportWorker::Running() const {
  std::lock_guard lock(mutex_);
  return thread_.joinable() && !finished_;
}

ReportProgress ReportWorker::TakeProgress() {
  std::lock_guard lock(mutex_);
  progress_pending_ = false;
  return latest_;
}

void ReportWorker::Run() {
  XlsxWorkbookSink sink(output_);
  auto on_progress = [this](std::string_view status, int progress) {
    bool notify = false;
    {
      std::lock_guard lock(mutex_);
      latest_ = {QString::fromUtf8(status.data(), static_cast<qsizetype>(status.size())), progress};
      notify = !progress_pending_;
      progress_pending_ = true;
    }
    if (notify) emit ProgressChanged();
  };
  TVITToExcel run(report_, sink, on_progress);
  Result<void> outcome = run.Execute();
  {
    std::lock_guard lock(mutex_);
    outcome_ = std::move(outcome);
    finished_ = true;
  }
  emit Ended();
}

}  // namespace zorvel
