// Corrections made by hand: a dump or a sighting removed, cranes merged and
// renamed, each recorded with who and when, carried by copy, on both engines.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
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

// Two readings of one crane whose names differ only in the date. The tests below expect 2023-09-14
// from the first and 2023-09-29 from the second, so replacing either sample means changing those
// dates too.
const fs::path kOlder = kSamplesFolder / PathFromUtf8("КС-35714 №17986 14.09.2023 16-05.rpk");
const fs::path kNewer = kSamplesFolder / PathFromUtf8("КС-35714 №17986 29.09.2023 16-05.rpk");

// Model, serial and registration, spelled as the samples' passports give them. Joined with spaces
// they are the keys Listed() returns, such as "КС-35714 17986 25800".
const CraneName kCrane17986{"КС-35714", "17986", "25800"};
const CraneName kCrane6488{"КС-54711", "6488", "43570"};

// Each test starts from a register already holding all the samples, so the counts below are
// theirs: two readings for crane 17986 and two for 6488.
class CorrectionTest : public RegisterTest {
 protected:
  // A failed assertion here keeps gtest from running the test body, so the tests use reg_ without
  // checking it again.
  void SetUp() override {
    RegisterTest::SetUp();
    reg_ = Open();
    ASSERT_TRUE(reg_);
    ASSERT_TRUE(ImportDumps(*reg_, SampleDumps(), ProgramLocations()).ok());
  }

  // "model serial registration" -> readings, of every crane listed.
  static std::map<std::string, std::int64_t> Listed(DumpRegister& reg) {
    // Sorted by name, so the lists of two registers compare equal whatever order Cranes() gives
    // them in.
    std::map<std::string, std::int64_t> listed;
    const std::vector<CraneSummary> cranes = reg.Cranes().value();
    for (const CraneSummary& c : cranes) {
      listed[c.crane_model + " " + c.serial + " " + c.registration] = c.readings;
    }
    return listed;
  }

  // The fields are set before MadeHere, which is handed the finished correction.
  static Correction Merge(const CraneName& crane, const CraneName& into) {
    Correction c;
    c.kind = CorrectionKind::kMergeCranes;
    c.crane = crane;
    c.into = into;
    return MadeHere(c);
  }
  // Takes both names from Merge, then changes the kind and passes the result through MadeHere
  // again.
  static Correction Rename(const CraneName& crane, const CraneName& into) {
    Correction c = Merge(crane, into);
    c.kind = CorrectionKind::kRenameCrane;
    return MadeHere(c);
  }
  // The path picks the kind: without one the whole dump goes, with one only that place where it
  // was seen.
  static Correction Remove(const std::string& digest, const std::string& path = {}) {
    Correction c;
    c.kind = path.empty() ? CorrectionKind::kRemoveDump : CorrectionKind::kRemoveSighting;
    c.digest = digest;
    c.path = path;
    return MadeHere(c);
  }

  std::unique_ptr<DumpRegister> reg_;
};

// The older reading is the base the newer is stored against: the newer stays
// whole, check finds nothing, and the crane's count and latest follow.
TEST_P(CorrectionTest, ARemovedDumpIsGoneWithItsCranesCountsRight) {
  // Both directions matter: once the reading that goes is the crane's latest, once it is not.
  for (const fs::path& removed : {kNewer, kOlder}) {
    SCOPED_TRACE(PathToUtf8(removed.filename()));
    // Called by hand to refill the register between passes. Without this the second pass would
    // remove the crane's last reading and find no crane 17986 to look at.
    TearDown();
    SetUp();
    ASSERT_TRUE(reg_->Correct(Remove(DumpDigest(ReadText(removed)))).ok());
    const fs::path kept = removed == kNewer ? kOlder : kNewer;
    EXPECT_FALSE(reg_->Find(DumpDigest(ReadText(removed))).value().has_value());
    EXPECT_EQ(reg_->Find(DumpDigest(ReadText(kept))).value().value().bytes, ReadText(kept));
    const std::vector<CraneSummary> cranes = reg_->Cranes().value();
    const CraneSummary crane =
        *std::find_if(cranes.begin(), cranes.end(), [](const CraneSummary& c) { return c.serial == "17986"; });
    EXPECT_EQ(crane.readings, 1);
    // The first ten characters are the date. With the newer gone the latest falls back to
    // 2023-09-14; with the older gone it stays 2023-09-29.
    EXPECT_EQ(crane.last_reading.substr(0, 10), removed == kNewer ? "2023-09-14" : "2023-09-29");
    const CheckSummary checked = reg_->Check().value();
    EXPECT_TRUE(checked.damaged.empty());
    EXPECT_TRUE(checked.storage_problems.empty());
    EXPECT_EQ(reg_->Digests().value().size(), SampleDumps().size() - 1);
  }
}

