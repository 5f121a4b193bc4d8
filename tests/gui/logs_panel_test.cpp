// The logs tab on its own: every sample's tables as its report holds them,
// sorting by what the cells hold, the filter, the copy, and a read stopped
// when another dump is chosen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "gui/logs/log_chart_data.h"
#include "gui/logs/log_charts.h"
#include "gui/logs/log_records_view.h"
#include "gui/logs/log_sort_filter_model.h"
#include "gui/logs/log_table_model.h"
#include "gui/logs/logs_panel.h"
#include "logs/dump_logs.h"
#include "sample_dumps.h"
#include "test_folder.h"
#include "window_fixture.h"

namespace zorvel {
namespace {

namespace fs = std::filesystem;

// Drives a LogsPanel through its public calls and compares what it shows with the same dump read
// directly by ReadDumpLogsOfFile. The usual path is Load, which shows the panel and waits for the
// read to end, then selectLog, then the cells as the view's model gives them. That model sorts and
// filters, so shown rows are mapped back to record numbers before they are compared with the
// expected table. Two tests need no panel: they give small hand-made tables to the sort and filter
// model and to the chart data.
const fs::path kSamples = fs::path(ZORVEL_SOURCE_DIR) / "samples";

using test::SampleDumps;

// Reads with ',' as the decimal separator, the same one the panel is built with, so that cell
// texts can be compared letter for letter. A failed read is reported here and gives an empty
// DumpLogs. Tables found in the result belong to it, so the caller must keep it while it uses
// them.
DumpLogs Expected(const fs::path& dump) {
  Result<DumpLogs> logs = ReadDumpLogsOfFile(dump, ',');
  EXPECT_TRUE(logs.ok()) << dump << ": " << (logs.ok() ? "" : logs.error().message);
  return logs.ok() ? std::move(*logs) : DumpLogs{};
}

// The panel is built but left hidden, because a hidden panel puts off its reading; a test shows it
// itself or through Load.
class LogsPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // FAIL leaves SetUp before the panel exists; GoogleTest then skips the test's body, so no test
    // meets a null panel_.
    if (!fs::exists(fs::path(ZORVEL_PROGRAM_DIR) / "VersionRP.ini")) FAIL() << "no installed data";
    panel_ = std::make_unique<LogsPanel>(',');
    panel_->resize(900, 700);
  }

  // Shows the panel with the logs of `dump`, read to the end.
  void Load(const fs::path& dump) {
    // Shown first, since showDump on a hidden panel starts no read and the wait below would end at
    // once with no logs.
    panel_->show();
    panel_->showDump(dump);
    // The read runs while events are processed, so the wait has to keep the event loop going. A
    // dump that is already loaded passes straight through.
    ASSERT_TRUE(WaitUntil([&] { return !panel_->loading(); }, 30000)) << dump;
    ASSERT_NE(panel_->logs(), nullptr) << Find<QLabel>(*panel_, "Label_LogsMessage")->text().toStdString();
  }

  // This is the sorting and filtering model, so its row numbers are places in the view, not record
  // numbers, and its row count leaves out what the filter hides.
  QAbstractItemModel& View() const { return *panel_->tableView()->model(); }
  QString Shown(int row, int column) const { return View().index(row, column).data().toString(); }

  // The log's cells in the order the view shows its records.
  std::vector<const LogValue*> ShownColumn(const LogTable& table, int column) const {
    // The pointers lead into `table`, which must outlive the result. The table may come from a
    // separate read of the dump: only record numbers are taken from the panel, and both reads keep
    // the records in the same order.
    std::vector<const LogValue*> cells;
    // The cast is unchecked: it holds only while the view's model derives from
    // QSortFilterProxyModel.
    auto& proxy = static_cast<QSortFilterProxyModel&>(View());
    for (int row = 0; row < proxy.rowCount(); ++row) {
      const int record = proxy.mapToSource(proxy.index(row, 0)).row();
      cells.push_back(&table.at(static_cast<std::size_t>(record), static_cast<std::size_t>(column)));
    }
    return cells;
  }

  // GoogleTest makes a new fixture for each test, so no dump, sorting or filter text passes from
  // one test to the next.
  std::unique_ptr<LogsPanel> panel_;
};

