// The comparison of two dumps in its dialog: the bundled pair of readings of
// one crane, the previous reading found in the folder, different recorders,
// identical dumps and a folder without an earlier reading.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/compare/comparison_dialog.h"
#include "gui/logs/log_records_view.h"
#include "logs/dump_compare.h"
#include "logs/dump_logs.h"
#include "test_folder.h"
#include "window_fixture.h"

namespace zorvel {
namespace {

namespace fs = std::filesystem;

// The samples are read from the source tree; SetUp copies them, so the dialogs work on copies.
const fs::path kSamples = fs::path(ZORVEL_SOURCE_DIR) / "samples";
const std::string kOld = "КС-45717 №00001096 06.04.2023 08-31.rpk";
const std::string kNew = "КС-45717 №00001096 06.05.2023 08-31.rpk";
const std::string kOther = "КБ-403 №00011474 17.12.2021 08-33.sai";

// Builds the reference through the same reading and comparing calls, without a dialog. The tests
// therefore check that the dialog shows what CompareDumps returns, not that its figures are right.
// The ',' must match the one Open gives the dialog, because the texts are compared cell by cell.
DumpComparison Expected(const fs::path& old_dump, const fs::path& new_dump) {
  Result<DumpLogs> old_logs = ReadDumpLogsOfFile(old_dump, ',');
  Result<DumpLogs> new_logs = ReadDumpLogsOfFile(new_dump, ',');
  EXPECT_TRUE(old_logs.ok() && new_logs.ok());
  // EXPECT_TRUE does not leave the function, so this return keeps a failed result from being
  // dereferenced.
  if (!old_logs.ok() || !new_logs.ok()) return {};
  return CompareDumps(*old_logs, *new_logs);
}

class ComparisonDialogTest : public ::testing::Test {
 protected:
  // FAIL() returns from SetUp with a fatal failure, and googletest then skips the test body.
  void SetUp() override {
    if (!fs::exists(fs::path(ZORVEL_PROGRAM_DIR) / "VersionRP.ini")) FAIL() << "no installed data";
    for (const std::string& name : {kOld, kNew, kOther}) {
      if (!fs::exists(kSamples / name)) FAIL() << "no sample " << name;
      fs::copy(kSamples / name, folder_.path() / name);
    }
  }

  // Offers every sample except new_name as the old dump, in the order kOld, kNew, kOther. Without
  // old_name the dialog has to find the previous reading itself. If the wait times out, the
  // failure is recorded and the dialog is still returned.
  std::unique_ptr<ComparisonDialog> Open(const std::string& new_name, std::optional<std::string> old_name = {}) {
    std::vector<fs::path> others;
    for (const std::string& name : {kOld, kNew, kOther}) {
      if (name != new_name) others.push_back(folder_.path() / name);
    }
    std::optional<fs::path> old_dump;
    if (old_name) old_dump = folder_.path() / *old_name;
    auto dialog = std::make_unique<ComparisonDialog>(',', folder_.path() / new_name, others, old_dump);
    // Qt's isVisible() is false for any child of a hidden window, so the checks on warnings and
    // the swap button need the dialog shown.
    dialog->show();
    EXPECT_TRUE(WaitUntil([&] { return !dialog->running(); }, 30000));
    return dialog;
  }

