/*
 * Starts zorvel-cli through /usr/bin/env with libfaketime preloaded, the wall clock set by
 * FAKETIME and the time zone fixed to UTC.
 */
#include <cstdlib>

#include "frozen_clock.h"

namespace zorvel::test {

std::string FrozenClockMissing() {
  return std::string(ZORVEL_FAKETIME_LIBRARY).empty()
             ? "libfaketime is missing (bash scripts/install-deps.sh installs it)"
             : "";
}

// ASan (in the sanitizer build) accepts a preloaded library ahead of its
// runtime.
CliRun RunCliAtClock(const std::filesystem::path& scratch, const std::string& clock,
                     const std::vector<std::string>& args) {
  const char* asan = std::getenv("ASAN_OPTIONS");
  // env takes NAME=value words up to the first word without "=", which it runs; so the settings
  // come first, then the program, then `args`.
  std::vector<std::string> command = {
      "LD_PRELOAD=" ZORVEL_FAKETIME_LIBRARY,
      "FAKETIME=" + clock,
      "FAKETIME_DONT_FAKE_MONOTONIC=1",
      "TZ=UTC",
      std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") + ":verify_asan_link_order=0",
      ZORVEL_CLI};
  command.insert(command.end(), args.begin(), args.end());
  return RunCommand(scratch, "/usr/bin/env", command);
}

}  // namespace zorvel::test
