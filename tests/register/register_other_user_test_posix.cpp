// An SQLite register beside other local users: what one of them plants
// (links, files made in advance, files beside the register) is refused; a
// register made is its user's alone; a register that cannot be written is
// read as it stands, and a command that only reads makes nothing.
//
// The tests run as root (as CI does) and play the other user as nobody.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "base/utf8_path.h"
#include "command_run.h"
#include "register/dump_import.h"
#include "register/open_register.h"
#include "register_fixture.h"
#include "sample_dumps.h"
#include "test_folder.h"

namespace zorvel::test {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kOtherUser = 65534;  // nobody

// `act` done as the other user, in a child process; true when it succeeded.
bool AsOtherUser(const std::function<bool()>& act) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0) ::_exit(126);
    bool done = false;
    try {
      done = act();
    } catch (...) {
    }
    ::_exit(done ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

mode_t ModeOf(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

class OtherUserTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::geteuid(), 0u) << "these tests play another local user (nobody) and need to run as root, as CI does";
    // The test's folder open to look into, as a home folder is; in it, a
    // folder every user may make files in, as /tmp: sticky and open to all.
    ::chmod(folder_.path().c_str(), 0755);
    shared_ = folder_.path() / "shared";
    fs::create_directory(shared_);
    ::chmod(shared_.c_str(), 01777);
  }

  static Result<std::unique_ptr<DumpRegister>> Open(const fs::path& file) {
    return OpenRegister(PathToUtf8(file), RegisterAccess::kCreateIfMissing);
  }

  static void ExpectRefused(const Result<std::unique_ptr<DumpRegister>>& opened, const std::string& reason) {
    ASSERT_FALSE(opened.ok()) << "opened";
    EXPECT_NE(opened.error().message.find(reason), std::string::npos) << opened.error().message;
  }

  TestFolder folder_;
  fs::path shared_;
};

