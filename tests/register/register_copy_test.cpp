// Copying a register someone may have changed: what the bytes give is read
// from them again on the target's side, and a dump that does not unpack is
// left behind by name while the rest are copied.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/utf8_path.h"
#include "command_run.h"
#include "register/dump_digest.h"
#include "register/dump_import.h"
#include "register/register_copy.h"
#include "register_fixture.h"
#include "sample_dumps.h"

namespace zorvel::test {
namespace {

namespace fs = std::filesystem;

// Runs CopyRegister against registers altered directly in the database, once on SQLite and once on
// PostgreSQL. Each test fills a source through ImportDumps, changes its tables over a raw
// connection, then copies it into a new target and looks at what arrived. The fixture's target_
// decides which database Open() and Raw() reach, so it is moved to NewTarget() only after the
// source is open. The first test alters the descriptive rows and leaves the bytes alone; the
// second spoils the bytes of one dump.
const fs::path kOlder = kSamplesFolder / PathFromUtf8("КС-35714 №17986 14.09.2023 16-05.rpk");
const fs::path kNewer = kSamplesFolder / PathFromUtf8("КС-35714 №17986 29.09.2023 16-05.rpk");

class CopyTest : public RegisterTest {
 protected:
  // Uses EXPECT, not ASSERT, because a fatal gtest assertion can only return from a void function.
  // A failed read of the entries gives an empty list, with the failure already recorded.
  std::vector<RegisterEntry> All(DumpRegister& reg) {
    Result<std::vector<std::string>> digests = reg.Digests();
    EXPECT_TRUE(digests.ok()) << digests.error().message;
    Result<std::vector<RegisterEntry>> entries = reg.Entries(digests.value());
    EXPECT_TRUE(entries.ok()) << entries.error().message;
    return entries.ok() ? *entries : std::vector<RegisterEntry>{};
  }
};

TEST_P(CopyTest, WhatTheBytesGiveIsReadFromThemAgainNotTakenFromTheSourcesRows) {
  const fs::path files[] = {kOlder, kNewer};
  auto genuine = Open();
  ASSERT_TRUE(genuine);
  ASSERT_TRUE(ImportDumps(*genuine, files, ProgramLocations()).ok());
  // The same register, its description changed behind the program's back:
  // another owner, a reading date years ahead, a counter, a log.
  const std::string source_target = target_;
  {
    // The raw connection lives only in this block, so it is closed before the register is opened
    // again as the source.
    auto raw = Raw();
    ASSERT_TRUE(raw);
    // dump_contents is not touched, so the stored bytes still disagree with every value written
    // here.
    ASSERT_TRUE(raw->ExecuteScript("UPDATE dumps SET owner = 'Ложный владелец', reading_date = '2030-01-01 00:00', "
                                   "damage = ''; "
                                   "UPDATE passport_entries SET value = 'Ложный владелец' WHERE entry = 11; "
                                   "UPDATE counters SET shown = '999', value = 999; "
                                   "UPDATE logs SET records = 1")
                    .ok());
  }
  auto source = Open(source_target);
  ASSERT_TRUE(source);
  target_ = NewTarget();
  auto copy = Open();
  ASSERT_TRUE(copy);
  Result<CopySummary> copied = CopyRegister(*source, *copy);
  ASSERT_TRUE(copied.ok()) << copied.error().message;
  EXPECT_EQ(copied->added, 2u);

  // The fresh import of the same files, for comparison.
  target_ = NewTarget();
  auto fresh = Open();
  ASSERT_TRUE(fresh);
  ASSERT_TRUE(ImportDumps(*fresh, files, ProgramLocations()).ok());
  const std::vector<RegisterEntry> expected = All(*fresh);
  const std::vector<RegisterEntry> got = All(*copy);
  ASSERT_EQ(got.size(), expected.size());
  // Entries are compared by position, so both registers must list their digests in the same order;
  // the digest is checked first to show a mismatch of order as such.
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(got[i].digest);
    EXPECT_EQ(got[i].digest, expected[i].digest);
    EXPECT_EQ(got[i].passport, expected[i].passport);
    EXPECT_EQ(got[i].reading_date, expected[i].reading_date);
    EXPECT_EQ(got[i].counters, expected[i].counters);
    EXPECT_EQ(got[i].logs, expected[i].logs);
    EXPECT_EQ(got[i].damage, expected[i].damage);
  }
  Result<std::vector<CraneSummary>> cranes = copy->Cranes();
  ASSERT_TRUE(cranes.ok()) << cranes.error().message;
  // Both files belong to one crane, so two copied dumps make a single summary.
  ASSERT_EQ(cranes->size(), 1u);
  EXPECT_NE(cranes->front().owner, "Ложный владелец");
  // The later of the two readings, 14 and 29 September. Had the altered 2030 date been carried
  // over, it would show here instead.
  EXPECT_EQ(cranes->front().last_reading, "2023-09-29 16:05");
}

TEST_P(CopyTest, ADumpThatDoesNotUnpackIsLeftBehindByNameAndTheRestAreCopied) {
  {
    auto made = Open();
    ASSERT_TRUE(made);
    const fs::path samples[] = {kSamplesFolder};
    ASSERT_TRUE(ImportDumps(*made, samples, ProgramLocations()).ok());
  }
  // The newer reading is stored against the older: its own bytes spoil it alone.
  const std::string newer = DumpDigest(ReadText(kNewer));
  {
    auto raw = Raw();
    ASSERT_TRUE(raw);
    // Values bind in the order of the question marks: content first, then the digest. The view
    // points into newer, which outlives the call.
    const SqlValue row[] = {SqlBlob{"not zstd"}, std::string_view(newer)};
    ASSERT_TRUE(
        raw->Execute("UPDATE dump_contents SET content = ? WHERE dump_id = (SELECT id FROM dumps WHERE sha256 = ?)",
                     row)
            .ok());
  }
  auto source = Open();
  ASSERT_TRUE(source);
  target_ = NewTarget();
  auto copy = Open();
  ASSERT_TRUE(copy);
  Result<CopySummary> copied = CopyRegister(*source, *copy);
  ASSERT_TRUE(copied.ok()) << copied.error().message;
  // Exactly one fewer than the samples: a second loss would mean that the spoiled dump took
  // another with it.
  EXPECT_EQ(copied->added, SampleDumps().size() - 1);
  ASSERT_EQ(copied->damaged.size(), 1u);
  EXPECT_NE(copied->damaged[0].find("не распакован"), std::string::npos) << copied->damaged[0];
  Result<bool> knows = copy->Knows(newer);
  ASSERT_TRUE(knows.ok());
  // The skipped dump must leave no trace under its digest, not even a row without content.
  EXPECT_FALSE(*knows);
}

INSTANTIATE_TEST_SUITE_P(Engines, CopyTest, testing::Values(SqlEngine::kSqlite, SqlEngine::kPostgres), EngineName);

}  // namespace
}  // namespace zorvel::test