// One panel goes through all the samples in turn, so each Load must also replace the tables of the
// dump before it.
TEST_F(LogsPanelTest, EverySampleShowsTheTablesItsReportHolds) {
  for (const fs::path& dump : SampleDumps()) {
    SCOPED_TRACE(dump.filename().string());
    const DumpLogs expected = Expected(dump);
    Load(dump);
    // Fatal on a mismatch, because the loop below selects logs by their index in the expected
    // list.
    ASSERT_EQ(panel_->logSelector()->count(), static_cast<int>(expected.logs.size()));
    for (std::size_t t = 0; t < expected.logs.size(); ++t) {
      const LogTable& table = expected.logs[t];
      SCOPED_TRACE(table.title);
      panel_->selectLog(static_cast<int>(t));
      // Only the beginning is compared, so the selector's entry may say more after the title.
      EXPECT_TRUE(panel_->logSelector()->currentText().startsWith(Q(table.title)));
      ASSERT_EQ(View().rowCount(), static_cast<int>(table.row_count()));
      ASSERT_EQ(View().columnCount(), static_cast<int>(table.column_count()));
      for (std::size_t c = 0; c < table.column_count(); ++c) {
        EXPECT_EQ(View().headerData(static_cast<int>(c), Qt::Horizontal).toString(), Q(table.columns[c]));
      }
      // Every column of a spread of records, the last one included, as the
      // report writes them.
      int differing = 0;
      // Takes every seventh record and then the last: of 10 records, 0, 7 and 9, since 14 is cut
      // down to 9 and the next step ends the loop. With no records the condition fails before
      // row_count() - 1 could wrap around.
      for (std::size_t r = 0; r < table.row_count();
           r = r + 1 == table.row_count() ? r + 1 : std::min(r + 7, table.row_count() - 1)) {
        for (std::size_t c = 0; c < table.column_count(); ++c) {
          // Differences are counted, not reported cell by cell, so a log that is wrong throughout
          // gives one failure with a number.
          if (Shown(static_cast<int>(r), static_cast<int>(c)) != Q(table.at(r, c).text)) ++differing;
        }
      }
      EXPECT_EQ(differing, 0);
      // A dated log has its charts, the months covering all its dated records.
      const bool dated = table.date_column.has_value();
      // isVisibleTo asks whether the charts would show inside the panel, whatever the state of the
      // window around it.
      EXPECT_EQ(panel_->charts()->isVisibleTo(panel_.get()), dated);
      if (dated) {
        EXPECT_GT(panel_->charts()->monthCount(), 0);
      }
      // The chart over time shows a quantity, and the load where the log has it.
      const std::optional<std::size_t> charted = ChartedColumn(table);
      if (charted) {
        EXPECT_NE(charted, table.date_column);
        // With position 0, rfind looks only at the very start, so npos means that the name does
        // not begin with "№".
        EXPECT_EQ(table.columns[*charted].rfind("№", 0), std::string::npos);
      }
      // The leftmost load column must be the charted one; the break leaves later load columns
      // unchecked. An empty `charted` equals no index, so a log with a load column but no chart
      // over time fails too.
      for (std::size_t c = 0; c < table.column_count(); ++c) {
        const std::string& name = table.columns[c];
        if (name == "Груз, т" || name == "Нагрузка, т" || name == "Макс. нагрузка, т") {
          EXPECT_EQ(charted, c) << name;
          break;
        }
      }
    }
  }
}

TEST_F(LogsPanelTest, DateColumnSortsByDateNumbersByValue) {
  const fs::path dump = kSamples / "КС-45717 №00001096 06.04.2023 08-31.rpk";
  const DumpLogs expected = Expected(dump);
  Load(dump);
  const LogTable* overloads = expected.Find("Перегрузки");
  ASSERT_NE(overloads, nullptr);
  const std::optional<std::size_t> charted = ChartedColumn(*overloads);
  ASSERT_TRUE(overloads->date_column && charted);
  // Find returns a pointer into expected.logs, so the subtraction gives the log's index, which is
  // what selectLog takes.
  panel_->selectLog(static_cast<int>(overloads - expected.logs.data()));
  const int date = static_cast<int>(*overloads->date_column);

  // Compares neighbours by number; equal ones pass in both directions. Pairs with an empty cell
  // are skipped, so the place of empty cells is left to the small-log test below.
  auto in_order = [](const std::vector<const LogValue*>& cells, bool ascending) {
    for (std::size_t i = 1; i < cells.size(); ++i) {
      if (cells[i - 1]->empty() || cells[i]->empty()) continue;
      const double a = cells[i - 1]->number, b = cells[i]->number;
      if (ascending ? a > b : a < b) return false;
    }
    return true;
  };
  panel_->tableView()->sortByColumn(date, Qt::AscendingOrder);
  std::vector<const LogValue*> dates = ShownColumn(*overloads, date);
  EXPECT_TRUE(in_order(dates, true));
  // Ordered as texts ("dd.mm.yy hh:mm:ss") the same records would not be.
  EXPECT_FALSE(std::is_sorted(dates.begin(), dates.end(), [](auto* a, auto* b) { return a->text < b->text; }));
  panel_->tableView()->sortByColumn(date, Qt::DescendingOrder);
  EXPECT_TRUE(in_order(ShownColumn(*overloads, date), false));

  const int load = static_cast<int>(*charted);
  panel_->tableView()->sortByColumn(load, Qt::AscendingOrder);
  std::vector<const LogValue*> loads = ShownColumn(*overloads, load);
  EXPECT_TRUE(in_order(loads, true));
  // As texts "10,5" comes before "9,5". This check makes sure the sample really holds such loads;
  // otherwise sorting by text would pass the check above as well.
  EXPECT_FALSE(std::is_sorted(loads.begin(), loads.end(), [](auto* a, auto* b) { return a->text < b->text; }));
}

