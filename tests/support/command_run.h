#pragma once
// Runs a program (zorvel-cli, python3) with arguments and collects its exit
// code, its output and its error output.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/utf8_path.h"

namespace zorvel::test {

struct CliRun {
  // Stays -1 when popen fails; also -1 when the shell did not exit normally.
  int exit_code = -1;
  std::string out, err;
};

// `arg` as one word of the system's command shell (sh on Linux, cmd.exe on
// Windows).
std::string ShellQuoted(const std::string& arg);

// The command line's output through the shell's pipe, and the program's exit
// code from the value the pipe's closing gives.
FILE* OpenCommandPipe(const std::string& command);
int CloseCommandPipe(FILE* pipe);

// A program's text output with its line ends as on Linux: Windows programs
// end lines with CR LF on a stream in text mode.
std::string WithUnixLineEnds(std::string text);

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline CliRun RunCommand(const std::filesystem::path& scratch, const std::string& program,
                         const std::vector<std::string>& args) {
  const auto err_path = scratch / "command-stderr.txt";
  std::string command = ShellQuoted(program);
  for (const std::string& a : args) command += " " + ShellQuoted(a);
  command += " 2>" + ShellQuoted(PathToUtf8(err_path));
  CliRun run;
  FILE* pipe = OpenCommandPipe(command);
  if (pipe == nullptr) return run;
  char buf[65536];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) run.out.append(buf, n);
  run.exit_code = CloseCommandPipe(pipe);
  run.out = WithUnixLineEnds(std::move(run.out));
  run.err = WithUnixLineEnds(ReadText(err_path));
  std::filesystem::remove(err_path);
  return run;
}

#ifdef ZORVEL_CLI
inline CliRun RunCli(const std::filesystem::path& scratch, const std::vector<std::string>& args) {
  return RunCommand(scratch, ZORVEL_CLI, args);
}
#endif

}  // namespace zorvel::test
