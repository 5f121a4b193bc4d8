// The register in passing: the setting that turns it off, a register that
// cannot be opened, and the background register's retry of what such a
// register refused.
#include "app/register_in_passing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "app/background_register.h"
#include "base/file_io.h"
#include "base/ini_file.h"
#include "base/utf8_path.h"
#include "register/open_register.h"
#include "sample_dumps.h"
#include "test_folder.h"
#include "workspace/settings.h"

namespace zorvel {
namespace {

namespace fs = std::filesystem;

// Runs AddToRegisterNow against a temporary program folder whose settings file each test writes
// for itself. The outcome tells what was added, what was known already, and whether the register
// failed, and the files left in the folder show which register was really used. Further tests
// check which register texts are taken as paths or connections, and how BackgroundRegister queues
// dumps on its own thread, with a function in place of the real register. The fixture's folder is
// declared before the locations because they are built from its path.
class PassingTest : public ::testing::Test {
 protected:
  void Settings(std::vector<std::pair<std::string, std::string>> keys) {
    IniFile ini;
    // A failed ASSERT leaves only this helper, not the test that called it, though the test is
    // still marked failed.
    for (const auto& [key, value] : keys) ASSERT_TRUE(ini.Set(kSettingsSection, key, value));
    ASSERT_TRUE(ini.Save(SettingsPath(program_.path())));
  }
  fs::path RegisterFile() const { return program_.path() / "register.sqlite"; }