TEST_F(LogsPanelTest, FilterKeepsRecordsWithACellContainingTheText) {
  const fs::path dump = kSamples / "КС-55713-1 №1131 06.03.2022 14-39.sai";
  const DumpLogs expected = Expected(dump);
  Load(dump);
  const LogTable& table = expected.logs.front();
  panel_->selectLog(0);
  for (const std::string needle : {"07.17", "19,5", "ZZZ"}) {
    SCOPED_TRACE(needle);
    std::size_t matching = 0;
    for (std::size_t r = 0; r < table.row_count(); ++r) {
      const auto row = table.row(r);
      // Adds 1 for a record however many of its cells contain the text, as the view shows that
      // record once.
      matching += std::any_of(row.begin(), row.end(),
                              [&](const LogValue& v) { return v.text.find(needle) != std::string::npos; });
    }
    // The row count is checked right after setText, with no events processed between, so the
    // filter must take effect at once.
    panel_->filterEdit()->setText(Q(needle));
    EXPECT_EQ(View().rowCount(), static_cast<int>(matching));
    // The label gives matching records, then all records of the log: 3 of 120 reads "3 из 120".
    EXPECT_EQ(Find<QLabel>(*panel_, "Label_LogCount")->text(),
              QString::fromUtf8("%1 из %2").arg(matching).arg(table.row_count()));
  }
  panel_->filterEdit()->clear();
  EXPECT_EQ(View().rowCount(), static_cast<int>(table.row_count()));
}

// On a small log: letter case aside in the filter, Cyrillic included; empty
// cells after all others; a date and a date with time ordered in time.
TEST(LogSortFilterModelTest, SmallLogFiltersAndSortsByValue) {
  auto table = std::make_shared<LogTable>();
  table->columns = {"Дата", "Режим"};
  auto value = [](LogValueKind kind, double number, const char* text) { return LogValue{kind, number, text}; };
  // Cells lie record after record, two to each, so these eight make four records; the second has
  // no date and the fourth no mode. The number counts days, with the time as a fraction: 45001.75
  // is 18:00 on day 45001.
  table->cells = {
      value(LogValueKind::kDateTime, 45001.75, "15.03.23 18:00:00"),
      value(LogValueKind::kText, 0, "Стрела ВЫДВИНУТА"),
      {},
      value(LogValueKind::kText, 0, "опоры"),
      value(LogValueKind::kDate, 45001, "15.03.23"),
      value(LogValueKind::kText, 0, "стрела выдвинута"),
      value(LogValueKind::kDate, 44990, "04.03.23"),
      {},
  };
  // Declared before the proxy that points to it, so it is destroyed after the proxy.
  LogTableModel model(table);
  LogSortFilterModel proxy;
  proxy.setLogModel(&model);
  proxy.sort(0, Qt::AscendingOrder);
  QStringList dates;
  for (int row = 0; row < proxy.rowCount(); ++row) dates << proxy.index(row, 0).data().toString();
  // The order of the numbers 44990, 45001 and 45001.75: a date without a time counts as the start
  // of its day.
  EXPECT_EQ(dates, QStringList({"04.03.23", "15.03.23", "15.03.23 18:00:00", ""}));
  proxy.setContainedText(QString::fromUtf8("Выдвинута"));
  EXPECT_EQ(proxy.rowCount(), 2);
  proxy.setContainedText(QString::fromUtf8("ОПОРЫ"));
  EXPECT_EQ(proxy.rowCount(), 1);
  // An empty text takes the filter off, which brings back the records without a date or mode too.
  proxy.setContainedText({});
  EXPECT_EQ(proxy.rowCount(), 4);
}

