// Readings made in the field reach the team: with the team's server stopped
// a reading waits in the outbox, and once the server is back the next
// writing, or `register sync`, sends it; nothing lost, nothing doubled.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/register_in_passing.h"
#include "base/utf8_path.h"
#include "command_run.h"
#include "private_postgres.h"
#include "register/open_register.h"
#include "register/register_outbox.h"
#include "register_fixture.h"
#include "sample_dumps.h"
#include "test_folder.h"

namespace zorvel::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::size_t DumpsIn(const std::string& target) {
  Result<std::unique_ptr<DumpRegister>> opened = OpenRegister(target, RegisterAccess::kExisting);
  EXPECT_TRUE(opened.ok()) << opened.error().message;
  return opened.ok() ? (*opened)->Digests().value().size() : 0;
}

TEST(Outbox, AReadingMadeWithTheTeamServerStoppedReachesItWhenTheServerIsBack) {
  PrivatePostgres server;
  ASSERT_TRUE(server.Start()) << server.log();
  const std::string team = server.ConnectionString("postgres");
  TestFolder scratch;
  const fs::path program = ProgramFolderCopy(scratch.path());
  std::ofstream(program / "ZorvelXL.ini") << "[Настройки]\nРеестр=" + team + "\n";
  const DataLocations locations = LocationsInOneFolder(program);
  const fs::path outbox = OutboxFile(locations);
  const std::vector<fs::path> samples = SampleDumps();
  const fs::path first[] = {samples[1]}, second[] = {samples[2]}, third[] = {samples[3]};
  ASSERT_EQ(AddToRegisterNow(locations, first).added, 1u);

  server.Stop();
  PassingOutcome kept = AddToRegisterNow(locations, second);
  EXPECT_EQ(kept.kept, 1u);
  EXPECT_FALSE(kept.register_failed);
  ASSERT_FALSE(kept.problems.empty());
  EXPECT_NE(kept.problems[0].find("сохранен в очереди на отправку " + PathToUtf8(outbox)), std::string::npos)
      << kept.problems[0];
  EXPECT_EQ(OutboxPending(outbox).value(), 1u);
  CliRun paths = RunCommand(scratch.path(), ZORVEL_CLI, {"paths", "--program-folder", PathToUtf8(program)});
  EXPECT_NE(paths.out.find("Очередь на отправку: " + PathToUtf8(outbox) + " (ждут отправки: 1)"), std::string::npos)
      << paths.out;
  // Read-only commands leave the outbox alone.
  EXPECT_NE(
      RunCommand(scratch.path(), ZORVEL_CLI, {"register", "cranes", "--program-folder", PathToUtf8(program)}).exit_code,
      0);
  EXPECT_EQ(OutboxPending(outbox).value(), 1u);

  // Back: the next reading takes the waiting one with it.
  ASSERT_TRUE(server.Restart()) << server.log();
  PassingOutcome sent = AddToRegisterNow(locations, third);
  EXPECT_TRUE(sent.problems.empty()) << sent.problems[0];
  EXPECT_EQ(sent.sent, 1u);
  EXPECT_EQ(sent.added, 1u);
  EXPECT_EQ(OutboxPending(outbox).value(), 0u);
  EXPECT_EQ(DumpsIn(team), 3u);

  // Stopped again; this time sent by hand, twice: the second sends nothing.
  server.Stop();
  EXPECT_EQ(AddToRegisterNow(locations, first).kept, 1u);
  ASSERT_TRUE(server.Restart()) << server.log();
  for (const int round : {1, 2}) {
    CliRun sync =
        RunCommand(scratch.path(), ZORVEL_CLI, {"register", "sync", "--json", "--program-folder", PathToUtf8(program)});
    ASSERT_EQ(sync.exit_code, 0) << sync.err;
    const json summary = json::parse(sync.out);
    EXPECT_EQ(summary["sent"], 0) << round;  // the team had it already
    EXPECT_EQ(summary["known"], round == 1 ? 1 : 0);
    EXPECT_EQ(summary["left"], 0);
  }
  EXPECT_EQ(DumpsIn(team), 3u);
  // Where the dump was seen came along with it.
  Result<std::unique_ptr<DumpRegister>> reg = OpenRegister(team, RegisterAccess::kExisting);
  ASSERT_TRUE(reg.ok());
  const RegisterEntry waited = (*reg)->Visits("КС-35714 №17986").value().front();
  EXPECT_FALSE(waited.sightings.empty());
}

}  // namespace
}  // namespace zorvel::test
