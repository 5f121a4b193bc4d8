#pragma once
// The trace of one run of zorvel-cli: the process's trace file (TraceFilePath
// of where the process's surroundings put the user's files), with a first line
// naming the program, its version and the command; a file that cannot be
// written is named once on stderr.
#include <memory>
#include <string_view>

#include "base/trace_log.h"

namespace zorvel::cli {

// Installed by main() for the whole run, and removed when it ends.
class RunTrace {
 public:
  // `level` kVerbose for --verbose: the detail of every exchange.
  RunTrace(std::string_view command, TraceLevel level);
  ~RunTrace();
  RunTrace(const RunTrace&) = delete;
  RunTrace& operator=(const RunTrace&) = delete;

 private:
  std::unique_ptr<TraceFile> file_;
  TraceSink* previous_ = nullptr;
};

}  // namespace zorvel::cli
