/*
 * Runs one prepared report on its own thread, posting progress as it goes and leaving the outcome
 * and the reported dumps to be read after the end.
 */
#include "gui/report_worker.h"

#include "app/make_report.h"

namespace zorvel {

ReportWorker::ReportWorker(PreparedReport report, std::filesystem::path output, ProtectedFiles untouchable,
                           QObject* parent)
    : QObject(parent), report_(std::move(report)), output_(std::move(output)), untouchable_(std::move(untouchable)) {}

ReportWorker::~ReportWorker() { wait(); }

// Not to be called while thread_ is still joinable: assigning over such a std::thread terminates
// the program.
void ReportWorker::start() {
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
  auto on_progress = [this](std::string_view status, int progress) {
    if (progress_.Post({QString::fromUtf8(status.data(), static_cast<qsizetype>(status.size())), progress})) {
      emit progressChanged();
    }
  };
  const ReportOutcome made = RunPreparedReport(report_, output_, untouchable_, on_progress, {}, &reported_);
  Result<void> outcome = made.ok ? Ok() : Result<void>(Error{made.status});
  {
    std::lock_guard lock(mutex_);
    outcome_ = std::move(outcome);
    finished_ = true;
  }
  // Emitted after the lock is released, since a directly connected slot may call running(), which
  // takes the same mutex.
  emit ended();
}

}  // namespace zorvel