TEST_P(CorrectionTest, ARemovedSightingLeavesTheDumpAndItsOtherPlaces) {
  const fs::path copy = folder_.path() / PathFromUtf8("копия.rpk");
  // The same bytes give the same digest, so importing the copy adds a second sighting and no
  // second dump.
  fs::copy_file(kOlder, copy);
  const fs::path files[] = {copy};
  ASSERT_TRUE(ImportDumps(*reg_, files, ProgramLocations()).ok());
  const std::string digest = DumpDigest(ReadText(kOlder));
  // The path has to be spelled as the import stored it, hence PathToUtf8 on both sides.
  ASSERT_TRUE(reg_->Correct(Remove(digest, PathToUtf8(copy))).ok());
  const RegisterEntry stored = reg_->Find(digest).value().value();
  ASSERT_EQ(stored.sightings.size(), 1u);
  EXPECT_EQ(stored.sightings[0].path, PathToUtf8(kOlder));
}

TEST_P(CorrectionTest, MergedAndRenamedCranesKeepTheirWholeHistory) {
  // Two readings of 6488 join the two of 17986, which makes the 4 expected below.
  ASSERT_TRUE(reg_->Correct(Merge(kCrane6488, kCrane17986)).ok());
  std::map<std::string, std::int64_t> listed = Listed(*reg_);
  EXPECT_EQ(listed.count("КС-54711 6488 43570"), 0u);
  EXPECT_EQ(listed["КС-35714 17986 25800"], 4);
  // The merged crane's old serial now leads to the joint history, all four visits and not just its
  // own two.
  EXPECT_EQ(reg_->Visits("6488").value().size(), 4u);

  const CraneName renamed{"КС-35714А", "17986", "25801"};
  ASSERT_TRUE(reg_->Correct(Rename(kCrane17986, renamed)).ok());
  listed = Listed(*reg_);
  EXPECT_EQ(listed.count("КС-35714 17986 25800"), 0u);
  EXPECT_EQ(listed["КС-35714А 17986 25801"], 4);
  // Only the three names are filled in; they are enough for CraneReadings to find the crane.
  CraneSummary crane;
  crane.crane_model = renamed.model;
  crane.serial = renamed.serial;
  crane.registration = renamed.registration;
  EXPECT_EQ(reg_->CraneReadings(crane).value().size(), 4u);
  // Readings under the old names keep joining it.
  for (const char* name : {"25800", "43570", "25801"}) {
    EXPECT_EQ(reg_->Visits(name).value().size(), 4u) << name;
  }

  // Corrections are listed in the order they were made: the merge first, the rename second.
  const std::vector<Correction> made = reg_->Corrections().value();
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0].kind, CorrectionKind::kMergeCranes);
  EXPECT_EQ(made[1].into, renamed);
  EXPECT_FALSE(made[1].made_by.empty());
  // The time itself varies, so only its form is checked: 25 characters, seconds and zone offset
  // included.
  EXPECT_EQ(made[1].made_at.size(), std::string("2027-01-04 10:00:00+03:00").size());
  EXPECT_TRUE(reg_->Check().value().damaged.empty());
}

