// The register's cases that need POSIX to set up: a FIFO and links among the
// files added, and two processes forked to add at once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/utf8_path.h"
#include "command_run.h"
#include "register/dump_description.h"
#include "register/dump_digest.h"
#include "register/dump_import.h"
#include "register_fixture.h"
#include "sample_dumps.h"

namespace zorvel::test {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& path) { return ReadText(path); }

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

const fs::path kOlder = kSamplesFolder / PathFromUtf8("КС-35714 №17986 14.09.2023 16-05.rpk");

// Adds nothing to the base fixture; a suite name of its own lets these tests be instantiated for
// both engines at the end of the file.
class RegisterOnPosixTest : public RegisterTest {};

TEST_P(RegisterOnPosixTest, BadFilesAreRefusedWithTheirReasonAndNothingStoredChanges) {
  auto reg = Open();
  ASSERT_TRUE(reg);
  const fs::path start[] = {kOlder};
  ASSERT_TRUE(ImportDumps(*reg, start, ProgramLocations()).ok());
  const RegisterEntry before = reg->Find(DumpDigest(Bytes(kOlder)))->value();

  const fs::path bad = folder_.path() / "bad";
  fs::create_directories(bad);
  WriteBytes(bad / "truncated.rpk", Bytes(kOlder).substr(0, 100000));
  // One byte over the limit, so the size check is tried right at its edge.
  WriteBytes(bad / "oversized.rpk", std::string(kMaxDumpFileSize + 1, '\x55'));
  // Opening a FIFO to read blocks until a writer appears, and none does here, so an import that
  // simply opened it would hang the test.
  ASSERT_EQ(::mkfifo((bad / "fifo.rpk").c_str(), 0644), 0);
  fs::create_symlink("loop-b.rpk", bad / "loop-a.rpk");
  fs::create_symlink("loop-a.rpk", bad / "loop-b.rpk");
  fs::create_symlink("nowhere.rpk", bad / "dangling.rpk");
  fs::create_directory_symlink("..", bad / "parent");  // a folder loop, not followed

  struct Case {
    std::string file;
    std::string reason;
  };
  const Case cases[] = {
      {"truncated.rpk", "усечен"},       {"oversized.rpk", "больше любого дампа"},
      {"fifo.rpk", "именованный канал"}, {"loop-a.rpk", "по кругу"},
      {"loop-b.rpk", "по кругу"},        {"dangling.rpk", "в никуда"},
  };
  // The folder is walked for its entries, while missing.rpk is named outright and does not exist,
  // which must be reported as a refusal too.
  const fs::path folders[] = {bad, folder_.path() / "missing.rpk"};
  Result<ImportSummary> imported = ImportDumps(*reg, folders, ProgramLocations());
  ASSERT_TRUE(imported.ok()) << imported.error().message;
  EXPECT_EQ(imported->added + imported->known, 0u);
  std::map<std::string, std::string> reasons;
  for (const ImportRefusal& refusal : imported->refused) reasons[PathToUtf8(refusal.path.filename())] = refusal.reason;
  for (const Case& c : cases) {
    // Checked with count first because operator[] would insert an empty reason for an absent file
    // and so distort the size compared below.
    ASSERT_TRUE(reasons.count(c.file)) << c.file;
    EXPECT_NE(reasons[c.file].find(c.reason), std::string::npos) << c.file << ": " << reasons[c.file];
    EXPECT_NE(reasons[c.file].find(c.file), std::string::npos) << "the message names the file";
  }
  EXPECT_NE(reasons["missing.rpk"].find("не найден"), std::string::npos);
  // Six cases plus missing.rpk make seven; an eighth name would mean that something else, such as
  // the parent link, was refused.
  EXPECT_EQ(reasons.size(), std::size(cases) + 1);

  ASSERT_EQ(reg->Digests()->size(), 1u);
  const RegisterEntry after = reg->Find(before.digest)->value();
  EXPECT_EQ(after.sightings, before.sightings);
  EXPECT_EQ(after.counters, before.counters);
}

// Two processes adding overlapping folders at once: every dump once, every
// path it was seen at once.
TEST_P(RegisterOnPosixTest, TwoProcessesAddingOverlappingFoldersStoreEachDumpOnce) {
  // The register returned here is a temporary, closed at the end of the statement, so the children
  // inherit no open register from it.
  ASSERT_TRUE(Open());  // the schema exists before the race
  const std::vector<fs::path> dumps = SampleDumps();
  const fs::path a = folder_.path() / "a";
  const fs::path b = folder_.path() / "b";
  fs::create_directories(a);
  fs::create_directories(b);
  for (std::size_t i = 0; i < dumps.size(); ++i) {
    // Dumps 0 to 7 go to a and 3 onwards to b, so 3 to 7 are in both. The sum at the end holds
    // only with at least eight samples.
    if (i < 8) fs::copy_file(dumps[i], a / dumps[i].filename());
    if (i >= 3) fs::copy_file(dumps[i], b / dumps[i].filename());
  }
  std::vector<pid_t> children;
  // Folder a is given to two children, so identical paths race as well as identical contents.
  for (const fs::path& folder : {a, b, a}) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      Result<std::unique_ptr<DumpRegister>> opened = OpenRegister(target_, RegisterAccess::kCreateIfMissing);
      // _exit leaves without running the destructors of the test program's globals or flushing
      // output buffers copied from the parent. Code 2 means the register did not open, 1 that the
      // import failed or refused a file.
      if (!opened) ::_exit(2);
      const fs::path paths[] = {folder};
      Result<ImportSummary> imported = ImportDumps(**opened, paths, ProgramLocations());
      ::_exit(imported.ok() && imported->refused.empty() ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
  auto reg = Open();
  ASSERT_TRUE(reg);
  std::vector<std::string> digests = reg->Digests().value();
  EXPECT_EQ(digests.size(), dumps.size());
  EXPECT_EQ(std::set<std::string>(digests.begin(), digests.end()).size(), digests.size());
  std::size_t sightings = 0;
  const std::vector<RegisterEntry> entries = reg->Entries(digests).value();
  for (const RegisterEntry& entry : entries) sightings += entry.sightings.size();
  // One sighting per path: with 10 dumps, 8 in a and 7 in b give 15, and the second import of a
  // adds none.
  EXPECT_EQ(sightings, 8u + (dumps.size() - 3));
}

INSTANTIATE_TEST_SUITE_P(Engines, RegisterOnPosixTest, testing::Values(SqlEngine::kSqlite, SqlEngine::kPostgres),
                         EngineName);

}  // namespace
}  // namespace zorvel::test
