// One damaged stored dump costs at most the one reading stored against it:
// readings of a recorder are stored against a neighbour only when that one
// is stored whole, never in chains.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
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

class StoredDamageSpreadTest : public RegisterTest {};

// Damages one stored content at a time through a raw connection, has Check() list what no longer
// reads, then puts the content back, so the cases share one register without affecting each other.
TEST_P(StoredDamageSpreadTest, ADamagedStoredDumpSpoilsAtMostTheOneStoredAgainstIt) {
  const fs::path older = kSamplesFolder / PathFromUtf8("КС-35714 №17986 14.09.2023 16-05.rpk");
  const fs::path newer = kSamplesFolder / PathFromUtf8("КС-35714 №17986 29.09.2023 16-05.rpk");
  // Index i is the i-th reading by date: 0 and 1 are the September 2023 samples, 2 to 5 the four
  // made below. The case table and the spoiled sets use these indices.
  std::vector<std::string> digests;
  {
    auto reg = Open();
    ASSERT_TRUE(reg);
    const fs::path pair[] = {older, newer};
    ASSERT_TRUE(ImportDumps(*reg, pair, ProgramLocations()).ok());
    digests = {DumpDigest(ReadText(older)), DumpDigest(ReadText(newer))};
    // Four later readings of the recorder, in date order, each a few bytes on.
    const RegisterEntry base = DescribeDump(newer, ReadText(newer), {2024, 5, 1, 10, 0, 0});
    std::string bytes = base.bytes;
    for (int i = 0; i < 4; ++i) {
      RegisterEntry entry = base;
      // `bytes` carries over between rounds, so the changes add up: the first new reading differs
      // from the newer sample at offset 2000, the second at 2000 and 2064, the last at four
      // offsets up to 2192.
      bytes[2000 + 64 * i] ^= 0x33;
      entry.bytes = bytes;
      entry.digest = DumpDigest(bytes);
      char date[32];
      // Gives 2024-01-01 to 2024-04-01, all after the 2023 samples, so the order of adding is also
      // the date order.
      std::snprintf(date, sizeof date, "2024-0%d-01 10:00", i + 1);
      entry.reading_date = date;
      for (Sighting& s : entry.sightings) s.path += std::to_string(i);
      ASSERT_TRUE(reg->Add(entry).ok());
      digests.push_back(entry.digest);
    }
  }
  // Readings 0, 3 and 5 (by date) are stored against 0, 2 and 4, which are stored whole.
  struct Case {
    std::size_t damaged;
    std::set<std::size_t> spoiled;
  };
  // Damage to 0 also spoils 1 and damage to 2 also spoils 3, while 1 and 5, with nothing stored
  // against them, spoil only themselves.
  const Case cases[] = {{0, {0, 1}}, {1, {1}}, {2, {2, 3}}, {5, {5}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damaged);
    auto raw = Raw();
    ASSERT_TRUE(raw);
    Result<std::vector<SqlRow>> kept = raw->Query(
        "SELECT content FROM dump_contents WHERE dump_id = (SELECT id FROM dumps WHERE sha256 = ?)",
        std::vector<SqlValue>{std::string_view(digests[c.damaged])});
    ASSERT_TRUE(kept.ok() && kept->size() == 1u);
    // Kept to be written back at the end of the round; otherwise the damage of one case would show
    // up in the next one's findings.
    const std::string content = CellText((*kept)[0][0]);
    const SqlValue damage[] = {SqlBlob{"not zstd"}, std::string_view(digests[c.damaged])};
    const std::string update =
        "UPDATE dump_contents SET content = ? WHERE dump_id = (SELECT id FROM dumps WHERE sha256 = ?)";
    ASSERT_TRUE(raw->Execute(update, damage).ok());

    Result<CheckSummary> checked = Open()->Check();
    ASSERT_TRUE(checked.ok()) << checked.error().message;
    std::set<std::size_t> spoiled;
    for (const CheckFinding& finding : checked->damaged) {
      for (std::size_t i = 0; i < digests.size(); ++i) {
        if (digests[i] == finding.digest) spoiled.insert(i);
      }
    }
    EXPECT_EQ(spoiled, c.spoiled);

    const SqlValue repair[] = {SqlBlob{content}, std::string_view(digests[c.damaged])};
    ASSERT_TRUE(raw->Execute(update, repair).ok());
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, StoredDamageSpreadTest, testing::Values(SqlEngine::kSqlite, SqlEngine::kPostgres),
                         EngineName);

}  // namespace
}  // namespace zorvel::test
