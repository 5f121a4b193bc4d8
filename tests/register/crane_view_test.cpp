// The data of the window's crane view: the cranes with their due visits, a
// crane's readings with what each added, and its counters over the years, on
// both engines, over the samples and a crane the simulator read again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/utf8_path.h"
#include "later_visits.h"
#include "logs/dump_compare.h"
#include "logs/dump_logs.h"
#include "register/crane_history.h"
#include "register/crane_rows.h"
#include "register/dump_import.h"
#include "register_fixture.h"
#include "sample_dumps.h"

namespace zorvel::test {
namespace {

namespace fs = std::filesystem;

const fs::path kLatestSample = kSamplesFolder / PathFromUtf8("КС-45717 №00001096 06.05.2023 08-31.rpk");
// Five readings over three years: the two samples and three later visits,
// the last on 31.03.2026.
const std::vector<int> kDaysBetween = {365, 365, 330};
// Ages are counted from here in whole months: 31 March 2026 is 2 months back, as day 1 comes
// before day 31, and 29 September 2023 is 32 months back.
const LocalDateTime kToday = {2026, 6, 1, 9, 0, 0};

// Each test gets a register holding the samples and the later visits made from the newest sample
// of crane 00001096. The helpers go from the register to rows, from a row to its crane, and from
// the crane to its history, so a test can start at whichever level it checks.
class CraneViewTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    // A fatal assertion in the base SetUp leaves only that function, so without this check the
    // setup would carry on with a half-prepared fixture.
    if (HasFatalFailure()) return;
    reg_ = Open();
    ASSERT_TRUE(reg_);
    const fs::path later = folder_.path() / "later";
    fs::create_directories(later);
    ASSERT_EQ(WriteLaterVisits(kLatestSample, kDaysBetween, later).size(), kDaysBetween.size());
    const fs::path paths[] = {kSamplesFolder, later};
    Result<ImportSummary> imported = ImportDumps(*reg_, paths, ProgramLocations());
    ASSERT_TRUE(imported.ok()) << imported.error().message;
    // A refused file would not make the import itself fail, but it would upset the reading counts
    // the tests expect.
    ASSERT_TRUE(imported->refused.empty());
  }

  // Whether a crane is due depends on the period, so rows are worked out anew for each call. Fatal
  // assertions cannot be used in a function that returns a value; a failed query is recorded and
  // gives an empty list instead.
  std::vector<CraneRow> Rows(int period) {
    Result<std::vector<CraneSummary>> cranes = reg_->Cranes();
    EXPECT_TRUE(cranes.ok()) << cranes.error().message;
    return cranes.ok() ? CraneRowsOf(*cranes, kToday, period) : std::vector<CraneRow>{};
  }

  // The result refers into `rows`, so the caller must keep that list alive while using it. A
  // missing serial throws, which ends the test as a failure.
  static const CraneRow& Crane(const std::vector<CraneRow>& rows, const std::string& serial) {
    const auto found =
        std::find_if(rows.begin(), rows.end(), [&serial](const CraneRow& row) { return row.crane.serial == serial; });
    if (found == rows.end()) throw std::runtime_error("no crane " + serial);
    return *found;
  }

  CraneHistory History(const std::string& serial) {
    // The temporary rows last until the end of this full expression, so the crane is still there
    // while its readings are fetched. The period of 12 affects only the due mark, which is not
    // used here.
    Result<std::vector<RegisterEntry>> readings = reg_->CraneReadings(Crane(Rows(12), serial).crane);
    EXPECT_TRUE(readings.ok()) << readings.error().message;
    return readings.ok() ? HistoryOf(std::move(*readings)) : CraneHistory{};
  }

  std::unique_ptr<DumpRegister> reg_;
};

