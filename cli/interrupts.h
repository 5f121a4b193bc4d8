#pragma once
// Ctrl+C handling shared by the long-running commands.
#include <atomic>

namespace zorvel::cli {

// Set by the first Ctrl+C (or SIGTERM); the command passes it to the core as
// its stop flag. A second Ctrl+C ends the program outright.
extern std::atomic<bool> g_stop;
void CatchInterrupts();
// Back to the system's own handling once the long part of a command is over.
void StopCatchingInterrupts();
// The exit code of a command the stop ended, as the shell gives it a program
// the signal ended: 130 for Ctrl+C, 143 for SIGTERM.
int StoppedExitCode();

}  // namespace zorvel::cli
