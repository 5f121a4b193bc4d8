/*
 * Takes a prepared report to a thread of its own: start() launches run(), which fills the workbook
 * sink, posts progress as it goes, stores the outcome and then emits ended().
 */
#include "gui/report_worker.h"

#include "report/conversion_run.h"
#include "spreadsheet/xlsx_workbook_sink.h"

namespace zorvel {

ReportWorker::ReportWorker(PreparedReport report, std::filesystem::path output, ProtectedFiles untouchable,
                           QObject* parent)
    : QObject(parent), report_(std::move(report)), output_(std::move(output)), untouchable_(std::move(untouchable)) {}

ReportWorker::~ReportWorker() { wait(); }

void ReportWorker::start() {
  // Assigning over a joinable std::thread ends the program, so starting again needs a wait()
  // first.
  thread_ = std::thread([this] { run(); });
}

void ReportWorker::wait() {
  if (thread_.joinable()) thread_.join();
}

bool ReportWorker::running() const {
  std::lock_guard lock(mutex_);
  return thread_.joinable() && !finished_;
}

ReportProgress ReportWorker::takeProgress() { return progress_.Take(); }

void ReportWorker::run() {
  XlsxWorkbookSink sink(output_);
  sink.Protect(untouchable_);
  auto on_progress = [this](std::string_view status, int progress) {
    if (progress_.Post({QString::fromUtf8(status.data(), static_cast<qsizetype>(status.size())), progress})) {
      emit progressChanged();
    }
  };
  ConversionRun run(report_, sink, on_progress);
  Result<void> outcome = run.Run();
  {
    // The result is in place before ended() goes out. The emit stays outside the lock, as a
    // directly connected slot calling running() would lock the mutex twice.
    std::lock_guard lock(mutex_);
    outcome_ = std::move(outcome);
    finished_ = true;
  }
  emit ended();
}

}  // namespace zorvel