TEST_P(CraneViewTest, ACraneIsDueOnceItsLastReadingIsThePeriodOld) {
  struct Case {
    int period;
    std::string serial;
    int months;
    bool due;
  };
  const Case cases[] = {
      {12, "00001096", 2, false},                            // read on 31.03.2026
      {3, "00001096", 2, false},  {2, "00001096", 2, true},  // exactly the period: due
      {12, "17986", 32, true},                               // of another owner, read in 2023
      {40, "17986", 32, false},
  };
  for (const Case& c : cases) {
    // The list needs a name of its own, because `row` below refers to one of its elements.
    const std::vector<CraneRow> rows = Rows(c.period);
    const CraneRow& row = Crane(rows, c.serial);
    ASSERT_TRUE(row.months_since) << c.serial;
    EXPECT_EQ(*row.months_since, c.months) << c.serial;
    EXPECT_EQ(row.due, c.due) << c.serial << " over " << c.period << " months";
  }
  const std::vector<CraneRow> rows = Rows(kDefaultVisitPeriodMonths);
  EXPECT_EQ(Crane(rows, "00001096").crane.readings, 5);
  EXPECT_EQ(Crane(rows, "00001096").crane.last_reading.substr(0, 10), "2026-03-31");
  EXPECT_NE(Crane(rows, "17986").crane.owner, Crane(rows, "00001096").crane.owner);
  // Every sample crane was last read before June 2025.
  EXPECT_EQ(DueCount(rows), rows.size() - 1);
}

TEST_P(CraneViewTest, EachCranesReadingsAreItsOwnInDateOrder) {
  for (const CraneRow& row : Rows(12)) {
    Result<std::vector<RegisterEntry>> readings = reg_->CraneReadings(row.crane);
    ASSERT_TRUE(readings.ok()) << readings.error().message;
    ASSERT_EQ(static_cast<std::int64_t>(readings->size()), row.crane.readings) << row.crane.serial;
    for (std::size_t i = 0; i < readings->size(); ++i) {
      const RegisterEntry& reading = (*readings)[i];
      EXPECT_EQ(IdentityText(reading.crane_serial()), row.crane.serial);
      EXPECT_EQ(IdentityText(reading.registration()), row.crane.registration);
      // Readings fetched as a list come without the dump's contents.
      EXPECT_TRUE(reading.bytes.empty());
      if (i > 0) {
        // Equal dates are allowed, so this asks only that no reading comes before an earlier one.
        EXPECT_LE((*readings)[i - 1].reading_date, reading.reading_date);
      }
    }
    EXPECT_EQ(readings->back().reading_date, row.crane.last_reading);
  }
}

TEST_P(CraneViewTest, AReadingCountsTheRecordsAddedSinceThePreviousOne) {
  const CraneHistory history = History("00001096");
  ASSERT_EQ(history.readings.size(), 5u);
  EXPECT_FALSE(history.readings[0].previous);
  EXPECT_FALSE(history.readings[0].new_records);
  for (std::size_t i = 1; i < history.readings.size(); ++i) {
    const HistoryReading& reading = history.readings[i];
    ASSERT_EQ(reading.previous, i - 1);
    ASSERT_TRUE(reading.new_records);
    std::int64_t grown = 0;
    const RegisterEntry& before = history.readings[i - 1].entry;
    // Works out the expected count separately from the stored log sizes. Logs are paired by title;
    // one missing from the previous reading counts from 0, and one that shrank from 10 to 7 adds
    // 0, so it cannot hide growth in another log.
    for (const LogSummary& log : reading.entry.logs) {
      const auto old = std::find_if(before.logs.begin(), before.logs.end(),
                                    [&log](const LogSummary& l) { return l.title == log.title; });
      grown += std::max<std::int64_t>(0, log.records - (old == before.logs.end() ? 0 : old->records));
    }
    EXPECT_EQ(*reading.new_records, grown) << i;
    EXPECT_GT(*reading.new_records, 0) << "a year of work adds records";
  }
  // The two bundled readings: 3 load cycles and 24 daily totals.
  EXPECT_EQ(*history.readings[1].new_records, 27);
}

