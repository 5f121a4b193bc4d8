#include "command_run.h"

#include "base/utf8_path.h"

namespace zorvel::test {

// cmd.exe keeps a word in double quotes together; a double quote inside is
// escaped for the program's own command-line parsing.
std::string ShellQuoted(const std::string& arg) {
  std::string q = "\"";
  for (char c : arg) q += c == '"' ? std::string("\\\"") : std::string(1, c);
  return q + "\"";
}

// cmd.exe /c takes the whole line in one more pair of quotes. The line goes
// wide: a narrow one is the ANSI code page's, and the Cyrillic names of the
// samples would not reach the program.
FILE* OpenCommandPipe(const std::string& command) {
  return ::_wpopen(PathFromUtf8("\"" + command + "\"").wstring().c_str(), L"rb");
}

int CloseCommandPipe(FILE* pipe) { return ::_pclose(pipe); }

std::string WithUnixLineEnds(std::string text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

}  // namespace zorvel::test
