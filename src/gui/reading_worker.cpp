/*
 * Runs one ReaderSession on a std::thread and passes its reports on as a signal; the session's
 * stop pointer leads to a member here, so the destructor joins the thread before members go.
 */
#include "gui/reading_worker.h"

namespace zorvel {

ReadingWorker::ReadingWorker(ReadingOptions options, QObject* parent) : QObject(parent), options_(std::move(options)) {
  qRegisterMetaType<ReadingReport>();
  options_.stop = &stop_;
}

ReadingWorker::~ReadingWorker() {
  requestStop();
  wait();
}

void ReadingWorker::start() {
  thread_ = std::thread([this] {
    ReaderSession reading(options_, [this](const ReadingReport& report) { emit reported(report); });
    reading.Run();
    finished_ = true;
  });
}

void ReadingWorker::wait() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace zorvel
