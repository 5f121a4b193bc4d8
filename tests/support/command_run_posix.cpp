/*
 * Runs commands through popen and sh, with words in single quotes and text output returned
 * unchanged.
 */
#include "command_run.h"

#include <sys/wait.h>

namespace zorvel::test {

std::string ShellQuoted(const std::string& arg) {
  std::string q = "'";
  // A quote closes the word, adds an escaped quote and reopens.
  for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

FILE* OpenCommandPipe(const std::string& command) { return ::popen(command.c_str(), "r"); }

int CloseCommandPipe(FILE* pipe) {
  const int status = ::pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string WithUnixLineEnds(std::string text) { return text; }

}  // namespace zorvel::test
