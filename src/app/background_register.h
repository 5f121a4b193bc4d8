#pragma once
// The register in passing for the window: the dumps go to a thread of its
// own, so that a register on a slow or stopped server never delays a save or
// a report. Dumps the register as a whole refused (it did not open, the server
// is down) are kept and tried again with the next ones handed in.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "app/register_in_passing.h"

namespace zorvel {

class BackgroundRegister final : public RegisterInPassing {
 public:
  using Adder = std::function<PassingOutcome(std::span<const std::filesystem::path>)>;
  // Called on the register's thread after each try; it must not block.
  using Reporter = std::function<void(const PassingOutcome&)>;

  BackgroundRegister(Adder add, Reporter report);
  // Waits a moment for a try under way; a register that still does not answer
  // is left to its thread, which ends on its own and reports to no one.
  ~BackgroundRegister() override;
  BackgroundRegister(const BackgroundRegister&) = delete;
  BackgroundRegister& operator=(const BackgroundRegister&) = delete;

  void Add(std::vector<std::filesystem::path> dumps) override;

  // True once every dump handed in has been tried (tests); false when
  // `timeout` passed first.
  bool WaitUntilIdle(std::chrono::milliseconds timeout) const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace zorvel
