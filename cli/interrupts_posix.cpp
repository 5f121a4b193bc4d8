/*
 * Turns the first SIGINT or SIGTERM into a stop flag and keeps its number for the exit code; the
 * handler touches only lock-free atomics.
 */
#include "interrupts.h"

#include <signal.h>

namespace zorvel::cli {

std::atomic<bool> g_stop{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the stop flag is set from a signal handler");

namespace {
std::atomic<int> g_stop_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal is kept from a signal handler");

void OnInterrupt(int signal_number) {
  int none = 0;
  // Only the first signal replaces the zero, so a SIGTERM after Ctrl+C still gives 130.
  g_stop_signal.compare_exchange_strong(none, signal_number);
  g_stop.store(true);
}
}  // namespace

void CatchInterrupts() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  // Restores the default action once the handler is entered, separately for each signal.
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int StoppedExitCode() {
  const int signal_number = g_stop_signal.load();
  return 128 + (signal_number != 0 ? signal_number : SIGINT);
}

void StopCatchingInterrupts() {
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
}

}  // namespace zorvel::cli
