/*
 * Queues dumps until AddNow registers them and prints each problem to stderr.
 */
#include "register_on_stderr.h"

#include <cstdio>
#include <utility>

#include "terminal_text.h"

namespace zorvel::cli {

void RegisterOnStderr::Add(std::vector<std::filesystem::path> dumps) { handed_in_.Add(std::move(dumps)); }

void RegisterOnStderr::AddNow() {
  const std::vector<std::filesystem::path> dumps = handed_in_.Take();
  if (dumps.empty()) return;
  // Pushes buffered stdout out first, so the command's own output precedes any problem lines where
  // both streams meet.
  std::fflush(stdout);
  const PassingOutcome outcome = AddToRegisterNow(locations_, dumps);
  for (const std::string& problem : outcome.problems) {
    std::fprintf(stderr, "zorvel-cli %s: %s\n", command_, Printable(problem).c_str());
  }
}

}  // namespace zorvel::cli