  TestFolder folder_;
};

TEST_F(ComparisonDialogTest, LaterVisitShowsItsNewRecordsAgainstThePreviousReading) {
  const DumpComparison expected = Expected(folder_.path() / kOld, folder_.path() / kNew);
  // With no differing logs the loop below would pass without checking a record.
  ASSERT_FALSE(expected.logs.empty());
  // No dump named: the previous reading of the same recorder is found.
  auto dialog = Open(kNew);
  ASSERT_NE(dialog->comparison(), nullptr) << dialog->summary()->text().toStdString();
  EXPECT_EQ(dialog->oldDumpSelector()->currentText(), Q(kOld));
  EXPECT_FALSE(dialog->warning()->isVisible());

  std::size_t records = 0;
  // The selector has one entry per differing log, in the order of expected.logs, so i serves as
  // the index in both.
  ASSERT_EQ(dialog->logSelector()->count(), static_cast<int>(expected.logs.size()));
  for (std::size_t i = 0; i < expected.logs.size(); ++i) {
    const LogDifference& log = expected.logs[i];
    SCOPED_TRACE(log.title);
    dialog->logSelector()->setCurrentIndex(static_cast<int>(i));
    QAbstractItemModel& view = *dialog->recordsView()->model();
    ASSERT_EQ(view.rowCount(), static_cast<int>(log.new_records));
    for (int r = 0; r < view.rowCount(); ++r) {
      for (int c = 0; c < view.columnCount(); ++c) {
        // log.rows is one flat list, row after row: with 5 columns, row 2, column 3 is cell 2 * 5
        // + 3 = 13.
        EXPECT_EQ(view.index(r, c).data().toString(), Q(log.rows[r * log.columns.size() + c].text));
      }
    }
    records += log.new_records;
  }
  // The summary gives the total over all logs. A plain %1 puts in no group separators, so 1234 is
  // looked for as "1234".
  EXPECT_TRUE(dialog->summary()->text().contains(QString::fromUtf8("Новых записей: %1.").arg(records)));
  ASSERT_EQ(dialog->countersTable()->rowCount(), static_cast<int>(expected.counters.size()));
  for (int r = 0; r < dialog->countersTable()->rowCount(); ++r) {
    EXPECT_EQ(dialog->countersTable()->item(r, 0)->text(), Q(expected.counters[r].name));
    EXPECT_EQ(dialog->countersTable()->item(r, 1)->text(), Q(expected.counters[r].old_value.text));
    EXPECT_EQ(dialog->countersTable()->item(r, 2)->text(), Q(expected.counters[r].new_value.text));
    EXPECT_EQ(dialog->countersTable()->item(r, 3)->text(), Q(expected.counters[r].difference_text));
  }
  EXPECT_FALSE(dialog->orderWarning()->isVisible());
  EXPECT_FALSE(dialog->swapButton()->isVisible());
  ASSERT_EQ(dialog->passportTable()->rowCount(), static_cast<int>(expected.passport.size()));
}

// The later reading chosen as "Было": said plainly, and one key press on the
// offered swap gives the comparison of the right order.
TEST_F(ComparisonDialogTest, ALaterReadingAsTheOldOneIsFlaggedAndSwapped) {
  // The May reading is passed as the old dump and the April one as the new.
  auto dialog = Open(kOld, kNew);
  ASSERT_NE(dialog->comparison(), nullptr) << dialog->summary()->text().toStdString();
  EXPECT_TRUE(dialog->comparison()->old_read_later);
  EXPECT_TRUE(dialog->orderWarning()->isVisible());
  EXPECT_TRUE(dialog->orderWarning()->text().contains(QString::fromUtf8("считано позже")))
      << dialog->orderWarning()->text().toStdString();
  ASSERT_TRUE(dialog->swapButton()->isVisible());

  dialog->swapButton()->setFocus();
  QTest::keyClick(dialog->swapButton(), Qt::Key_Space);
  // The key click must already have started the new run, since the earlier finished comparison
  // would meet this condition too.
  ASSERT_TRUE(WaitUntil([&] { return !dialog->running() && dialog->comparison() != nullptr; }, 30000));
  const DumpComparison& swapped = *dialog->comparison();
  EXPECT_EQ(swapped.old_dump, folder_.path() / kOld);
  EXPECT_EQ(swapped.new_dump, folder_.path() / kNew);
  EXPECT_FALSE(swapped.old_read_later);
  EXPECT_EQ(dialog->newDumpLabel()->text(), Q(kNew));
  // Open left kOld out of the offered dumps because it was the new one, so the swap also has to
  // bring it into the selector.
  EXPECT_EQ(dialog->oldDumpSelector()->currentText(), Q(kOld));
  EXPECT_FALSE(dialog->orderWarning()->isVisible());
  EXPECT_FALSE(dialog->swapButton()->isVisible());
  const DumpComparison expected = Expected(folder_.path() / kOld, folder_.path() / kNew);
  std::size_t records = 0, expected_records = 0;
  for (const LogDifference& log : swapped.logs) records += log.new_records;
  for (const LogDifference& log : expected.logs) expected_records += log.new_records;
  EXPECT_EQ(records, expected_records);
}

TEST_F(ComparisonDialogTest, DifferentRecordersAreComparedWithAPlainWarning) {
  auto dialog = Open(kNew, kOther);
  ASSERT_NE(dialog->comparison(), nullptr);
  EXPECT_FALSE(dialog->comparison()->same_recorder);
  EXPECT_TRUE(dialog->warning()->isVisible());
  EXPECT_TRUE(dialog->warning()->text().contains(QString::fromUtf8("разных регистраторов")));
  // Choosing the right dump afterwards drops the warning.
  dialog->oldDumpSelector()->setCurrentIndex(0);
  // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is sent by hand.
  // Index 0 is kOld, as Open lists it first.
  emit dialog->oldDumpSelector()->activated(0);
  ASSERT_TRUE(WaitUntil([&] { return !dialog->running(); }, 30000));
  ASSERT_NE(dialog->comparison(), nullptr);
  EXPECT_EQ(dialog->comparison()->old_dump, folder_.path() / kOld);
  EXPECT_FALSE(dialog->warning()->isVisible());
}

TEST_F(ComparisonDialogTest, IdenticalDumpsHaveNoDifferences) {
  fs::copy(folder_.path() / kOld, folder_.path() / "Копия.rpk");
  std::vector<fs::path> others = {folder_.path() / kOld};
  // Built directly to offer only kOld. The dialog is never shown, so nothing here may check
  // visibility.
  ComparisonDialog dialog(',', folder_.path() / "Копия.rpk", others, folder_.path() / kOld);
  ASSERT_TRUE(WaitUntil([&] { return !dialog.running(); }, 30000));
  ASSERT_NE(dialog.comparison(), nullptr);
  EXPECT_EQ(dialog.summary()->text(), QString::fromUtf8("Различий нет."));
  EXPECT_EQ(dialog.logSelector()->count(), 0);
  EXPECT_EQ(dialog.passportTable()->rowCount(), 0);
  EXPECT_EQ(dialog.countersTable()->rowCount(), 0);
}

// kNew was read later, and kOther, though its name carries a 2021 date, comes from another
// recorder. Neither counts as a previous reading of kOld.
TEST_F(ComparisonDialogTest, NoEarlierReadingInTheFolderAsksForAFile) {
  auto dialog = Open(kOld);
  EXPECT_EQ(dialog->comparison(), nullptr);
  // In a QComboBox -1 means that nothing is selected, even though two dumps were offered.
  EXPECT_EQ(dialog->oldDumpSelector()->currentIndex(), -1);
  EXPECT_TRUE(dialog->summary()->text().contains(QString::fromUtf8("Выберите файл")));
}

}  // namespace
}  // namespace zorvel
