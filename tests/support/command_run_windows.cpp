#include "command_run.h"

namespace zorvel::test {

// cmd.exe keeps a word in double quotes together; a double quote inside is
// escaped for the program's own command-line parsing.
std::string ShellQuoted(const std::string& arg) {
  std::string q = "\"";
  for (char c : arg) q += c == '"' ? std::string("\\\"") : std::string(1, c);
  return q + "\"";
}

// cmd.exe /c takes the whole line in one more pair of quotes.
FILE* OpenCommandPipe(const std::string& command) { return ::_popen(("\"" + command + "\"").c_str(), "rb"); }

int CloseCommandPipe(FILE* pipe) { return ::_pclose(pipe); }

}  // namespace zorvel::test
