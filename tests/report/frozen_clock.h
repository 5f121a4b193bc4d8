#pragma once
// zorvel-cli run with the wall clock stopped at a given UTC time, the
// monotonic one running on: a report depends on the day it is made (a ВИТ-3
// log has no year of its own). Linux preloads libfaketime into the command;
// under Wine it is preloaded into Wine itself, and the test sets the time in
// the file libfaketime reads.
#include <filesystem>
#include <string>
#include <vector>

#include "command_run.h"

namespace zorvel::test {

// Why the clock cannot be stopped in this run; empty when it can.
std::string FrozenClockMissing();

// `args` of zorvel-cli with the clock at `clock` ("YYYY-MM-DD hh:mm:ss").
CliRun RunCliAtClock(const std::filesystem::path& scratch, const std::string& clock,
                     const std::vector<std::string>& args);

}  // namespace zorvel::test
