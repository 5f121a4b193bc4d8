/*
 * Does the reading and comparing of two dumps on a thread of its own. start() launches run(),
 * whose result is stored in outcome_ before ended is emitted, so a receiver of ended can read it.
 */
#include "gui/compare/comparison_worker.h"

#include "base/local_time.h"
#include "logs/dump_logs.h"
#include "logs/previous_dump.h"

namespace zorvel {

ComparisonWorker::ComparisonWorker(std::filesystem::path old_dump, std::filesystem::path new_dump,
                                   DataLocations locations, char decimal_separator, QObject* parent)
    : QObject(parent),
      old_dump_(std::move(old_dump)),
      new_dump_(std::move(new_dump)),
      locations_(std::move(locations)),
      decimal_separator_(decimal_separator),
      outcome_(Error{"не сравнено"}) {}

// The thread uses this object's members, and destroying a std::thread that is still joinable
// terminates the program, hence the join.
ComparisonWorker::~ComparisonWorker() {
  requestStop();
  wait();
}

// To be called once: assigning over a thread that is still joinable terminates the program.
void ComparisonWorker::start() {
  thread_ = std::thread([this] {
    outcome_ = run();
    emit ended();
  });
}

void ComparisonWorker::wait() {
  if (thread_.joinable()) thread_.join();
}

Result<DumpComparison> ComparisonWorker::run() {
  const StopToken stop(&stop_);
  // The dump found replaces the empty path, so the steps below are the same for a chosen and a
  // searched dump.
  if (old_dump_.empty()) {
    std::optional<std::filesystem::path> previous = FindPreviousDump(new_dump_, new_dump_.parent_path(), Now(), stop);
    if (!previous) {
      return Error{"В папке нет более раннего файла этого регистратора. Выберите файл для сравнения."};
    }
    old_dump_ = *previous;
  }
  Result<DumpLogs> old_logs = ReadDumpLogsOfFile(old_dump_, locations_, decimal_separator_, {}, stop);
  if (!old_logs) return old_logs.error();
  Result<DumpLogs> new_logs = ReadDumpLogsOfFile(new_dump_, locations_, decimal_separator_, {}, stop);
  if (!new_logs) return new_logs.error();
  return CompareDumps(*old_logs, *new_logs);
}

}  // namespace zorvel
