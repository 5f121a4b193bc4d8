#include "run_trace.h"

#include <cstdio>
#include <string>

#include "base/version.h"
#include "terminal_text.h"
#include "workspace/process_environment.h"
#include "workspace/trace_file_path.h"

namespace zorvel::cli {
RunTrace::RunTrace(std::string_view command, TraceLevel level) {
  TraceFileOptions options;
  options.level = level;
  // Surroundings that name no folder for the user's files leave the trace
  // without a file; the command itself says why it cannot go on.
  if (Result<DataLocations> located = LocateProcessData(); located.ok()) options.path = TraceFilePath(*located);
  options.first_line = std::string("ZORVEL ") + kVersionText + ", zorvel-cli " + std::string(command);
  options.on_failure = [](const std::string& message) {
    std::fprintf(stderr, "zorvel-cli: %s\n", Printable(message).c_str());
  };
  file_ = std::make_unique<TraceFile>(std::move(options));
  previous_ = InstallProcessTrace(file_.get());
}

RunTrace::~RunTrace() { InstallProcessTrace(previous_); }

}  // namespace zorvel::cli
