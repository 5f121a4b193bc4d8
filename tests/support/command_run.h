/*
 * The program name and each argument are quoted for the shell and joined into one command line,
 * which popen runs. Standard output comes back through the pipe, while standard error goes to a
 * file in `scratch` that is read after pclose and then removed. That file's name is fixed, so runs
 * that overlap need different scratch folders.
 */
#pragma once
// Runs a program (zorvel-cli, python3) with arguments and collects its exit
// code, its output and its error output.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zorvel::test {

struct CliRun {
  // Stays -1 when popen fails; also -1 when the shell did not exit normally.
  int exit_code = -1;
  std::string out, err;
};

inline std::string ShellQuoted(const std::string& arg) {
  std::string q = "'";
  // A quote cannot be escaped inside single quotes, so it closes them, adds \' and reopens them:
  // it's becomes 'it'\''s'.
  for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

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
  command += " 2>" + ShellQuoted(err_path.string());
  CliRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buf[65536];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) run.out.append(buf, n);
  const int status = ::pclose(pipe);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.err = ReadText(err_path);
  std::filesystem::remove(err_path);
  return run;
}

#ifdef ZORVEL_CLI
inline CliRun RunCli(const std::filesystem::path& scratch, const std::vector<std::string>& args) {
  return RunCommand(scratch, ZORVEL_CLI, args);
}
#endif

}  // namespace zorvel::test
