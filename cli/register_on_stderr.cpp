#include "register_on_stderr.h"

#include <cstdio>

#include "terminal_text.h"

namespace zorvel::cli {

void RegisterOnStderr::Add(std::vector<std::filesystem::path> dumps) {
  handed_in_.insert(handed_in_.end(), dumps.begin(), dumps.end());
}

void RegisterOnStderr::AddNow() {
  if (handed_in_.empty()) return;
  std::fflush(stdout);
  const PassingOutcome outcome = AddToRegisterNow(locations_, handed_in_);
  handed_in_.clear();
  for (const std::string& problem : outcome.problems) {
    std::fprintf(stderr, "zorvel-cli %s: %s\n", command_, Printable(problem).c_str());
  }
}

}  // namespace zorvel::cli
