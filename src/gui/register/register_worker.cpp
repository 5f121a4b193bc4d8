/*
 * Runs posted jobs one by one on its own thread. post() queues a job under mutex_ and wakes run(),
 * which takes the oldest, opens the register if none is open, and calls the job with the lock
 * released, so posting never waits for a query.
 */
#include "gui/register/register_worker.h"

#include <utility>

namespace zorvel {

RegisterWorker::RegisterWorker(std::string target) : target_(std::move(target)) {
  thread_ = std::thread([this] { run(); });
}

RegisterWorker::~RegisterWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  thread_.join();
}

void RegisterWorker::post(RegisterAccess access, Job job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.emplace_back(access, std::move(job));
  }
  wake_.notify_one();
}

void RegisterWorker::run() {
  for (;;) {
    std::pair<RegisterAccess, Job> next;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) break;
      next = std::move(jobs_.front());
      jobs_.pop_front();
    }
    if (!register_) {
      Result<std::unique_ptr<DumpRegister>> opened = OpenRegister(target_, next.first);
      if (!opened) {
        // The job gets the error and is not tried again; the next job makes a new attempt to open.
        next.second(opened.error());
        continue;
      }
      register_ = std::move(*opened);
    }
    if (!next.second(register_.get())) register_.reset();
  }
  // Closed here so that the register ends on the thread that opened it.
  register_.reset();
}

}  // namespace zorvel
