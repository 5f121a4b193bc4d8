// What a dump file proves of itself: a copy torn or rewritten on its way is
// kept as damaged, never as another reading of its crane.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "command_run.h"
#include "register/dump_import.h"
#include "register_fixture.h"
#include "sample_dumps.h"

namespace zorvel::test {
namespace {

namespace fs = std::filesystem;

class DumpDamageTest : public RegisterTest {};

TEST_P(DumpDamageTest, AFileThatIsNoWholeContainerIsKeptAsDamagedAndJoinsNoCrane) {
  fs::path rpk;
  for (const fs::path& sample : SampleDumps()) {
    if (sample.extension() == ".rpk") rpk = sample;
  }
  ASSERT_FALSE(rpk.empty());
  const std::string bytes = ReadText(rpk);
  struct Case {
    std::string name;
    std::string bytes;
    std::string reason;
  };
  std::string flipped = bytes;
  flipped[1000] = static_cast<char>(flipped[1000] ^ 0x10);
  const Case cases[] = {
      {"flipped.rpk", flipped, "контрольная сумма"},
      {"short.rpk", bytes.substr(0, bytes.size() - 1), "длиной 271066 байт"},
      {"padded.rpk", bytes + std::string(6, '\0'), "длиной 271073 байт"},
  };
  auto reg = Open();
  ASSERT_TRUE(reg);
  std::vector<fs::path> files;
  for (const Case& c : cases) {
    files.push_back(folder_.path() / c.name);
    std::ofstream(files.back(), std::ios::binary) << c.bytes;
  }
  Result<ImportSummary> added = ImportDumps(*reg, files, ProgramLocations());
  ASSERT_TRUE(added.ok()) << added.error().message;
  EXPECT_EQ(added->added, 3u);
  ASSERT_EQ(added->damaged.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(added->damaged[i].path.filename(), cases[i].name);
    EXPECT_NE(added->damaged[i].reason.find(cases[i].reason), std::string::npos) << added->damaged[i].reason;
  }
  EXPECT_TRUE(reg->Cranes().value().empty()) << "a damaged copy became a reading of its crane";
  const std::vector<RegisterEntry> stored = reg->Entries(reg->Digests().value()).value();
  ASSERT_EQ(stored.size(), 3u);
  for (const RegisterEntry& entry : stored) EXPECT_FALSE(entry.damage.empty()) << entry.digest;
  // The genuine file is one reading of its crane.
  const std::vector<fs::path> genuine = {rpk};
  ASSERT_TRUE(ImportDumps(*reg, genuine, ProgramLocations()).ok());
  const std::vector<CraneSummary> cranes = reg->Cranes().value();
  ASSERT_EQ(cranes.size(), 1u);
  EXPECT_EQ(cranes[0].readings, 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, DumpDamageTest, testing::Values(SqlEngine::kSqlite, SqlEngine::kPostgres),
                         EngineName);

}  // namespace
}  // namespace zorvel::test
