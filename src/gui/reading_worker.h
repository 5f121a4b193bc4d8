#pragma once
// One reading from the ПКД-8 reader on its own thread. Every report of the
// reading reaches the GUI thread as the queued signal `reported`, in order; the
// reading never touches a control. Destroying the worker stops the reading and
// waits for its thread.
#include <QObject>
#include <atomic>
#include <thread>

#include "acquisition/reader_session.h"
#include "acquisition/reading_report.h"

namespace zorvel {

class ReadingWorker : public QObject {
  Q_OBJECT
 public:
  explicit ReadingWorker(ReadingOptions options, QObject* parent = nullptr);
  ~ReadingWorker() override;

  void start();
  void requestStop() { stop_ = true; }
  void wait();
  bool running() const { return thread_.joinable() && !finished_; }

 signals:
  void reported(const zorvel::ReadingReport& report);

 private:
  ReadingOptions options_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> finished_{false};
  std::thread thread_;
};

}  // namespace zorvel

Q_DECLARE_METATYPE(zorvel::ReadingReport)
