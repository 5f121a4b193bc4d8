#include <cstdlib>
#include <fstream>

#include "base/utf8_path.h"
#include "frozen_clock.h"

// scripts/windows/wine-run.sh preloads libfaketime into Wine when
// ZORVEL_FROZEN_CLOCK names its time file (the report tests' ctest property),
// and every program of the run reads that file: "+0" is the real clock, "@"
// and a time stops it there. The report tests run one at a time.

namespace zorvel::test {
namespace {

bool SetClockFile(const std::string& text) {
  std::ofstream file(PathFromUtf8(ZORVEL_FROZEN_CLOCK_FILE), std::ios::binary | std::ios::trunc);
  file << text << "\n";
  return static_cast<bool>(file);
}

}  // namespace

std::string FrozenClockMissing() {
  if (std::getenv("FAKETIME_TIMESTAMP_FILE") == nullptr) {
    return "libfaketime is not preloaded into Wine (scripts/windows/wine-run.sh does it for the report tests)";
  }
  return "";
}

CliRun RunCliAtClock(const std::filesystem::path& scratch, const std::string& clock,
                     const std::vector<std::string>& args) {
  if (!SetClockFile("@" + clock)) return {};
  CliRun run = RunCli(scratch, args);
  SetClockFile("+0");
  return run;
}

}  // namespace zorvel::test
