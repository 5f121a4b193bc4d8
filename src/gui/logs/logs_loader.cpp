/*
 * Keeps one read off the window's thread: run() reads the dump, builds the charts, stores outcome_
 * and only then emits ended. A receiver calls wait() first, so that the thread is joined before
 * outcome_ is read.
 */
#include "gui/logs/logs_loader.h"

namespace zorvel {

LogsLoader::LogsLoader(std::filesystem::path dump, char decimal_separator, QObject* parent)
    : QObject(parent),
      dump_(std::move(dump)),
      decimal_separator_(decimal_separator),
      outcome_(Error{"не прочитано"}) {}

LogsLoader::~LogsLoader() {
  requestStop();
  wait();
}

void LogsLoader::start() {
  thread_ = std::thread([this] { run(); });
}

void LogsLoader::wait() {
  if (thread_.joinable()) thread_.join();
}

int LogsLoader::takeProgress() { return progress_.Take(); }

void LogsLoader::run() {
  auto on_progress = [this](std::string_view, int percent) {
    if (progress_.Post(percent)) emit progressChanged();
  };
  Result<DumpLogs> read = ReadDumpLogsOfFile(dump_, decimal_separator_, on_progress, StopToken(&stop_));
  if (read.ok()) {
    LoadedLogs loaded;
    auto logs = std::make_shared<DumpLogs>(std::move(*read));
    for (const LogTable& table : logs->logs) {
      // A stop seen here leaves fewer charts than tables in an outcome that still counts as ok.
      if (stop_.load()) break;
      loaded.charts.push_back(MakeLogChartData(table));
    }
    loaded.logs = std::move(logs);
    outcome_ = std::move(loaded);
  } else {
    outcome_ = read.error();
  }
  emit ended();
}

}  // namespace zorvel