TEST_F(LogsPanelTest, CtrlCCopiesSelectedRecordsInShownOrderWithTheHeader) {
  const fs::path dump = kSamples / "КС-35714 №17986 14.09.2023 16-05.rpk";
  const DumpLogs expected = Expected(dump);
  Load(dump);
  const LogTable* events = expected.Find("КДС");
  ASSERT_NE(events, nullptr);
  panel_->selectLog(static_cast<int>(events - expected.logs.data()));
  panel_->tableView()->sortByColumn(static_cast<int>(*events->date_column), Qt::DescendingOrder);
  QTableView* view = panel_->tableView();
  view->selectionModel()->clearSelection();
  // Selected from the lower row up, so a copy made in the order of selection would put row 4
  // before row 1 and fail.
  for (int row : {4, 1}) {
    // Select adds to what is already selected, and Rows widens the single cell to its whole
    // record.
    view->selectionModel()->select(View().index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  auto line = [](std::span<const LogValue> cells) {
    QStringList fields;
    for (const LogValue& cell : cells) fields << Q(cell.text);
    return fields.join('\t');
  };
  QStringList header;
  for (const std::string& name : events->columns) header << Q(name);
  auto& proxy = static_cast<QSortFilterProxyModel&>(View());
  // The expected table keeps the records in the dump's order, so a row of the sorted view has to
  // be turned into its record number first.
  auto record = [&](int row) { return static_cast<std::size_t>(proxy.mapToSource(proxy.index(row, 0)).row()); };
  // Fields are parted by tabs, and every line ends with a line break, the last one included.
  const QString wanted =
      header.join('\t') + '\n' + line(events->row(record(1))) + '\n' + line(events->row(record(4))) + '\n';

  // Emptied first, so that text left from earlier cannot pass for the copy.
  QApplication::clipboard()->clear();
  view->setFocus();
  QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), wanted);
}

TEST_F(LogsPanelTest, ChoosingAnotherDumpStopsTheReadUnderWay) {
  const fs::path big = kSamples / "КБ-474П №6420 24.04.2020 12-36.rpk";
  const fs::path small = kSamples / "КС-55713-1 №1131 06.03.2022 14-39.sai";
  // Attached before the first showDump, so no signal can be missed.
  QSignalSpy stopped(panel_.get(), &LogsPanel::loadStopped);
  panel_->show();
  panel_->showDump(big);
  // showDump returns while the read is still under way; without that there would be nothing to
  // stop.
  ASSERT_TRUE(panel_->loading());
  panel_->showDump(small);
  // Waits for both the new dump's read to end and the stop to be announced, without relying on
  // which comes first.
  ASSERT_TRUE(WaitUntil([&] { return !panel_->loading() && stopped.count() > 0; }, 30000));
  // Exactly one: the small dump's read runs to its end and must not be announced as stopped.
  EXPECT_EQ(stopped.count(), 1);
  EXPECT_EQ(stopped.front().front().toString(), Q(big.string()));
  ASSERT_NE(panel_->logs(), nullptr);
  EXPECT_EQ(panel_->logs()->dump, small);
  EXPECT_EQ(panel_->logSelector()->count(), static_cast<int>(Expected(small).logs.size()));
}

TEST_F(LogsPanelTest, SameDumpIsReadOnceUnlessItWasWrittenAgain) {
  TestFolder folder;
  const fs::path dump = folder.path() / "Кран.sai";
  fs::copy(kSamples / "КС-55713-1 №1131 06.03.2022 14-39.sai", dump);
  Load(dump);
  const DumpLogs* first = panel_->logs();
  panel_->showDump(dump);
  EXPECT_FALSE(panel_->loading());
  // The same address shows that the logs were kept, not read again into an equal copy.
  EXPECT_EQ(panel_->logs(), first);

  // Saved anew under the same name, with another recorder's memory.
  fs::copy(kSamples / "КБ-403 №00011474 17.12.2021 08-33.sai", dump, fs::copy_options::overwrite_existing);
  // Moves the write time clearly on, since two copies made in quick succession may get the same
  // time on a file system with coarse time stamps.
  fs::last_write_time(dump, fs::last_write_time(dump) + std::chrono::seconds(5));
  Load(dump);
  EXPECT_EQ(panel_->logSelector()->count(),
            static_cast<int>(Expected(kSamples / "КБ-403 №00011474 17.12.2021 08-33.sai").logs.size()));
  // Two dumps may hold the same number of logs, so the passport shows that the contents are the
  // new ones.
  EXPECT_EQ(panel_->logs()->passport, Expected(kSamples / "КБ-403 №00011474 17.12.2021 08-33.sai").passport);
}

