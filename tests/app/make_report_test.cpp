// Making a report: a workbook written hands its dump to the register, one
// that was refused or failed hands nothing.
#include "app/make_report.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/utf8_path.h"
#include "recording_register.h"
#include "sample_dumps.h"
#include "test_folder.h"

namespace zorvel {
namespace {

namespace fs = std::filesystem;

// Makes real reports from a bundled dump and watches what is handed on through a register that
// only keeps a list. The program's data comes from ZORVEL_PROGRAM_DIR, while workbooks go to a
// folder of the test's own. One test follows a report to its finished file, the other goes through
// a refusal, a stop and a missing dump with the same register.
class MakeReportTest : public ::testing::Test {
 protected:
  DataLocations locations_ = LocationsInOneFolder(ZORVEL_PROGRAM_DIR);
  TestFolder out_;
  test::RecordingRegister register_;
};

TEST_F(MakeReportTest, AReportMadeHandsItsDumpToTheRegister) {
  const fs::path dump = test::SampleDumps().at(0);
  const fs::path output = out_.path() / PathFromUtf8("отчет.xlsx");
  int most_progress = 0;
  const ReportOutcome outcome = MakeReportOfFile(
      dump, locations_, ',', output, {},
      [&](std::string_view, int progress) { most_progress = std::max(most_progress, progress); }, {}, &register_);
  ASSERT_TRUE(outcome.ok) << outcome.status;
  EXPECT_TRUE(fs::is_regular_file(output));
  // Keeps the highest value seen, so this asks that progress gets past the middle, not that it
  // rises steadily.
  EXPECT_GT(most_progress, 50);
  EXPECT_EQ(register_.handed_in, std::vector<fs::path>{dump});
}

TEST_F(MakeReportTest, ARefusedOrStoppedReportHandsNothing) {
  const fs::path dump = test::SampleDumps().at(0);
  ProtectedFiles untouchable;
  untouchable.Add(dump, "исходный дамп");
  // The output is the source dump itself, which is on the protected list, so the report must be
  // refused.
  const ReportOutcome over_source = MakeReportOfFile(dump, locations_, ',', dump, untouchable, nullptr, {}, &register_);
  EXPECT_FALSE(over_source.ok);
  EXPECT_NE(over_source.status.find("Отчет не создан."), std::string::npos) << over_source.status;

  // Already set before the call, so the stop does not depend on timing.
  const std::atomic<bool> stop{true};
  const fs::path output = out_.path() / PathFromUtf8("отчет.xlsx");
  const ReportOutcome stopped = MakeReportOfFile(dump, locations_, ',', output, {}, nullptr, &stop, &register_);
  EXPECT_FALSE(stopped.ok);
  EXPECT_FALSE(fs::exists(output));

  const ReportOutcome missing =
      MakeReportOfFile(out_.path() / PathFromUtf8("нет.rpk"), locations_, ',', output, {}, nullptr, {}, &register_);
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.status.find("нет.rpk"), std::string::npos) << missing.status;
  // Checked once after all three failures, as the list only grows.
  EXPECT_TRUE(register_.handed_in.empty());
}

}  // namespace
}  // namespace zorvel
