#pragma once
// Ctrl+C handling and the program folder shared by the long-running commands.
#include <atomic>
#include <filesystem>

namespace zorvel::cli {

// Set by the first Ctrl+C (or SIGTERM); the command passes it to the core as
// its stop flag. A second Ctrl+C ends the program outright.
extern std::atomic<bool> g_stop;
void CatchInterrupts();

// The folder of the zorvel-cli executable, where the build assembles the
// program's data; the current folder when that cannot be found.
std::filesystem::path DefaultProgramFolder();

}  // namespace zorvel::cli
