#include "interrupts.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace zorvel::cli {

std::atomic<bool> g_stop{false};

namespace {

// Runs on a thread of its own that the console starts. The first Ctrl+C (or
// Ctrl+Break, or the console window closing) asks the command to stop; the
// next one is left to the system, which ends the program outright.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
      return g_stop.exchange(true) ? FALSE : TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void CatchInterrupts() { ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

void StopCatchingInterrupts() { ::SetConsoleCtrlHandler(OnConsoleEvent, FALSE); }

// As cmd and bash under Windows report a program Ctrl+C ended.
int StoppedExitCode() { return 130; }

}  // namespace zorvel::cli
