#pragma once
// Compares two dumps on its own thread: reads the logs of both, then what
// changed between them. Without an older dump it first looks in the newer
// one's folder for the previous dump of the same recorder. `ended` comes once;
// destroying the worker stops and waits for it.
#include <QObject>
#include <atomic>
#include <filesystem>
#include <optional>
#include <thread>

#include "base/result.h"
#include "logs/dump_compare.h"

namespace zorvel {

class ComparisonWorker : public QObject {
  Q_OBJECT
 public:
  // `old_dump` empty: the previous dump of the same recorder in the folder of
  // `new_dump`.
  ComparisonWorker(std::filesystem::path old_dump, std::filesystem::path new_dump,
                   char decimal_separator, QObject* parent = nullptr);
  ~ComparisonWorker() override;

  void start();
  void requestStop() { stop_.store(true); }
  void wait();

  // After `ended`.
  const Result<DumpComparison>& outcome() const { return outcome_; }

 signals:
  void ended();

 private:
  Result<DumpComparison> run();

  std::filesystem::path old_dump_;
  std::filesystem::path new_dump_;
  char decimal_separator_;
  std::atomic<bool> stop_{false};
  Result<DumpComparison> outcome_;
  std::thread thread_;
};

}  // namespace zorvel
