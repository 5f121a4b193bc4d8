// One crane, one history: readings without a registration number, a crane
// re-registered, and cranes that only share a serial, on both engines.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/utf8_path.h"
#include "command_run.h"
#include "dump/dump_passport.h"
#include "register/dump_description.h"
#include "register/dump_digest.h"
#include "register/dump_import.h"
#include "register_fixture.h"
#include "sample_dumps.h"

namespace zorvel::test {
namespace {

namespace fs = std::filesystem;

// Each test starts with the bundled samples imported, among them two readings of crane 17986.
// Tests then add made-up readings of that crane and look at how the register groups them, so
// expected counts are those two plus whatever the test adds.
class CraneJoiningTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    reg_ = Open();
    ASSERT_TRUE(reg_);
    const std::vector<fs::path> samples = SampleDumps();
    ASSERT_TRUE(ImportDumps(*reg_, samples, ProgramLocations()).ok());
  }

  // A later reading of the bundled КС-35714 №17986 (registration 25800,
  // recorder ВИТ-5С №00449597) on `date`, its passport changed by `change`.
  RegisterEntry LaterReading(const std::string& date, const std::function<void(PassportFields&)>& change) {
    const fs::path sample = kSamplesFolder / PathFromUtf8("КС-35714 №17986 29.09.2023 16-05.rpk");
    const std::string bytes = ReadText(sample);
    RegisterEntry entry = DescribeDump(sample, bytes, {2024, 6, 1, 10, 0, 0});
    // The change runs before the date is set and the digest is taken, so the digest covers the
    // changed fields and `date` wins over any date set by the change.
    change(entry.passport);
    entry.passport[kReadingDateEntry] = date;
    entry.reading_date = SortableReadingDate(date);
    // The sample's bytes are the same on each call, so a digest of them could not tell two made-up
    // readings apart. The passport text can, as it holds the new date. The line break after each
    // field keeps "ab", "c" distinct from "a", "bc".
    std::string all;
    for (const std::string& field : entry.passport) all += field + "\n";
    entry.digest = DumpDigest(all);
    return entry;
  }

  std::vector<CraneSummary> CranesOfSerial(const std::string& serial) {
    std::vector<CraneSummary> found;
    const std::vector<CraneSummary> all = reg_->Cranes().value();
    for (const CraneSummary& crane : all) {
      if (crane.serial == serial) found.push_back(crane);
    }
    return found;
  }

  std::unique_ptr<DumpRegister> reg_;
};

TEST_P(CraneJoiningTest, AReadingWithoutRegistrationAndOwnerJoinsItsCraneAndKeepsItsOwner) {
  // Passport field 7 holds the registration number and field 11 the owner; with both blank, the
  // reading has to find its crane by what is left, such as the serial and the recorder.
  ASSERT_EQ(reg_->Add(LaterReading("10.06.2024 09:00",
                                   [](PassportFields& p) {
                                     p[7].clear();
                                     p[11].clear();
                                   }))
                .value(),
            AddOutcome::kNew);
  const std::vector<CraneSummary> cranes = CranesOfSerial("17986");
  ASSERT_EQ(cranes.size(), 1u);
  EXPECT_EQ(cranes[0].registration, "25800");
  EXPECT_EQ(cranes[0].readings, 3);
  EXPECT_EQ(cranes[0].last_reading, "2024-06-10 09:00");
  EXPECT_EQ(cranes[0].owner, "МУП \"Горводоканал\"");
  // The summary fills in what the newest reading lacks, but the stored reading itself stays as it
  // was read, with a blank registration.
  const std::vector<RegisterEntry> readings = reg_->CraneReadings(cranes[0]).value();
  ASSERT_EQ(readings.size(), 3u);
  EXPECT_EQ(readings.back().registration(), "");
  EXPECT_EQ(readings.front().crane, readings.back().crane);
}

// A crane re-registered keeps one history under its new number, also when a
// reading under the old number is added after; both numbers find it.
TEST_P(CraneJoiningTest, ACraneReRegisteredKeepsOneHistoryUnderItsLatestNumber) {
  // The readings are added out of date order: June with the new number, January with the old one,
  // July with none. The crane must go by 99001, the number of the latest reading that has one,
  // neither the last number added nor the blank of July.
  ASSERT_TRUE(reg_->Add(LaterReading("10.06.2024 09:00", [](PassportFields& p) { p[7] = "99001"; })).ok());
  ASSERT_TRUE(reg_->Add(LaterReading("01.01.2024 09:00", [](PassportFields& p) { p[7] = "25800"; })).ok());
  ASSERT_TRUE(reg_->Add(LaterReading("01.07.2024 09:00", [](PassportFields& p) { p[7].clear(); })).ok());
  const std::vector<CraneSummary> cranes = CranesOfSerial("17986");
  ASSERT_EQ(cranes.size(), 1u);
  EXPECT_EQ(cranes[0].registration, "99001");
  EXPECT_EQ(cranes[0].readings, 5);
  for (const char* name : {"25800", "99001", "17986", "КС-35714 № 17986"}) {
    EXPECT_EQ(reg_->Visits(name).value().size(), 5u) << name;
  }
}

// Cranes that only share a serial: read by another recorder they stay apart,
// with or without a registration number of their own.
TEST_P(CraneJoiningTest, CranesThatShareASerialButNotARecorderStayApart) {
  ASSERT_TRUE(reg_->Add(LaterReading("10.06.2024 09:00",
                                     [](PassportFields& p) {
                                       p[3] = "00000001";
                                       p[7].clear();
                                     }))
                  .ok());
  ASSERT_TRUE(reg_->Add(LaterReading("11.06.2024 09:00",
                                     [](PassportFields& p) {
                                       p[3] = "00000002";
                                       p[7] = "77777";
                                     }))
                  .ok());
  // The bundled crane keeps its 2 readings, and each added one forms a crane of its own, as its
  // recorder differs from the others. A registration number therefore leads to one crane's visits,
  // while the shared serial names all three.
  const std::vector<CraneSummary> cranes = CranesOfSerial("17986");
  ASSERT_EQ(cranes.size(), 3u);
  for (const CraneSummary& crane : cranes) EXPECT_EQ(crane.readings, crane.registration == "25800" ? 2 : 1);
  EXPECT_EQ(reg_->Visits("25800").value().size(), 2u);
  EXPECT_EQ(reg_->Visits("77777").value().size(), 1u);
  EXPECT_EQ(reg_->CranesGoingBy("17986").value().size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Engines, CraneJoiningTest, testing::Values(SqlEngine::kSqlite, SqlEngine::kPostgres),
                         EngineName);

}  // namespace
}  // namespace zorvel::test