TEST_F(LogsPanelTest, HiddenPanelReadsOnlyWhenShown) {
  const fs::path dump = kSamples / "КС-55713-1 №1131 06.03.2022 14-39.sai";
  // The panel is still hidden here, so the dump is only remembered; show() below starts its read.
  panel_->showDump(dump);
  EXPECT_FALSE(panel_->loading());
  EXPECT_EQ(panel_->logs(), nullptr);
  panel_->show();
  EXPECT_TRUE(panel_->loading());
  ASSERT_TRUE(WaitUntil([&] { return !panel_->loading(); }));
  EXPECT_NE(panel_->logs(), nullptr);
}

TEST_F(LogsPanelTest, UnreadableDumpSaysWhyInThePanelAndTheStatus) {
  TestFolder folder;
  const fs::path dump = folder.path() / "Кран.rpk";
  WriteBytes(dump, std::string(1000, 'x'));
  QSignalSpy status(panel_.get(), &LogsPanel::statusChanged);
  panel_->show();
  panel_->showDump(dump);
  ASSERT_TRUE(WaitUntil([&] { return !panel_->loading(); }));
  EXPECT_EQ(panel_->logs(), nullptr);
  const QString message = Find<QLabel>(*panel_, "Label_LogsMessage")->text();
  EXPECT_FALSE(message.isEmpty());
  // The message that a read is under way must have given place to the reason for the failure.
  EXPECT_NE(message, QString::fromUtf8(kReadingLogsStatus.data()));
  // Fatal, because taking the last signal from an empty list is not allowed.
  ASSERT_FALSE(status.isEmpty());
  EXPECT_EQ(status.back().front().toString(), message);
}

// Charts' data from a small log: months without records count 0, and thinning
// keeps each stretch's extremes.
TEST(LogChartDataTest, MonthsCoverTheSpanAndThinningKeepsPeaks) {
  LogTable table;
  table.columns = {"Дата", "Груз, т"};
  table.date_column = 0;
  // Only the kind and number matter to the chart data; the texts "d" and "n" just fill the cells.
  auto date = [](double serial) { return LogValue{LogValueKind::kDate, serial, "d"}; };
  auto number = [](double value) { return LogValue{LogValueKind::kNumber, value, "n"}; };
  // 45292 = 01.01.2024; January twice, none in February, March once.
  table.cells = {date(45292), number(1), date(45300), number(9), date(45360), number(2), {}, number(50)};
  // 45300 is 09.01.2024 and 45360 is 09.03.2024, as March of that leap year starts at 45352. The
  // span therefore has three months with 2, 0 and 1 records, and the fourth record, with no date,
  // belongs to none.
  const LogChartData data = MakeLogChartData(table);
  ASSERT_EQ(data.months.size(), 3u);
  EXPECT_EQ(data.months[0].year, 2024);
  EXPECT_EQ(data.months[0].month, 1);
  EXPECT_EQ(data.months[0].records, 2);
  EXPECT_EQ(data.months[1].records, 0);
  EXPECT_EQ(data.months[2].month, 3);
  EXPECT_EQ(data.months[2].records, 1);
  ASSERT_EQ(data.main_values.size(), 3u);  // the undated record is left out
  EXPECT_EQ(data.main_name, "Груз, т");

  LogTable many;
  many.columns = {"Дата", "Груз, т"};
  many.date_column = 0;
  // Ten records a day, all with the value 1 but for a single 99 at record 6543.
  for (int i = 0; i < 10000; ++i) {
    many.cells.push_back(date(45000 + i / 10.0));
    many.cells.push_back(number(i == 6543 ? 99 : 1));
  }
  // At most 200 points may stand for 10000 records, about one in 50. Taking simply every fiftieth
  // record would miss number 6543, so this peak tells whether extremes are kept.
  const LogChartData thinned = MakeLogChartData(many, 200);
  EXPECT_LE(thinned.main_values.size(), 200u);
  EXPECT_TRUE(std::any_of(thinned.main_values.begin(), thinned.main_values.end(),
                          [](const TimedValue& v) { return v.value == 99; }));
  // The extremes kept from a stretch must come out by time, not lowest or highest first, or the
  // chart's line would run backwards.
  EXPECT_TRUE(std::is_sorted(thinned.main_values.begin(), thinned.main_values.end(),
                             [](const TimedValue& a, const TimedValue& b) { return a.serial < b.serial; }));
}

}  // namespace
}  // namespace zorvel
