#include "app/background_register.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace zorvel {

namespace fs = std::filesystem;

// Shared with the thread, which may outlive the object when a register hangs.
struct BackgroundRegister::State {
  Adder add;
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<fs::path> waiting;  // handed in, not tried yet
  std::vector<fs::path> retry;    // refused with the register: go with the next
  bool trying = false;
  bool closing = false;
  bool ended = false;
  std::mutex reporter_mutex;  // held while reporting, so that closing can cut it off
  Reporter report;
};

namespace {

void AppendNew(std::vector<fs::path>& into, std::vector<fs::path> more) {
  for (fs::path& path : more) {
    if (std::find(into.begin(), into.end(), path) == into.end()) into.push_back(std::move(path));
  }
}

}  // namespace

BackgroundRegister::BackgroundRegister(Adder add, Reporter report) : state_(std::make_shared<State>()) {
  state_->add = std::move(add);
  state_->report = std::move(report);
  std::thread([state = state_] {
    std::unique_lock lock(state->mutex);
    while (true) {
      state->changed.wait(lock, [&] { return state->closing || !state->waiting.empty(); });
      // What was handed in before closing is still tried: a reading saved
      // just before the window closed belongs in the register too.
      if (state->waiting.empty()) break;
      std::vector<fs::path> batch = std::move(state->retry);
      state->retry.clear();
      AppendNew(batch, std::move(state->waiting));
      state->waiting.clear();
      state->trying = true;
      lock.unlock();
      const PassingOutcome outcome = state->add(batch);
      {
        std::lock_guard reporting(state->reporter_mutex);
        if (state->report) state->report(outcome);
      }
      lock.lock();
      if (outcome.register_failed) AppendNew(state->retry, std::move(batch));
      state->trying = false;
      state->changed.notify_all();
    }
    state->ended = true;
    state->changed.notify_all();
  }).detach();
}

BackgroundRegister::~BackgroundRegister() {
  {
    std::lock_guard reporting(state_->reporter_mutex);
    state_->report = nullptr;
  }
  std::unique_lock lock(state_->mutex);
  state_->closing = true;
  state_->changed.notify_all();
  // A local register finishes in well under this; a server that stopped
  // answering is cut off by its own deadline, after the window has gone.
  state_->changed.wait_for(lock, std::chrono::seconds(3), [this] { return state_->ended; });
}

void BackgroundRegister::Add(std::vector<fs::path> dumps) {
  if (dumps.empty()) return;
  std::lock_guard lock(state_->mutex);
  AppendNew(state_->waiting, std::move(dumps));
  state_->changed.notify_all();
}

bool BackgroundRegister::WaitUntilIdle(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(state_->mutex);
  return state_->changed.wait_for(lock, timeout, [this] { return state_->waiting.empty() && !state_->trying; });
}

}  // namespace zorvel
