#include "gui/register/register_worker.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace zorvel {
namespace {

// The worker threads still running, for the program's end. Never destroyed:
// a thread let go may end after the program's statics are gone.
struct RunningThreads {
  std::mutex mutex;
  std::condition_variable ended;
  int count = 0;
};

RunningThreads& Running() {
  static auto* running = new RunningThreads;
  return *running;
}

}  // namespace

// What the worker and its thread share; the thread holds it to its end, so
// a worker may go first.
struct RegisterWorker::Shared {
  struct Queued {
    RegisterAccess access;
    Job job;
    std::function<bool()> wanted;
    std::function<void()> dropped;
  };

  Shared(std::string where, const RegisterDeadlines& limits, const PostgresRegisterPlace& schema)
      : target(std::move(where)), deadlines(limits), place(schema) {}

  void run() {
    std::unique_ptr<DumpRegister> opened;
    for (;;) {
      Queued next;
      {
        std::unique_lock lock(mutex);
        wake.wait(lock, [this] { return stopping || !jobs.empty(); });
        if (stopping) break;
        next = std::move(jobs.front());
        jobs.pop_front();
      }
      if (next.wanted && !next.wanted()) {
        if (next.dropped) next.dropped();
        continue;
      }
      if (!opened) {
        Result<std::unique_ptr<DumpRegister>> made = OpenRegister(target, next.access, deadlines, place);
        if (!made) {
          next.job(made.error());
          continue;
        }
        opened = std::move(*made);
      }
      if (!next.job(opened.get())) opened.reset();
    }
  }

  const std::string target;
  const RegisterDeadlines deadlines;
  const PostgresRegisterPlace place;
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Queued> jobs;
  bool stopping = false;
};

RegisterWorker::RegisterWorker(std::string target, const RegisterDeadlines& deadlines,
                               const PostgresRegisterPlace& place)
    : shared_(std::make_shared<Shared>(std::move(target), deadlines, place)) {
  {
    std::lock_guard lock(Running().mutex);
    ++Running().count;
  }
  std::thread([shared = shared_]() mutable {
    shared->run();
    // The register and whatever the jobs held are let go before the thread
    // counts as ended.
    shared.reset();
    RunningThreads& running = Running();
    std::lock_guard lock(running.mutex);
    --running.count;
    running.ended.notify_all();
  }).detach();
}

RegisterWorker::~RegisterWorker() {
  std::deque<Shared::Queued> dropped;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->stopping = true;
    dropped.swap(shared_->jobs);
  }
  shared_->wake.notify_all();
}

const std::string& RegisterWorker::target() const { return shared_->target; }

void RegisterWorker::post(RegisterAccess access, Job job, std::function<bool()> wanted, std::function<void()> dropped) {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->jobs.push_back({access, std::move(job), std::move(wanted), std::move(dropped)});
  }
  shared_->wake.notify_one();
}

bool RegisterWorker::WaitForThreadsLetGo(std::chrono::milliseconds limit) {
  RunningThreads& running = Running();
  std::unique_lock lock(running.mutex);
  return running.ended.wait_for(lock, limit, [&] { return running.count == 0; });
}

}  // namespace zorvel
