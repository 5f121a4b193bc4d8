// The window's "Журналы" tab beside the passport, and "Сравнить с ..." and
// "Протокол посещения…" on the selected dump.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <filesystem>
#include <string>

#include "gui/compare/comparison_dialog.h"
#include "gui/logs/log_charts.h"
#include "gui/logs/log_records_view.h"
#include "gui/logs/logs_panel.h"
#include "gui/protocol_controller.h"
#include "logs/dump_compare.h"
#include "logs/dump_logs.h"
#include "window_fixture.h"

namespace zorvel {
namespace {

namespace fs = std::filesystem;

// Drives the main window over copies of three sample dumps and checks the logs tab, the comparison
// dialog and the visit protocol against it. What the window shows is compared with the result of
// reading the same copies directly through ReadDumpLogsOfFile and CompareDumps, so no counts are
// written into the tests. The helpers search window_, so a test calls Open() before using them.
// Logs, comparisons and protocols finish some time after the action that starts them, which is why
// the tests poll with WaitUntil before looking at a result.
const fs::path kSamples = fs::path(ZORVEL_SOURCE_DIR) / "samples";
// The first two names differ only in the date, 06.04.2023 against 06.05.2023, and the comparison
// test relies on both coming from one recorder. kOther is the unrelated dump used to see the tab
// follow the selection.
const std::string kOld = "КС-45717 №00001096 06.04.2023 08-31.rpk";
const std::string kNew = "КС-45717 №00001096 06.05.2023 08-31.rpk";
const std::string kOther = "КБ-403 №00011474 17.12.2021 08-33.sai";

class LogsTabTest : public WindowTest {
 protected:
  void SetUp() override {
    InstallProgramData();
    // A fatal failure inside InstallProgramData returns only from that function, so SetUp has to
    // stop itself here.
    if (HasFatalFailure()) return;
    for (const std::string& name : {kOld, kNew, kOther}) {
      // FAIL() leaves SetUp, and GoogleTest then skips the test body, so a missing sample is
      // reported by name instead of as a puzzling window failure.
      if (!fs::exists(kSamples / name)) FAIL() << "no sample " << name;
      fs::copy(kSamples / name, work() / name);
    }
    // Written before any window opens; a test that needs other settings writes them again before
    // its own Open().
    WriteSettings({});
  }

  QAction* Action(const char* name) const { return Find<QAction>(*window_, name); }
  QTabWidget* Tabs() const { return Find<QTabWidget>(*window_, "TabWidget_Details"); }
  LogsPanel& Logs() const { return window_->logs(); }

  // Returns a value, so ASSERT macros cannot be used here: an unreadable dump records a failure
  // and yields an empty DumpLogs, and the caller goes on.
  DumpLogs Expected(const std::string& name) const {
    Result<DumpLogs> logs = ReadDumpLogsOfFile(work() / name, ',');
    EXPECT_TRUE(logs.ok()) << name;
    return logs.ok() ? std::move(*logs) : DumpLogs{};
  }

