// What a dump file proves of itself: a copy torn or rewritten on its way is
// kept as damaged, never as another reading of its crane.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "base/utf8_path.h"
#include "command_run.h"
#include "register/dump_digest.h"
#include "register/dump_import.h"
#include "register/open_register.h"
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
  const std::string sai = ReadText(kSamplesFolder / PathFromUtf8("КБ-403 №00011474 17.12.2021 08-33.sai"));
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
    files.push_back(folder_.path() / PathFromUtf8(c.name));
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

// A torn or padded copy of a stored reading is kept as a damaged copy of it;
// damage inside the image makes it no copy of anything.
TEST_P(DumpDamageTest, ADamagedCopyOfAStoredReadingPointsAtIt) {
  const fs::path rpk = kSamplesFolder / PathFromUtf8("КС-35714 №17986 14.09.2023 16-05.rpk");
  const std::string bytes = ReadText(rpk);
  auto reg = Open();
  ASSERT_TRUE(reg);
  const std::vector<fs::path> genuine = {rpk};
  ASSERT_TRUE(ImportDumps(*reg, genuine, ProgramLocations()).ok());
  const std::int64_t reading = reg->Find(DumpDigest(bytes)).value()->visit;
  std::string flipped = bytes;
  flipped[1000] = static_cast<char>(flipped[1000] ^ 0x10);
  const std::pair<std::string, std::string> copies[] = {
      {"short.rpk", bytes.substr(0, bytes.size() - 1)}, {"padded.rpk", bytes + std::string(6, '\0')}, {"flipped.rpk", flipped}};
  std::vector<fs::path> files;
  for (const auto& [name, content] : copies) {
    files.push_back(folder_.path() / name);
    std::ofstream(files.back(), std::ios::binary) << content;
  }
  Result<ImportSummary> added = ImportDumps(*reg, files, ProgramLocations());
  ASSERT_TRUE(added.ok()) << added.error().message;
  ASSERT_EQ(added->damaged.size(), 3u);
  const std::int64_t expected[] = {reading, reading, 0};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(added->damaged[i].copy_of, expected[i]) << copies[i].first;
    EXPECT_EQ(reg->Find(DumpDigest(copies[i].second)).value()->copy_of, expected[i]) << copies[i].first;
  }
  const std::vector<CraneSummary> cranes = reg->Cranes().value();
  ASSERT_EQ(cranes.size(), 1u);
  EXPECT_EQ(cranes[0].readings, 1);
}

// A file rewritten in place while it is added, by a writer that keeps its
// time of change as cp -p does. A read that meets the change refuses the
// file by name; whatever is stored is the bytes its digest was taken of.
// (A read that falls wholly between two pieces of the writer's sees bytes the
// file held for a moment: no reader can tell those from a file written so.)
TEST(DumpChangedWhileReadTest, IsRefusedByNameOrStoredAsTheBytesItsDigestWasTakenOf) {
  const fs::path kinds[] = {kSamplesFolder / PathFromUtf8("КС-35714 №17986 14.09.2023 16-05.rpk"),
                            kSamplesFolder / PathFromUtf8("КС-35714 №17986 29.09.2023 16-05.rpk")};
  const std::string versions[] = {ReadText(kinds[0]), ReadText(kinds[1])};
  ASSERT_EQ(versions[0].size(), versions[1].size());
  TestFolder folder;
  const fs::path file = folder.path() / "rewritten.rpk";
  std::ofstream(file, std::ios::binary) << versions[0];
  const fs::file_time_type kept = fs::last_write_time(file);

  std::atomic<bool> done{false};
  std::jthread writer([&] {
    for (std::size_t turn = 1; !done; ++turn) {
      const std::string& next = versions[turn % 2];
      std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
      // In pieces, as a copy over a slow link writes it.
      for (std::size_t at = 0; at < next.size(); at += 65536) {
        out.write(next.data() + at, static_cast<std::streamsize>(std::min<std::size_t>(65536, next.size() - at)));
        out.flush();
      }
      out.close();
      std::error_code ec;
      fs::last_write_time(file, kept, ec);
    }
  });
  Result<std::unique_ptr<DumpRegister>> reg = OpenRegister(":memory:", RegisterAccess::kCreateIfMissing);
  ASSERT_TRUE(reg.ok()) << reg.error().message;
  for (int attempt = 0; attempt < 200; ++attempt) {
    Result<AddOutcome> added = ImportDumpFile(**reg, file, ProgramLocations());
    if (added) continue;
    EXPECT_NE(added.error().message.find("rewritten.rpk"), std::string::npos) << added.error().message;
    EXPECT_NE(added.error().message.find("изменился"), std::string::npos) << added.error().message;
  }
  done = true;
  Result<std::vector<std::string>> digests = (*reg)->Digests();
  ASSERT_TRUE(digests.ok()) << digests.error().message;
  Result<std::vector<RegisterEntry>> stored = (*reg)->Entries(*digests);
  ASSERT_TRUE(stored.ok()) << stored.error().message;
  for (const RegisterEntry& entry : *stored) {
    EXPECT_EQ(DumpDigest(entry.bytes), entry.digest);
  }
  Result<CheckSummary> checked = (*reg)->Check();
  ASSERT_TRUE(checked.ok()) << checked.error().message;
  EXPECT_TRUE(checked->damaged.empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, DumpDamageTest, testing::Values(SqlEngine::kSqlite, SqlEngine::kPostgres),
                         EngineName);

}  // namespace
}  // namespace zorvel::test
