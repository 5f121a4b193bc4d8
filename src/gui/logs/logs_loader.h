#pragma once
// Reads the logs of one dump on its own thread, and works out their charts
// there too, so that the window only shows the result. Progress reaches the
// window coalesced, as for a report: at most one progressChanged waits in the
// event queue. `ended` comes once. A stop asked for is seen between layout
// lines and inside long tables; destroying the loader stops and waits for it.
#include <QObject>
#include <QString>
#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "base/result.h"
#include "gui/coalesced_progress.h"
#include "gui/logs/log_chart_data.h"
#include "logs/dump_logs.h"

namespace zorvel {

struct LoadedLogs {
  std::shared_ptr<const DumpLogs> logs;
  // One per table of `logs`, in the same order.
  std::vector<LogChartData> charts;
};

class LogsLoader : public QObject {
  Q_OBJECT
 public:
  LogsLoader(std::filesystem::path dump, char decimal_separator, QObject* parent = nullptr);
  ~LogsLoader() override;

  const std::filesystem::path& dump() const { return dump_; }
  void start();
  void requestStop() { stop_.store(true); }
  bool stopRequested() const { return stop_.load(); }
  void wait();

  // The latest percentage; marks it as taken.
  int takeProgress();
  // After `ended`: the logs, or why there are none.
  const Result<LoadedLogs>& outcome() const { return outcome_; }

 signals:
  void progressChanged();
  void ended();

 private:
  void run();

  std::filesystem::path dump_;
  char decimal_separator_;
  std::atomic<bool> stop_{false};
  CoalescedProgress<int> progress_;
  Result<LoadedLogs> outcome_;
  std::thread thread_;
};

}  // namespace zorvel
