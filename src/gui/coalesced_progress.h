#pragma once
// Progress handed from a worker thread to the window without flooding its
// event queue: the worker posts every step, but only the first step after the
// window last took one asks for a notification, so at most one waits in the
// queue and the window then reads the latest state.
#include <mutex>
#include <utility>

namespace zorvel {

template <typename Progress>
class CoalescedProgress {
 public:
  // Keeps `progress` as the latest; true when the caller should notify the
  // window (none is waiting yet).
  bool Post(Progress progress) {
    std::lock_guard lock(mutex_);
    latest_ = std::move(progress);
    const bool notify = !pending_;
    pending_ = true;
    return notify;
  }

  // The latest progress; the next Post notifies again.
  Progress Take() {
    std::lock_guard lock(mutex_);
    pending_ = false;
    return latest_;
  }

 private:
  std::mutex mutex_;
  Progress latest_{};
  bool pending_ = false;
};

}  // namespace zorvel
