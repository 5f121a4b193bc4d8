#include "private_postgres.h"

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/utf8_path.h"

// PostgreSQL's own Windows server is not what these tests are about, and a
// Linux one cannot be started from a Windows program: the server is handed
// to the run. ZORVEL_TEST_POSTGRES names it as a libpq string without a
// database ("host=127.0.0.1 port=5432 user=zorvel"); under Wine the ctest
// fixture of the Windows build (scripts/windows/postgres-fixture.sh) starts
// one on the Linux side and writes that string, and for each thing a test may
// ask of the server (pause, resume, halt, restart) the program and command
// line that does it, into the file ZORVEL_TEST_POSTGRES_FILE names.

namespace zorvel::test {
namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// "key=value" lines.
std::string Field(const std::string& text, const std::string& key) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  }
  return {};
}

}  // namespace

PrivatePostgres::PrivatePostgres() {
  std::error_code ec;
  folder_ = std::filesystem::temp_directory_path(ec) / ("zorvel-pg-" + std::to_string(std::rand()));
  std::filesystem::create_directories(folder_, ec);
}

PrivatePostgres::~PrivatePostgres() {
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

bool PrivatePostgres::Start() {
  std::string handed;
  if (const std::string direct = Variable("ZORVEL_TEST_POSTGRES"); !direct.empty()) {
    handed = "connection=" + direct + "\n";
  } else if (const std::string file = Variable("ZORVEL_TEST_POSTGRES_FILE"); !file.empty()) {
    std::ifstream in(PathFromUtf8(file), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    handed = text.str();
    if (handed.empty()) log_ += "the file " + file + " names no server (did the fixture start it?)\n";
  } else {
    log_ += "no server handed to the run: set ZORVEL_TEST_POSTGRES or ZORVEL_TEST_POSTGRES_FILE\n";
  }
  base_ = Field(handed, "connection");
  handed_ = handed;
  started_ = !base_.empty();
  return started_;
}

// The fixture stops the server at the end of the run; a test's own stop is
// the handed command.
void PrivatePostgres::Stop() {
  if (!started_) return;
  started_ = false;
  RunHandedCommand("halt");
}

bool PrivatePostgres::Restart() {
  started_ = RunHandedCommand("restart");
  return started_;
}

bool PrivatePostgres::Pause() { return RunHandedCommand("pause"); }
bool PrivatePostgres::Resume() { return RunHandedCommand("resume"); }

std::string PrivatePostgres::ConnectionString(const std::string& database) const {
  return base_ + " dbname=" + database;
}

std::string PrivatePostgres::log() const { return log_; }

bool PrivatePostgres::RunHandedCommand(const std::string& what) {
  const std::string program = Field(handed_, what + "-program");
  std::wstring line = PathFromUtf8(Field(handed_, what + "-line")).wstring();
  const std::filesystem::path done = PathFromUtf8(Field(handed_, what + "-done"));
  std::error_code ec;
  std::filesystem::remove(done, ec);
  if (program.empty()) {
    log_ += "the server handed to the run has no " + what + " command\n";
    return false;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(PathFromUtf8(program).wstring().c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process)) {
    log_ += program + ": not started, Windows error " + std::to_string(::GetLastError()) + "\n";
    return false;
  }
  ::WaitForSingleObject(process.hProcess, INFINITE);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  // A Linux program's end is not the one Wine waits for: the command says it
  // is done in a file of its own.
  if (done.empty()) return true;
  for (int tenth = 0; tenth < 600; ++tenth) {
    if (std::filesystem::exists(done)) return true;
    ::Sleep(100);
  }
  log_ += what + ": not done within a minute\n";
  return false;
}

}  // namespace zorvel::test
