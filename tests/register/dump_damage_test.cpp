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
  // A ВИТ-5М image behind which its reading program writes 201 bytes of trailer.
  const std::string sai = ReadText(kSamplesFolder / "КБ-403 №00011474 17.12.2021 08-33.sai");
  ASSERT_EQ(sai.size(), 270537u);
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
      {"short.sai", sai.substr(0, sai.size() - 1), "длиной 270536 байт, а у ВИТ-5М - 270537"},
      // The length of a ВИТ-3 file: a trailer this model's program never writes.
      {"other-trailer.pkd", sai + std::string(72, ' '), "длиной 270609 байт, а у ВИТ-5М - 270537"},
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
  for (const ImportRefusal& refusal : added->refused) ADD_FAILURE() << refusal.reason;
  EXPECT_EQ(added->added, std::size(cases));
  ASSERT_EQ(added->damaged.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(added->damaged[i].path.filename(), cases[i].name);
    EXPECT_NE(added->damaged[i].reason.find(cases[i].reason), std::string::npos) << added->damaged[i].reason;
  }
  EXPECT_TRUE(reg->Cranes().value().empty()) << "a damaged copy became a reading of its crane";
  const std::vector<RegisterEntry> stored = reg->Entries(reg->Digests().value()).value();
  ASSERT_EQ(stored.size(), std::size(cases));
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
