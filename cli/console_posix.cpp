/*
 * Passes the arguments on byte for byte and ignores SIGXFSZ, a setting that holds for the whole
 * process.
 */
#include "console.h"

#include <signal.h>
#include <unistd.h>

namespace zorvel::cli {

void PrepareProcess() { ::signal(SIGXFSZ, SIG_IGN); }

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace zorvel::cli