TEST_P(CraneViewTest, EachNumericCounterIsASeriesOverTheDatedReadings) {
  const CraneHistory history = History("00001096");
  const std::vector<CounterSeries> series = CounterSeriesOf(history);
  // Finds a series by the start of its name and returns nullptr when there is none, which the last
  // two checks rely on. The pointer refers into `series`.
  auto named = [&series](std::string_view start) -> const CounterSeries* {
    for (const CounterSeries& s : series) {
      if (s.name.starts_with(start)) return &s;
    }
    return nullptr;
  };
  const CounterSeries* cycles = named("Циклов нагружения всего");
  const CounterSeries* hours = named("Наработка");
  ASSERT_TRUE(cycles && hours);
  ASSERT_EQ(cycles->points.size(), 5u);
  EXPECT_FALSE(cycles->hours);
  EXPECT_TRUE(hours->hours);
  EXPECT_EQ(cycles->points.front().value, 97216);
  // An elapsed time is plotted in hours: 9808 plus 24/60 gives 9808.4. The tolerance allows for
  // rounding in that division.
  EXPECT_NEAR(hours->points.front().value, 9808.4, 1e-6);  // 9808:24:00
  for (std::size_t i = 1; i < cycles->points.size(); ++i) {
    // Cycles must rise at each visit, while hours are only required not to fall.
    EXPECT_GT(cycles->points[i].value, cycles->points[i - 1].value);
    EXPECT_GE(hours->points[i].value, hours->points[i - 1].value);
    // A point keeps the position of its reading in the history. The two indexes agree here because
    // all five readings are dated.
    EXPECT_EQ(cycles->points[i].reading, i);
  }
  EXPECT_EQ(cycles->points.back().when.year, 2026);
  EXPECT_EQ(cycles->points.back().when.month, 3);
  // Dates and texts are no series.
  EXPECT_EQ(named("Дата поверки"), nullptr);
  EXPECT_EQ(named("Версия программы"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Engines, CraneViewTest, testing::Values(SqlEngine::kSqlite, SqlEngine::kPostgres), EngineName);

// "Новых записей" of a reading: the records the comparison of its dump with
// the previous reading's finds, not the growth of the counts, which a full
// ring keeps at nothing.
class RecordsAddedTest : public RegisterTest {
 protected:
  // Gives the expected number straight from two dump files, without the register, by adding up the
  // new records of each log in their comparison. On failure it returns -1, so an unreadable dump
  // is not taken for one that adds nothing.
  static std::int64_t ComparedRecords(const fs::path& earlier, const fs::path& later) {
    Result<DumpLogs> old_logs = ReadDumpLogsOfFile(earlier, ',');
    Result<DumpLogs> new_logs = ReadDumpLogsOfFile(later, ',');
    EXPECT_TRUE(old_logs && new_logs);
    // The expectation above records a failure but does not stop, so this has to return before the
    // results are used.
    if (!old_logs || !new_logs) return -1;
    std::int64_t records = 0;
    for (const LogDifference& log : CompareDumps(*old_logs, *new_logs).logs) records += log.new_records;
    return records;
  }

  // The readings of the crane of kLatestSample, oldest first, with what
  // each added; after `dumps` are added.
  std::vector<HistoryReading> AddAndShow(DumpRegister& reg, std::vector<fs::path> dumps) {
    Result<ImportSummary> imported = ImportDumps(reg, dumps, ProgramLocations());
    EXPECT_TRUE(imported.ok()) << imported.error().message;
    Result<std::vector<CraneSummary>> cranes = reg.Cranes();
    EXPECT_TRUE(cranes.ok());
    for (const CraneSummary& crane : cranes.ok() ? *cranes : std::vector<CraneSummary>{}) {
      if (crane.serial != "00001096") continue;
      Result<std::vector<RegisterEntry>> readings = reg.CraneReadings(crane);
      EXPECT_TRUE(readings.ok());
      // Unlike HistoryOf, this is given the register as well, and its counts must match a
      // comparison of the dumps rather than the growth of the log sizes.
      Result<CraneHistory> history = HistoryWithRecordsOf(reg, std::move(*readings), ProgramLocations());
      EXPECT_TRUE(history.ok()) << history.error().message;
      return history.ok() ? history->readings : std::vector<HistoryReading>{};
    }
    ADD_FAILURE() << "no crane 00001096";
    return {};
  }
};

TEST_P(RecordsAddedTest, AReadingCountsWhatTheComparisonFindsWhateverOrderTheReadingsCameIn) {
  std::unique_ptr<DumpRegister> reg = Open();
  ASSERT_TRUE(reg);
  const fs::path earlier = kSamplesFolder / PathFromUtf8("КС-45717 №00001096 06.04.2023 08-31.rpk");
  const fs::path later_folder = folder_.path() / "later";
  fs::create_directories(later_folder);
  // Each gap counts from the visit before it, so the two dumps fall 200 and 400 days after the
  // newest sample. The second is imported first, and the first is held back until later to be
  // placed between two stored readings.
  const std::vector<fs::path> later = WriteLaterVisits(kLatestSample, {200, 200}, later_folder);
  ASSERT_EQ(later.size(), 2u);

  // The last first, then the bundled pair: the last counts since the newest
  // sample, not since whatever came before it in the register.
  std::vector<HistoryReading> shown = AddAndShow(*reg, {later[1], kLatestSample, earlier});
  ASSERT_EQ(shown.size(), 3u);
  // The oldest reading has nothing before it, so its count is absent rather than 0.
  EXPECT_FALSE(shown[0].new_records);
  ASSERT_TRUE(shown[1].new_records && shown[1].records_counted);
  EXPECT_EQ(*shown[1].new_records, ComparedRecords(earlier, kLatestSample));
  EXPECT_GT(*shown[1].new_records, 27) << "more than the counts grew";
  EXPECT_EQ(*shown[2].new_records, ComparedRecords(kLatestSample, later[1]));

  // A reading added between two others changes the later one's count.
  shown = AddAndShow(*reg, {later[0]});
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(*shown[1].new_records, ComparedRecords(earlier, kLatestSample));
  EXPECT_EQ(*shown[2].new_records, ComparedRecords(kLatestSample, later[0]));
  EXPECT_EQ(*shown[3].new_records, ComparedRecords(later[0], later[1]));
  // The counts shown for each log must add up to the total of the reading.
  std::int64_t per_log = 0;
  for (const LogRecordsAdded& log : shown[3].records_added) per_log += log.records;
  EXPECT_EQ(per_log, *shown[3].new_records);
}

INSTANTIATE_TEST_SUITE_P(Engines, RecordsAddedTest, testing::Values(SqlEngine::kSqlite, SqlEngine::kPostgres),
                         EngineName);

TEST(ShownCounterText, OnlyAFloatsWideningIsShortened) {
  struct Case {
    LogValue value;
    std::string shown;
  };
  // 17.68 stored as a float and widened to a double prints as 17.6800003051758, and only such a
  // tail is cut, keeping the separator in use. A text that is not the bare number, such as "17,7
  // т", stays as it is even though its value has the same tail; elapsed times and plain texts also
  // pass through unchanged.
  const Case cases[] = {
      {{LogValueKind::kNumber, 17.6800003051758, "17,6800003051758"}, "17,68"},
      {{LogValueKind::kNumber, 17.6800003051758, "17.6800003051758"}, "17.68"},
      {{LogValueKind::kNumber, 97216, "97216"}, "97216"},
      {{LogValueKind::kNumber, 17.68, "17,68"}, "17,68"},               // a double stays
      {{LogValueKind::kNumber, 17.6800003051758, "17,7 т"}, "17,7 т"},  // framed by the layout
      {{LogValueKind::kElapsed, 408.6, "9808:24:00"}, "9808:24:00"},
      {{LogValueKind::kText, 0, "ВИТ-5М ПО 2.14"}, "ВИТ-5М ПО 2.14"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShownCounterText(c.value), c.shown) << c.value.text;
}

}  // namespace
}  // namespace zorvel::test