  // The row counts the tab shows for each of its logs.
  std::vector<std::size_t> ShownRowCounts() const {
    std::vector<std::size_t> counts;
    for (int i = 0; i < Logs().logSelector()->count(); ++i) {
      // The model is fetched again after each selectLog, because the one table view serves every
      // log in turn. The last log stays selected afterwards.
      Logs().selectLog(i);
      counts.push_back(static_cast<std::size_t>(Logs().tableView()->model()->rowCount()));
    }
    return counts;
  }
};

// Keeps the order of the logs and counts an empty one as 0, so logs of 5, 0 and 2 rows give {5, 0,
// 2}. Comparing this with ShownRowCounts checks the number and order of the logs as well as their
// sizes.
std::vector<std::size_t> RowCounts(const DumpLogs& logs) {
  std::vector<std::size_t> counts;
  for (const LogTable& table : logs.logs) counts.push_back(table.row_count());
  return counts;
}

TEST_F(LogsTabTest, PassportTabFirstLogsReadWhenTheirTabIsShownAndFollowTheSelection) {
  Open();
  ASSERT_EQ(Tabs()->count(), 2);
  EXPECT_EQ(Tabs()->tabText(0), QString::fromUtf8("Паспорт"));
  EXPECT_EQ(Tabs()->tabText(1), QString::fromUtf8("Журналы"));
  EXPECT_EQ(Tabs()->currentWidget(), &window_->passport());

  Select(kOld);
  EXPECT_FALSE(Fields()[0].empty());
  // Nothing read while the passport is what is shown.
  EXPECT_FALSE(Logs().loading());
  EXPECT_EQ(Logs().logs(), nullptr);

  Tabs()->setCurrentIndex(1);
  ASSERT_TRUE(WaitUntil([&] { return !Logs().loading() && Logs().logs() != nullptr; }));
  EXPECT_EQ(Logs().logs()->dump, work() / kOld);
  EXPECT_EQ(ShownRowCounts(), RowCounts(Expected(kOld)));
  EXPECT_TRUE(StatusLine()->text().startsWith(QString::fromUtf8("Журналы:")));

  Select(kOther);
  ASSERT_TRUE(WaitUntil([&] { return !Logs().loading() && Logs().logs() != nullptr; }));
  // The wait above would also be met by logs left from kOld, so the dump path is what proves that
  // the tab moved on.
  EXPECT_EQ(Logs().logs()->dump, work() / kOther);
  EXPECT_EQ(ShownRowCounts(), RowCounts(Expected(kOther)));

  // Back on the passport, its panel behaves as before the tabs.
  Tabs()->setCurrentIndex(0);
  EXPECT_EQ(Edit("Edit_FileName")->text(), Q(kOther));
}

TEST_F(LogsTabTest, CompareOnTheSelectedDumpShowsTheRecordsAddedSinceThePreviousReading) {
  Open();
  Select(kNew);
  Action("Action_Compare")->trigger();
  auto* dialog = Find<ComparisonDialog>(*window_, "Dialog_Compare");
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return !dialog->running(); }));
  ASSERT_NE(dialog->comparison(), nullptr);
  // The test never touches this selector: the dialog has to propose the earlier reading by itself.
  EXPECT_EQ(dialog->oldDumpSelector()->currentText(), Q(kOld));

  const DumpLogs old_logs = Expected(kOld), new_logs = Expected(kNew);
  const DumpComparison expected = CompareDumps(old_logs, new_logs);
  // Without this, two empty results would agree and the loop below would check nothing.
  ASSERT_FALSE(expected.logs.empty());
  ASSERT_EQ(dialog->comparison()->logs.size(), expected.logs.size());
  for (std::size_t i = 0; i < expected.logs.size(); ++i) {
    EXPECT_EQ(dialog->comparison()->logs[i].new_records, expected.logs[i].new_records);
  }
  EXPECT_TRUE(dialog->comparison()->same_recorder);
  dialog->close();
}

TEST_F(LogsTabTest, CompareWithoutASelectedDumpSaysWhatToDo) {
  Open();
  Action("Action_Compare")->trigger();
  // Plain findChild, since null is the expected answer here.
  EXPECT_EQ(window_->findChild<ComparisonDialog*>("Dialog_Compare"), nullptr);
  EXPECT_TRUE(StatusLine()->text().startsWith(QString::fromUtf8("Выберите файл")));
}

