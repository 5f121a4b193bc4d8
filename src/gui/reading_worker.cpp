#include "gui/reading_worker.h"

namespace zorvel {

ReadingWorker::ReadingWorker(ReadingOptions options, QObject* parent) : QObject(parent), options_(std::move(options)) {
  qRegisterMetaType<ReadingReport>();
  options_.stop = &stop_;
}

ReadingWorker::~ReadingWorker() {
  RequestStop();
  Wait();
}

void ReadingWorker::Start() {
  thread_ = std::thread([this] {
    ThreadPotok reading(options_, [this](const ReadingReport& report) { emit SyncReport(report); });
    reading.Execute();
    finished_ = true;
  });
}

void ReadingWorker::Wait() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace zorvel
