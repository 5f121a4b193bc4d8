#pragma once
// A conversion run into an .xlsx workbook on its own thread. Its progress
// reaches the window coalesced: however many reports the run makes, at most
// one progressChanged waits in the event queue, and the window takes
// the latest state when it gets to it. `ended` comes once, after the last
// progress. Destroying the worker waits for the run.
#include <QObject>
#include <QString>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "app/register_in_passing.h"
#include "base/output_target.h"
#include "base/result.h"
#include "gui/coalesced_progress.h"
#include "report/report_request.h"

namespace zorvel {

struct ReportProgress {
  QString status;
  int progress = 0;
};

class ReportWorker : public QObject {
  Q_OBJECT
 public:
  ReportWorker(PreparedReport report, std::filesystem::path output, ProtectedFiles untouchable = {},
               QObject* parent = nullptr);
  ~ReportWorker() override;

  void start();
  void wait();
  bool running() const;

  const std::filesystem::path& output() const { return output_; }
  // The latest status and progress; marks them as taken.
  ReportProgress takeProgress();
  // After `ended`: ok when the workbook was written, else the final status.
  const Result<void>& outcome() const { return outcome_; }
  // After `ended`: the dump of a workbook written, for the register, once.
  std::vector<std::filesystem::path> takeReportedDumps() { return reported_.Take(); }

 signals:
  void progressChanged();
  void ended();

 private:
  void run();

  PreparedReport report_;
  std::filesystem::path output_;
  ProtectedFiles untouchable_;
  HeldDumps reported_;
  CoalescedProgress<ReportProgress> progress_;
  mutable std::mutex mutex_;  // guards finished_ and outcome_
  bool finished_ = false;
  Result<void> outcome_;
  std::thread thread_;
};

}  // namespace zorvel
