/*
 * Runs CompareReadings on a thread of its own and turns its outcome into a Result, which is stored
 * before ended is emitted.
 */
#include "gui/compare/comparison_worker.h"

#include "app/compare_readings.h"

namespace zorvel {

// Until run() has finished, outcome_ holds this error.
ComparisonWorker::ComparisonWorker(std::filesystem::path old_dump, std::filesystem::path new_dump,
                                   char decimal_separator, QObject* parent)
    : QObject(parent),
      old_dump_(std::move(old_dump)),
      new_dump_(std::move(new_dump)),
      decimal_separator_(decimal_separator),
      outcome_(Error{"не сравнено"}) {}

ComparisonWorker::~ComparisonWorker() {
  requestStop();
  wait();
}

void ComparisonWorker::start() {
  thread_ = std::thread([this] {
    outcome_ = run();
    emit ended();
  });
}

void ComparisonWorker::wait() {
  // Not joinable when never started or already joined, so wait() may be called repeatedly, as
  // onEnded() and then the destructor do.
  if (thread_.joinable()) thread_.join();
}

Result<DumpComparison> ComparisonWorker::run() {
  CompareOutcome outcome = CompareReadings({old_dump_, new_dump_}, decimal_separator_, StopToken(&stop_));
  if (!outcome.compared) return Error{outcome.failure.message};
  return std::move(outcome.compared->comparison);
}

}  // namespace zorvel
