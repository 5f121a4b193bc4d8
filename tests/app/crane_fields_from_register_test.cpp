// The crane fields a new reading leaves empty proposed from the register's
// last reading of its recorder, and nothing for a recorder moved to another
// crane or one the register never saw.
#include "app/crane_fields_from_register.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/file_io.h"
#include "base/utf8_path.h"
#include "register/dump_description.h"
#include "register/dump_import.h"
#include "register/open_register.h"
#include "sample_dumps.h"
#include "test_folder.h"

namespace zorvel {
namespace {

namespace fs = std::filesystem;

class CraneFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Result<std::unique_ptr<DumpRegister>> opened =
        OpenRegister(PathToUtf8(folder_.path() / "register.sqlite"), RegisterAccess::kCreateIfMissing);
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    reg_ = std::move(*opened);
    ASSERT_TRUE(ImportDumps(*reg_, test::SampleDumps(), LocationsInOneFolder(folder_.path())).ok());
  }

  // Today's reading of the recorder of the bundled КС-35714 №17986, as its
  // image gives it.
  static PassportFields TodaysReading() {
    const fs::path sample = test::kSamplesFolder / PathFromUtf8("КС-35714 №17986 29.09.2023 16-05.rpk");
    const ReadOutcome read = ReadWholeFile(sample, 1 << 20);
    PassportFields passport = DescribeDump(sample, read.bytes, {2025, 1, 1, 0, 0, 0}).passport;
    for (std::size_t entry : kCraneEntries) passport[entry].clear();
    passport[kCraneSerialEntry] = "17986";
    passport[kReadingDateEntry] = "10.06.2025 09:00";
    return passport;
  }

  TestFolder folder_;
  std::unique_ptr<DumpRegister> reg_;
};

TEST_F(CraneFieldsTest, TheEmptyCraneFieldsAreTakenFromTheRecordersLastReading) {
  const Result<std::optional<CraneFieldsTaken>> proposed = CraneFieldsFromRegister(*reg_, TodaysReading());
  ASSERT_TRUE(proposed.ok()) << proposed.error().message;
  ASSERT_TRUE(proposed->has_value());
  const CraneFieldsTaken& taken = **proposed;
  EXPECT_EQ(taken.passport[kRegistrationEntry], "25800");
  EXPECT_EQ(taken.passport[kOwnerEntry], "МУП \"Горводоканал\"");
  EXPECT_EQ(taken.passport[kCraneModelEntry], "КС-35714");
  EXPECT_EQ(taken.passport[kReadingDateEntry], "10.06.2025 09:00");
  // The serial the reading gave is its own, not taken.
  EXPECT_EQ(std::count(taken.taken.begin(), taken.taken.end(), kCraneSerialEntry), 0);
  EXPECT_EQ(std::count(taken.taken.begin(), taken.taken.end(), kRegistrationEntry), 1);
  EXPECT_EQ(reg_->FindVisit(taken.visit).value().value().reading_date, "2023-09-29 16:05");
}

TEST_F(CraneFieldsTest, NothingIsProposedForAnotherCraneAnUnknownRecorderOrAFullPassport) {
  PassportFields moved = TodaysReading();
  moved[kCraneSerialEntry] = "99999";
  PassportFields unknown = TodaysReading();
  unknown[kDeviceSerialEntry] = "12345678";
  PassportFields full = CraneFieldsFromRegister(*reg_, TodaysReading()).value().value().passport;
  for (const PassportFields& reading : {moved, unknown, full}) {
    const Result<std::optional<CraneFieldsTaken>> proposed = CraneFieldsFromRegister(*reg_, reading);
    ASSERT_TRUE(proposed.ok()) << proposed.error().message;
    EXPECT_FALSE(proposed->has_value()) << reading[kCraneSerialEntry] << " " << reading[kDeviceSerialEntry];
  }
}

}  // namespace
}  // namespace zorvel
