#pragma once
// A request to stop long work, handed in by whoever may ask for it (the
// window's cancel, Ctrl+C of the command line). The work looks at it between
// steps; an empty token never asks.
#include <atomic>
#include <functional>
#include <utility>

namespace zorvel {

class StopToken {
 public:
  StopToken() = default;
  // A flag set from any thread or from a signal handler. Implicit: every
  // caller that holds such a flag can pass it as it is.
  StopToken(const std::atomic<bool>* flag) : flag_(flag) {}  // NOLINT(google-explicit-constructor)
  // Asked anew at every look, so that a test can stop the work at an exact
  // point of its course.
  explicit StopToken(std::function<bool()> asked) : asked_(std::move(asked)) {}

  bool requested() const {
    if (flag_ != nullptr && flag_->load(std::memory_order_relaxed)) return true;
    return asked_ && asked_();
  }

 private:
  const std::atomic<bool>* flag_ = nullptr;
  std::function<bool()> asked_;
};

}  // namespace zorvel