  TestFolder program_;
  DataLocations locations_ = LocationsInOneFolder(program_.path());
  const std::vector<fs::path> samples_ = test::SampleDumps();
};

TEST_F(PassingTest, DumpsReachTheRegisterOfTheSettingsAndAreKnownTheSecondTime) {
  ASSERT_GE(samples_.size(), 2u);
  const fs::path dumps[] = {samples_[0], samples_[1]};
  Settings({{kKeyRegister, PathToUtf8(RegisterFile())}});
  PassingOutcome first = AddToRegisterNow(locations_, dumps);
  // The message is built only when the check fails, and then there is a problem for front() to
  // return.
  EXPECT_TRUE(first.problems.empty()) << first.problems.front();
  EXPECT_EQ(first.added, 2u);
  // The same two dumps again: none is added and both are counted as known, so repeating a call
  // makes no duplicates.
  PassingOutcome again = AddToRegisterNow(locations_, dumps);
  EXPECT_EQ(again.added, 0u);
  EXPECT_EQ(again.known, 2u);
}

TEST_F(PassingTest, TheSettingTurnsItOffAndNoRegisterIsMade) {
  Settings({{kKeyAddToRegister, "0"}});
  const fs::path dumps[] = {samples_.at(0)};
  const PassingOutcome outcome = AddToRegisterNow(locations_, dumps);
  EXPECT_TRUE(outcome.turned_off);
  EXPECT_FALSE(fs::exists(RegisterFile()));
}

TEST_F(PassingTest, ARegisterThatCannotBeOpenedIsNamedAndCanBeTriedAgain) {
  // The file exists but is not a database, so the opening fails on its content and not on a
  // missing path.
  std::ofstream(program_.path() / PathFromUtf8("чужой.sqlite")) << "не реестр";
  Settings({{kKeyRegister, PathToUtf8(program_.path() / PathFromUtf8("чужой.sqlite"))}});
  const fs::path dumps[] = {samples_.at(0)};
  const PassingOutcome outcome = AddToRegisterNow(locations_, dumps);
  ASSERT_EQ(outcome.problems.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this checks the beginning
  // of the message.
  EXPECT_EQ(outcome.problems[0].rfind("дамп не добавлен в реестр: ", 0), 0u) << outcome.problems[0];
  EXPECT_NE(outcome.problems[0].find("чужой.sqlite"), std::string::npos) << outcome.problems[0];
  EXPECT_TRUE(outcome.register_failed);
}

// Every file the program folder holds, by name.
std::set<std::string> NamesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(PathToUtf8(entry.path().filename()));
  return names;
}

TEST_F(PassingTest, TheRegisterOfAUtf8SettingsFileIsTheOneUsed) {
  const fs::path team = program_.path() / PathFromUtf8("команда.sqlite");
  // Written as raw text and not through IniFile, so the file holds UTF-8 whatever encoding IniFile
  // saves in.
  ASSERT_TRUE(WriteFileAtomically(SettingsPath(program_.path()), "[Настройки]\nРеестр=" + PathToUtf8(team) + "\n"));
  const fs::path dumps[] = {samples_.at(0)};
  const PassingOutcome outcome = AddToRegisterNow(locations_, dumps);
  EXPECT_TRUE(outcome.problems.empty()) << outcome.problems.front();
  EXPECT_EQ(outcome.added, 1u);
  EXPECT_TRUE(fs::exists(team));
  EXPECT_FALSE(fs::exists(RegisterFile()));
}

// A setting that names no register, or settings that cannot be read, are
// named; no other register takes the dump in their place.
TEST_F(PassingTest, ASettingThatCannotBeUsedIsNamedAndNoOtherRegisterTakesTheDump) {
  const fs::path dumps[] = {samples_.at(0)};
  // Near misses of a connection: one slash instead of two, another database's scheme, a key in the
  // wrong case, a misspelled key, a scheme without slashes. Taken as paths, they would quietly
  // create a local file under that name.
  for (const char* setting : {"postgresql:/db.example/zorvel", "mysql://db.example/zorvel", "Host=db.example",
                              "hots=db.example dbname=zorvel", "postgres:db"}) {
    Settings({{kKeyRegister, setting}});
    const PassingOutcome outcome = AddToRegisterNow(locations_, dumps);
    ASSERT_EQ(outcome.problems.size(), 1u) << setting;
    EXPECT_NE(outcome.problems[0].find("Настройка \"Реестр\""), std::string::npos) << outcome.problems[0];
    EXPECT_NE(outcome.problems[0].find("ZorvelXL.ini"), std::string::npos) << outcome.problems[0];
    EXPECT_TRUE(outcome.register_failed) << setting;
    EXPECT_EQ(outcome.added + outcome.known, 0u) << setting;
    // Comparing the whole folder catches a register created under any name, not just the usual
    // one.
    EXPECT_EQ(NamesIn(program_.path()), std::set<std::string>{"ZorvelXL.ini"}) << setting;
  }
  fs::remove(SettingsPath(program_.path()));
  // A folder in place of the settings file exists but cannot be read as a file, and this holds for
  // root too, unlike a file with its permissions taken away.
  fs::create_directory(SettingsPath(program_.path()));
  const PassingOutcome unreadable = AddToRegisterNow(locations_, dumps);
  ASSERT_EQ(unreadable.problems.size(), 1u);
  EXPECT_NE(unreadable.problems[0].find("ZorvelXL.ini"), std::string::npos) << unreadable.problems[0];
  EXPECT_EQ(NamesIn(program_.path()), std::set<std::string>{"ZorvelXL.ini"});
}

// Paths are still paths, "=" in a name or a drive letter included.
TEST(RegisterTarget, OnlyTextsWrittenAsConnectionStringsAreRefused) {
  // An "=" or a word such as "postgres" does not make a connection: "reg=1.sqlite" and
  // "postgres.sqlite" remain file names.
  for (const char* path : {"реестр.sqlite", "reg=1.sqlite", "/data/a b=c.sqlite", "postgres.sqlite",
                           "C:\\Реестр\\register.sqlite", "postgresql_backup/register.sqlite", ":memory:"}) {
    EXPECT_EQ(WhyNoRegister(path), "") << path;
  }
  for (const char* connection : {"postgresql://db/zorvel", "postgres://db/zorvel", "host=db dbname=zorvel"}) {
    EXPECT_EQ(WhyNoRegister(connection), "") << connection;
  }
  for (const char* wrong : {"postgresql:/db/zorvel", "Postgresql://db/zorvel", "mysql://db/zorvel", "HOST=db",
                            "hots=db dbname=zorvel", "file:///srv/register.sqlite"}) {
    EXPECT_NE(WhyNoRegister(wrong), "") << wrong;
    // The opening must refuse these texts as well, even with leave to create a missing register;
    // otherwise a mistyped address would become a new file.
    Result<std::unique_ptr<DumpRegister>> opened = OpenRegister(wrong, RegisterAccess::kCreateIfMissing);
    EXPECT_FALSE(opened) << wrong;
  }
}

TEST(BackgroundRegister, WhatTheRegisterRefusedGoesAgainWithTheNextDumps) {
  // Guards the list of tries, which is filled by the register's thread and read by the test.
  std::mutex mutex;
  std::vector<std::vector<fs::path>> tries;
  std::atomic<bool> register_up{false};
  std::atomic<int> reports{0};
  BackgroundRegister background(
      [&](std::span<const fs::path> dumps) {
        std::lock_guard lock(mutex);
        tries.emplace_back(dumps.begin(), dumps.end());
        PassingOutcome outcome;
        // While the register is down the outcome says so, and this flag is what makes the dumps be
        // kept for another try.
        outcome.register_failed = !register_up;
        if (register_up) outcome.added = dumps.size();
        return outcome;
      },
      [&](const PassingOutcome&) { ++reports; });
  background.Add({"a.rpk"});
  // The first try must be over before the register comes up, or "a.rpk" might be added at once and
  // there would be nothing to retry.
  ASSERT_TRUE(background.WaitUntilIdle(std::chrono::seconds(10)));
  register_up = true;
  // "a.rpk" is handed in again on purpose: kept from the first try and present in the new list, it
  // must still go only once.
  background.Add({"b.rpk", "a.rpk"});
  ASSERT_TRUE(background.WaitUntilIdle(std::chrono::seconds(10)));
  std::lock_guard lock(mutex);
  ASSERT_EQ(tries.size(), 2u);
  EXPECT_EQ(tries[0], std::vector<fs::path>{"a.rpk"});
  // Each dump once, the one kept from before first.
  EXPECT_EQ(tries[1], (std::vector<fs::path>{"a.rpk", "b.rpk"}));
  // One report for each try, the failed one included.
  EXPECT_EQ(reports, 2);
}

TEST(BackgroundRegister, ClosingTriesWhatWasHandedInButDoesNotWaitForAHungRegister) {
  // Shared: the register's thread outlives the object, and this test too.
  auto tried = std::make_shared<std::atomic<int>>(0);
  auto release = std::make_shared<std::atomic<bool>>(false);
  const auto started = std::chrono::steady_clock::now();
  {
    // The inner block ends the object's life while its register is still hanging, so the time
    // measured includes the destructor.
    BackgroundRegister background(
        [tried, release](std::span<const fs::path>) {
          ++*tried;
          // A server that stopped answering, until its own deadline.
          while (!*release) std::this_thread::sleep_for(std::chrono::milliseconds(10));
          return PassingOutcome{};
        },
        [](const PassingOutcome&) {});
    background.Add({"a.rpk"});
  }
  const auto waited = std::chrono::steady_clock::now() - started;
  // The dump was handed in just before closing, so a count of 1 shows that closing did not drop it
  // untried.
  EXPECT_EQ(*tried, 1);
  // The register is released only after this check, so a destructor that waited for it would never
  // get here.
  EXPECT_LT(waited, std::chrono::seconds(10));
  *release = true;
}

}  // namespace
}  // namespace zorvel