TEST_P(CorrectionTest, ACorrectionOfWhatIsNotThereIsRefusedAndChangesNothing) {
  const std::map<std::string, std::int64_t> before = Listed(*reg_);
  const CraneName unknown{"КС-1", "1", "1"};
  // Each entry fails for a reason of its own: a well-formed digest no dump has, a path the dump
  // was never seen at, a crane not held, a crane merged into itself.
  const Correction refused[] = {
      Remove(std::string(64, 'a')),
      Remove(DumpDigest(ReadText(kOlder)), "/нет/такого.rpk"),
      Merge(unknown, kCrane17986),
      Merge(kCrane17986, kCrane17986),
      Rename(unknown, kCrane17986),
      // Another crane's name: that is a merge.
      Rename(kCrane6488, kCrane17986),
  };
  for (const Correction& c : refused) {
    Result<void> made = reg_->Correct(c);
    EXPECT_FALSE(made.ok()) << DescribedCorrection(c);
    if (!made.ok()) {
      // The lower-case stem also matches inflected forms, such as "реестре" or "реестра".
      EXPECT_NE(made.error().message.find("реестр"), std::string::npos) << made.error().message;
    }
  }
  EXPECT_EQ(Listed(*reg_), before);
  // A refused correction must leave no record either, or a copy would carry it on.
  EXPECT_TRUE(reg_->Corrections().value().empty());
}

// The other register gets the dumps and then the corrections, once; a
// crane it never held is passed over.
TEST_P(CorrectionTest, CopyCarriesTheCorrectionsOnce) {
  ASSERT_TRUE(reg_->Correct(Merge(kCrane6488, kCrane17986)).ok());
  ASSERT_TRUE(reg_->Correct(Remove(DumpDigest(ReadText(kOlder)))).ok());
  ASSERT_TRUE(reg_->Correct(Rename({"КС-45717", "22139", ""}, {"КС-45717", "22139", "12345"})).ok());
  auto other = Open(NewTarget());
  ASSERT_TRUE(other);
  // It holds the removed dump already, from a trip of its own.
  const fs::path trip[] = {kOlder};
  ASSERT_TRUE(ImportDumps(*other, trip, ProgramLocations()).ok());
  // The merged crane ends with 3 readings on both sides: two and two, less the removed one.
  Result<CopySummary> copied = CopyRegister(*reg_, *other);
  ASSERT_TRUE(copied.ok()) << copied.error().message;
  EXPECT_EQ(copied->corrections, 3u);
  EXPECT_EQ(Listed(*other), Listed(*reg_));
  EXPECT_FALSE(other->Find(DumpDigest(ReadText(kOlder))).value().has_value());
  copied = CopyRegister(*reg_, *other);
  ASSERT_TRUE(copied.ok()) << copied.error().message;
  EXPECT_EQ(copied->corrections, 0u);
  EXPECT_EQ(other->Corrections().value().size(), 3u);
  // Back the other way, from a register that still has the removed dump: the
  // removal holds.
  auto trip_copy = Open(NewTarget());
  ASSERT_TRUE(trip_copy);
  ASSERT_TRUE(ImportDumps(*trip_copy, trip, ProgramLocations()).ok());
  // The source holds only the removed dump. The removal recorded in reg_ outweighs its arrival, so
  // it counts as removed and not as added.
  copied = CopyRegister(*trip_copy, *reg_);
  ASSERT_TRUE(copied.ok()) << copied.error().message;
  EXPECT_EQ(copied->removed, 1u);
  EXPECT_EQ(copied->added, 0u);
  EXPECT_FALSE(reg_->Find(DumpDigest(ReadText(kOlder))).value().has_value());
}

INSTANTIATE_TEST_SUITE_P(Engines, CorrectionTest, testing::Values(SqlEngine::kSqlite, SqlEngine::kPostgres),
                         EngineName);

}  // namespace
}  // namespace zorvel::test