TEST_F(OtherUserTest, WhatAnotherUserPlantsForTheRegisterIsRefusedAndNothingIsLeftBehind) {
  // The victim's own file, which a followed link would turn into a register.
  const fs::path mine = folder_.path() / "notes.txt";
  std::ofstream(mine) << "мои заметки";
  struct Case {
    std::string what;
    std::function<bool()> plant;  // as the other user, in the shared folder
    std::string reason;
  };
  const fs::path file = shared_ / "register.sqlite";
  auto link = [](const fs::path& to, const fs::path& at) {
    return [=] { return ::symlink(to.c_str(), at.c_str()) == 0; };
  };
  auto open_file = [](const fs::path& at) {
    return [=] {
      std::ofstream(at) << "";
      return ::chmod(at.c_str(), 0666) == 0;
    };
  };
  std::vector<Case> cases = {
      {"a link to the victim's file", link(mine, file), "система по таким ссылкам не переходит"},
      {"a world-writable file made in advance", open_file(file), "принадлежит другому пользователю (nobody)"},
  };
  for (std::string_view suffix : {"-wal", "-shm", "-journal"}) {
    fs::path beside = file;
    beside += std::string(suffix);
    cases.push_back(
        {std::string("a link planted for ") + std::string(suffix), link(mine, beside), "рядом с ним ссылка"});
    cases.push_back({std::string("a file planted for ") + std::string(suffix), open_file(beside),
                     "принадлежит другому пользователю"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(AsOtherUser(c.plant));
    ExpectRefused(Open(file), c.reason);
    ExpectRefused(OpenRegister(PathToUtf8(file), RegisterAccess::kExisting), "");
    EXPECT_EQ(ReadText(mine), "мои заметки");
    // Only what the other user made is there: no register was left behind.
    std::vector<fs::path> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(shared_)) left.push_back(entry.path());
    ASSERT_EQ(left.size(), 1u);
    struct stat st {};
    ASSERT_EQ(::lstat(left[0].c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kOtherUser) << left[0];
    fs::remove(left[0]);
  }
}

TEST_F(OtherUserTest, ARegisterOthersMayWriteIsRefusedWithItsModeAndServesOnceTightened) {
  const fs::path file = folder_.path() / "register.sqlite";
  ASSERT_TRUE(Open(file).ok());
  ::chmod(file.c_str(), 0664);
  ExpectRefused(Open(file), "права 0664");
  ::chmod(file.c_str(), 0600);
  EXPECT_TRUE(Open(file).ok());
}

TEST_F(OtherUserTest, ANewRegisterAndItsFoldersAndJournalAreTheUsersAlone) {
  const fs::path file = folder_.path() / "data" / "zorvel" / "register.sqlite";
  Result<std::unique_ptr<DumpRegister>> opened = Open(file);
  ASSERT_TRUE(opened.ok()) << opened.error().message;
  ASSERT_TRUE(ImportDumps(**opened, SampleDumps(), ProgramLocations()).ok());
  EXPECT_EQ(ModeOf(file), 0600u);
  fs::path wal = file;
  wal += "-wal";
  ASSERT_TRUE(fs::exists(wal)) << "the register is open";
  EXPECT_EQ(ModeOf(wal), 0600u);
  EXPECT_EQ(ModeOf(folder_.path() / "data"), 0700u);
  EXPECT_EQ(ModeOf(file.parent_path()), 0700u);
  EXPECT_FALSE(AsOtherUser([&] { return std::ifstream(file).good(); })) << "another user read the register";
}

// Media nobody can write, played by a folder the other user cannot write to:
// every command that reads works there, and none makes anything.
TEST_F(OtherUserTest, ARegisterThatCannotBeWrittenIsListedCheckedExportedAndCopiedFrom) {
  const fs::path media = folder_.path() / "media";
  fs::create_directory(media);
  const fs::path file = media / "register.sqlite";
  {
    Result<std::unique_ptr<DumpRegister>> opened = Open(file);
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    ASSERT_TRUE(ImportDumps(**opened, SampleDumps(), ProgramLocations()).ok());
  }
  std::ofstream(media / "empty.sqlite") << "";
  ::chmod(file.c_str(), 0644);
  ::chmod((media / "empty.sqlite").c_str(), 0644);
  ::chmod(media.c_str(), 0755);
  std::vector<std::string> before;
  for (const fs::directory_entry& entry : fs::directory_iterator(media)) before.push_back(PathToUtf8(entry.path()));
  const std::string before_bytes = ReadText(file);

  // The other user's own places for the command's files and its outputs.
  const fs::path own = shared_ / "own";
  ASSERT_TRUE(AsOtherUser([&] { return fs::create_directory(own); }));
  const std::string environment = "HOME=" + PathToUtf8(own) + " XDG_STATE_HOME=" + PathToUtf8(own / "state") +
                                  " XDG_DATA_HOME=" + PathToUtf8(own / "data") +
                                  " XDG_CONFIG_HOME=" + PathToUtf8(own / "config");
  auto as_other = [&](const std::vector<std::string>& args) {
    std::vector<std::string> all = {"--reuid=65534", "--regid=65534", "--clear-groups", "env"};
    std::istringstream words(environment);
    for (std::string word; words >> word;) all.push_back(word);
    all.push_back(ZORVEL_CLI);
    all.push_back("register");
    all.insert(all.end(), args.begin(), args.end());
    return RunCommand(own, "/usr/bin/setpriv", all);
  };
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string said;
  };
  const Case cases[] = {
      {{"cranes", "--register", PathToUtf8(file)}, 0, "КС-"},
      {{"check", "--register", PathToUtf8(file)}, 0, "Повреждений нет"},
      {{"export", "1", "-o", PathToUtf8(own / "one.rpk"), "--register", PathToUtf8(file)}, 0, "one.rpk"},
      {{"copy", PathToUtf8(file), PathToUtf8(own / "copy.sqlite")}, 0, ""},
      {{"cranes", "--register", PathToUtf8(media / "empty.sqlite")}, 1, "еще нет реестра"},
      {{"cranes", "--register", PathToUtf8(media / "missing.sqlite")}, 1, "не найден"},
  };
  for (const Case& c : cases) {
    const CliRun run = as_other(c.args);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.args[0] << "\n" << run.out << run.err;
    EXPECT_NE((run.out + run.err).find(c.said), std::string::npos) << run.out << run.err;
  }
  EXPECT_TRUE(fs::exists(own / "one.rpk"));
  std::vector<std::string> after;
  for (const fs::directory_entry& entry : fs::directory_iterator(media)) after.push_back(PathToUtf8(entry.path()));
  EXPECT_EQ(after, before) << "a command that reads made a file";
  EXPECT_EQ(ReadText(file), before_bytes);
  EXPECT_EQ(fs::file_size(media / "empty.sqlite"), 0u);
}

TEST_F(OtherUserTest, ExportNeitherReplacesAFileUnlessToldNorWritesOverTheRegistersJournal) {
  const fs::path file = folder_.path() / "register.sqlite";
  {
    Result<std::unique_ptr<DumpRegister>> opened = Open(file);
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    ASSERT_TRUE(ImportDumps(**opened, SampleDumps(), ProgramLocations()).ok());
  }
  const fs::path source = folder_.path() / "source.rpk";
  std::ofstream(source) << "another crane's reading";
  auto export_to = [&](const fs::path& out, bool force) {
    std::vector<std::string> args = {"register", "export", "1", "-o", PathToUtf8(out), "--register", PathToUtf8(file)};
    if (force) args.push_back("--force");
    return RunCli(folder_.path(), args);
  };
  CliRun refused = export_to(source, false);
  EXPECT_EQ(refused.exit_code, 5) << refused.err;
  EXPECT_NE(refused.err.find("уже есть"), std::string::npos) << refused.err;
  EXPECT_EQ(ReadText(source), "another crane's reading");
  CliRun forced = export_to(source, true);
  EXPECT_EQ(forced.exit_code, 0) << forced.err;
  EXPECT_NE(ReadText(source), "another crane's reading");
  for (std::string_view suffix : {"-wal", "-shm", "-journal"}) {
    fs::path beside = file;
    beside += std::string(suffix);
    CliRun onto = export_to(beside, true);
    EXPECT_EQ(onto.exit_code, 5) << suffix << onto.err;
    EXPECT_NE(onto.err.find("рядом с реестром"), std::string::npos) << onto.err;
    EXPECT_FALSE(fs::exists(beside));
  }
}

}  // namespace
}  // namespace zorvel::test
