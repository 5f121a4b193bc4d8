// zorvel-cli register add waiting for another writer: it says who holds the
// register, and Ctrl+C or SIGTERM ends it at once with the shell's code for
// the signal, nothing of it stored.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "command_run.h"
#include "register/sqlite_connection.h"
#include "register_fixture.h"
#include "sample_dumps.h"

extern char** environ;

namespace zorvel::test {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

// zorvel-cli started with its error output into `err`; its pid.
pid_t StartCli(const std::vector<std::string>& args, const std::filesystem::path& err) {
  std::vector<std::string> words = {ZORVEL_CLI};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

struct SignalCase {
  int signal_number;
  int exit_code;
};

class RegisterSignalTest : public testing::TestWithParam<SignalCase> {};

TEST_P(RegisterSignalTest, AnAddWaitingForTheLockNamesItsHolderAndEndsOnTheSignal) {
  TestFolder folder;
  const std::filesystem::path file = folder.path() / "register.sqlite";
  {
    Result<std::unique_ptr<DumpRegister>> made = OpenRegister(file.string(), RegisterAccess::kCreateIfMissing);
    ASSERT_TRUE(made.ok()) << made.error().message;
  }
  Result<std::unique_ptr<SqlConnection>> holder = OpenSqliteConnection(file, false);
  ASSERT_TRUE(holder.ok()) << holder.error().message;
  ASSERT_TRUE((*holder)->BeginWrite().ok());

  const std::filesystem::path err = folder.path() / "stderr.txt";
  const pid_t cli = StartCli({"register", "add", kSamplesFolder.string(), "--register", file.string(),
                              "--program-folder", ZORVEL_PROGRAM_DIR},
                             err);
  ASSERT_GT(cli, 0);
  std::string said;
  for (int i = 0; i < 200 && said.find("занят") == std::string::npos; ++i) {
    std::this_thread::sleep_for(50ms);
    said = ReadText(err);
  }
  EXPECT_THAT(said, HasSubstr("pid " + std::to_string(::getpid())));
  ::kill(cli, GetParam().signal_number);
  const auto signalled = std::chrono::steady_clock::now();
  int status = 0;
  ASSERT_EQ(::waitpid(cli, &status, 0), cli);
  EXPECT_LT(std::chrono::steady_clock::now() - signalled, 3s);
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << ReadText(err);
  EXPECT_EQ(WEXITSTATUS(status), GetParam().exit_code) << ReadText(err);

  (*holder)->Rollback();
  Result<std::unique_ptr<DumpRegister>> reg = OpenRegister(file.string(), RegisterAccess::kExisting);
  ASSERT_TRUE(reg.ok()) << reg.error().message;
  Result<std::vector<std::string>> digests = (*reg)->Digests();
  ASSERT_TRUE(digests.ok()) << digests.error().message;
  EXPECT_TRUE(digests->empty());
}

INSTANTIATE_TEST_SUITE_P(Signals, RegisterSignalTest,
                         testing::Values(SignalCase{SIGINT, 130}, SignalCase{SIGTERM, 143}),
                         [](const testing::TestParamInfo<SignalCase>& signal_case) {
                           return signal_case.param.signal_number == SIGINT ? "CtrlC" : "Sigterm";
                         });

}  // namespace
}  // namespace zorvel::test