TEST_F(LogsTabTest, VisitProtocolOfTheSelectedDumpIsWrittenWhereChosenAndOpened) {
  Open();
  // Nothing selected: nothing asked, the status says what to do.
  Action("Action_Protocol")->trigger();
  EXPECT_TRUE(desktop_.proposed_files.empty());
  EXPECT_TRUE(StatusLine()->text().startsWith(QString::fromUtf8("Выберите файл")));

  Select(kNew);
  EXPECT_EQ(Action("Action_Protocol")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
  // Cancelled in the dialog: nothing written.
  desktop_.save_file.clear();
  Action("Action_Protocol")->trigger();
  // Exactly one proposal: the trigger without a selection added none.
  ASSERT_EQ(desktop_.proposed_files.size(), 1u);
  EXPECT_TRUE(desktop_.proposed_files[0].endsWith(QString::fromUtf8("протокол посещения.pdf")));
  EXPECT_FALSE(window_->protocol().running());

  // Differs from the proposed name, so the checks below show that the chosen path is the one used.
  const fs::path pdf = work() / "protocol.pdf";
  desktop_.save_file = QString::fromStdString(pdf.string());
  Action("Action_Protocol")->trigger();
  ASSERT_TRUE(WaitUntil([&] { return !window_->protocol().running(); }));
  EXPECT_TRUE(fs::exists(pdf));
  EXPECT_TRUE(StatusLine()->text().startsWith(QString::fromUtf8("Протокол посещения записан")))
      << StatusLine()->text().toStdString();
  ASSERT_FALSE(desktop_.opened.empty());
  EXPECT_EQ(desktop_.opened.back(), QUrl::fromLocalFile(QString::fromStdString(pdf.string())));
}

TEST_F(LogsTabTest, ANewReadingEmptiesTheTabAndBrowsingAgainShowsTheSelectedDump) {
  // No reader on this port: the reading starts, then ends without an image.
  WriteSettings({{kKeyPorts, (work() / "no-such-port").string()}});
  Open();
  Select(kOld);
  Tabs()->setCurrentIndex(1);
  ASSERT_TRUE(WaitUntil([&] { return !Logs().loading() && Logs().logs() != nullptr; }));

  Button("BitBtn_Read_PKD8")->click();
  // Nothing has waited since the click, so this state and the emptied tab below must be in place
  // by the time click() returns.
  ASSERT_EQ(window_->state(), WindowState::kReading);
  EXPECT_EQ(Logs().logs(), nullptr);
  EXPECT_FALSE(Logs().loading());
  EXPECT_EQ(Logs().logSelector()->count(), 0);
  EXPECT_EQ(Find<QLabel>(Logs(), "Label_LogsMessage")->text(),
            QString::fromUtf8("Журналы показываются для сохраненных дампов."));

  ASSERT_TRUE(WaitUntil([&] { return window_->state() == WindowState::kBrowsing; }));
  // No dump is selected again here; returning to browsing has to reload the logs of kOld on its
  // own.
  ASSERT_TRUE(WaitUntil([&] { return !Logs().loading() && Logs().logs() != nullptr; }));
  EXPECT_EQ(Logs().logs()->dump, work() / kOld);
  EXPECT_EQ(ShownRowCounts(), RowCounts(Expected(kOld)));
}

// The charts of every log of a dump: both on one time span with ticks on
// month or year starts, and the logs side takes what a wider window gains.
TEST_F(LogsTabTest, ChartsShareOneSpanWithDateTicksAndTheLogsTakeTheWidthGained) {
  Open();
  Select(kOld);
  Tabs()->setCurrentIndex(1);
  ASSERT_TRUE(WaitUntil([&] { return !Logs().loading() && Logs().logs() != nullptr; }));
  // Accepts "04.2023" and "01.04.2023" but not "15.04.2023": a tick that names a day must fall on
  // the first.
  const QRegularExpression date_label("^(01\\.)?\\d\\d\\.\\d{4}$");
  int charted = 0;
  for (int i = 0; i < Logs().logSelector()->count(); ++i) {
    Logs().selectLog(i);
    // A log without months has no chart to check; the count after the loop makes sure that not
    // every log was skipped.
    if (Logs().charts()->monthCount() == 0) continue;
    ++charted;
    const QStringList ticks = Logs().charts()->monthTickLabels();
    EXPECT_GE(ticks.size(), 2) << i;
    for (const QString& tick : ticks) EXPECT_TRUE(date_label.match(tick).hasMatch()) << tick.toStdString();
    if (Logs().charts()->pointCount() > 0) {
      EXPECT_EQ(Logs().charts()->valueTickLabels(), ticks) << i;
    }
  }
  EXPECT_GT(charted, 0);

  const int logs_width = Logs().width();
  const int browser_width = window_->browser().width();
  window_->resize(window_->width() + 600, window_->height());
  // Lets the pending resize and layout events run before the widths are read.
  QCoreApplication::processEvents();
  // Of the 600 pixels gained at least 550 must go to the logs and at most 50 to the browser.
  EXPECT_GE(Logs().width(), logs_width + 550);
  EXPECT_LE(window_->browser().width(), browser_width + 50);
}

}  // namespace
}  // namespace zorvel
