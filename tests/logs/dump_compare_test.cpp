// Comparison of two readings on hand-made ВИТ-5М dumps: an erased image whose
// overload ring holds only the records a case writes, so every difference the
// comparison finds is one the case made. Then `zorvel-cli compare --json` on
// the same pairs, and the bundled pair of a simulated crane.
#include "logs/dump_compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "base/local_time.h"
#include "base/utf8_path.h"
#include "command_run.h"
#include "dump/device_model.h"
#include "dump/models/v5b.h"
#include "dump/models/v5m.h"
#include "dump/rpk_file.h"
#include "json_text.h"
#include "logs/dump_logs.h"
#include "logs/previous_dump.h"
#include "report/report_request.h"
#include "simulator/later_visit.h"
#include "simulator/simulator.h"
#include "test_folder.h"

namespace zorvel {
namespace {

namespace fs = std::filesystem;

const fs::path kSamples = fs::path(ZORVEL_SOURCE_DIR) / "samples";

// Packs two decimal digits into one byte, tens in the high half: 23 gives 2 << 4 | 3 = 0x23. Holds
// for 0 to 99 only; from 100 on the tens no longer fit one digit.
std::uint8_t Bcd(int value) { return static_cast<std::uint8_t>((value / 10) << 4 | value % 10); }

// A reading of recorder "00012345" on crane КС-45717 №1096: erased memory, a
// passport block as the engineer saved it.
struct HandMadeDump {
  DumpImage image = DumpImage(kDumpImageSize, 0xFF);
  // The entries are positional. The tests below overwrite some by index, such as 3 for the
  // recorder serial and 16 for the reading date, so inserting or removing one here shifts what
  // they change.
  PassportFields passport = {"ВИТ-5М",         "26",          "ОГП1", "00012345",   "05.07.2018",       "КС-45717",
                             "1096",           "71632",       "2014", "A6",         "ОАО \"Автокран\"", "ОАО \"Мост\"",
                             "ООО \"Сервис\"", "Иванов И.И.", "А-1",  "14.11.2026", "06.04.2023 08:31"};

  // Overload number `n`: on day n of 2023 at 10:mm:ss, load n/100 t above a
  // rated 10 t, into `slot`.
  void PutOverload(std::size_t slot, int n) {
    // Writes the record only and leaves the ring pointer alone, so a case that adds records calls
    // PointAt afterwards with the slot that follows the newest one.
    const CycleTable& t = v5m::kOverloads;
    const std::size_t at = t.SlotOffset(slot);
    // Clears the whole record first, so bytes not set below are 0 instead of the erased 0xFF and
    // enter the checksum as 0.
    std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(at), t.record_size, 0);
    // Days stay within 1 to 28 and so exist in every month. n = 40 gives day 1 + 12 = 13, month 1
    // + 1 = 2, minute 40, second 0: 13.02.23 10:40:00. The date starts over after 336 records, but
    // date and time together repeat only after 25200.
    const int day = 1 + n % 28, month = 1 + (n / 28) % 12, minute = n % 60, second = (n / 60) % 60;
    // The stored order is day, month, year, then second, minute, hour.
    const std::uint8_t stamp[6] = {Bcd(day), Bcd(month), Bcd(23), Bcd(second), Bcd(minute), Bcd(10)};
    std::copy(std::begin(stamp), std::end(stamp), image.begin() + static_cast<std::ptrdiff_t>(at));
    // Hundredths of a tonne, stored low byte first. n = 40 gives 1040 = 0x0410, bytes 0x10 and
    // 0x04, which the JSON test below expects back as 10.4.
    const int load = 1000 + n, rated = 1000;
    image[at + 10] = static_cast<std::uint8_t>(load);
    image[at + 11] = static_cast<std::uint8_t>(load >> 8);
    image[at + 12] = static_cast<std::uint8_t>(rated);
    image[at + 13] = static_cast<std::uint8_t>(rated >> 8);
    image[at + 18] = static_cast<std::uint8_t>(100 + n % 30);
    // The checksum comes last because it covers every byte before its own. It is 0xFF minus their
    // sum modulo 256, so the sum including it is 0xFF; a field changed after this line would leave
    // it stale.
    std::uint8_t sum = 0;
    for (std::size_t k = 0; k < t.checksum_last; ++k) sum = static_cast<std::uint8_t>(sum + image[at + k]);
    image[at + t.checksum_last] = static_cast<std::uint8_t>(0xFF - sum);
  }

  // The ring continues at `slot`: pointer and its complement, 32-bit each.
  void PointAt(std::size_t slot) {
    const CycleTable& t = v5m::kOverloads;
    // The pointer holds the slot's offset in the image, not the slot number.
    const auto pointer = static_cast<std::uint32_t>(t.SlotOffset(slot));
    for (std::size_t k = 0; k < 4; ++k) {
      // Both words go low byte first. An offset of 0x1234 is stored as 34 12 00 00, its complement
      // as CB ED FF FF.
      image[t.pointer_offset + k] = static_cast<std::uint8_t>(pointer >> (8 * k));
      image[t.pointer_offset + 4 + k] = static_cast<std::uint8_t>(~pointer >> (8 * k));
    }
  }

  fs::path Save(const fs::path& folder, const std::string& name) const {
    const fs::path path = folder / PathFromUtf8(name);
    // EXPECT and not ASSERT, since an ASSERT can't be used in a function that returns a value.
    // After a failed write the path is still returned, with the failure recorded.
    EXPECT_TRUE(WriteRpkFile(path, image, passport).ok()) << path;
    return path;
  }
};

DumpLogs LogsOf(const fs::path& dump) {
  Result<DumpLogs> logs = ReadDumpLogsOfFile(dump, ',');
  // A failed read is recorded and yields empty logs, so the calling test goes on without touching
  // a missing result. error() is asked only when there is one.
  EXPECT_TRUE(logs.ok()) << dump << ": " << (logs.ok() ? "" : logs.error().message);
  return logs.ok() ? std::move(*logs) : DumpLogs{};
}

// What a comparison of the two dumps has to find. The cases fill this struct by position, so a new
// member belongs at the end with a default, as recorder_known has. same_recorder false with
// recorder_known true means two different recorders; both false means that it can't be told.
struct Case {
  std::string name;
  HandMadeDump old_dump, new_dump;
  bool same_recorder = true;
  std::vector<std::string> passport_fields;    // names of the differing entries
  std::vector<std::string> new_overload_days;  // "dd.mm.yy" of the new overload records
  bool recorder_known = true;
};

// Has to repeat the day and month arithmetic of PutOverload: n = 40 gives "13.02.23". Change one
// and the other must follow.
std::string OverloadDay(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d.%02d.23", 1 + n % 28, 1 + (n / 28) % 12);
  return text;
}

// Builds the pairs from one base dump of five overloads. The command tests below pick cases by
// index (1, 2, 4 and 5), so add new ones at the end or adjust those indexes.
std::vector<Case> Cases() {
  std::vector<Case> cases;
  HandMadeDump base;
  for (int n = 0; n < 5; ++n) base.PutOverload(static_cast<std::size_t>(n), n);
  // Slots 0 to 4 are filled, so the ring goes on at 5.
  base.PointAt(5);

  cases.push_back({"identical", base, base, true, {}, {}});

  Case owner{"passport field changed", base, base, true, {"Владелец крана"}, {}};
  // Only the passport entry changes; the images stay equal, so no log may be reported.
  owner.new_dump.passport[kOwnerEntry] = "ООО \"Новый владелец\"";
  cases.push_back(owner);

  Case one{"one new overload", base, base, true, {}, {OverloadDay(40)}};
  // The new record goes where the old pointer stood, and the pointer moves one on, as the ring
  // would grow by itself. Record 40 is not among the base's 0 to 4.
  one.new_dump.PutOverload(5, 40);
  one.new_dump.PointAt(6);
  cases.push_back(one);

  // A full ring that turned over: three new records took the oldest slots.
  const std::size_t slots = v5m::kOverloads.slot_count;
  Case wrapped{"wrapped ring", base, base, true, {}, {}};
  // Fills every slot, so the pointer at 100 marks the oldest record as well as the next one to be
  // overwritten. The fixed slots up to 103 need a ring with more than 103 of them.
  for (std::size_t s = 0; s < slots; ++s) wrapped.old_dump.PutOverload(s, static_cast<int>(s));
  wrapped.old_dump.PointAt(100);
  wrapped.new_dump = wrapped.old_dump;
  for (int k = 0; k < 3; ++k) {
    // Numbers go on after the last one used, so each new record differs from the one it replaces.
    // The expected days are listed in slot order, oldest first. The three overwritten records are
    // gone from the new dump and are not expected as a difference.
    const int n = static_cast<int>(slots) + k;
    wrapped.new_dump.PutOverload(static_cast<std::size_t>(100 + k), n);
    wrapped.new_overload_days.push_back(OverloadDay(n));
  }
  wrapped.new_dump.PointAt(103);
  cases.push_back(wrapped);

  Case other{"different recorders", base, base, false, {"Заводской № прибора"}, {}};
  // The logs are equal here, so the serial alone has to tell the recorders apart.
  other.new_dump.passport[kDeviceSerialEntry] = "00099999";
  cases.push_back(other);

  // A recorder serial that is not there (ВИТ-3 .sai and .pkd store none) or
  // not readable never makes two dumps one recorder, equal as they may be.
  for (const char* serial : {"", "   ", "яяяяяяяя", "00000000",
                             "12\x01"
                             "45",
                             "12?45"}) {
    // The serial with a control character is written as two literals, because in a single one the
    // digits 45 would be read as part of the hex escape. No passport field is expected to differ,
    // as both sides hold the same text.
    Case unknown{std::string("serial \"") + serial + "\" on both sides", base, base, false, {}, {}, false};
    unknown.old_dump.passport[3] = unknown.new_dump.passport[3] = serial;
    cases.push_back(unknown);
  }
  return cases;
}

TEST(DumpCompare, HandMadePairs) {
  TestFolder folder;
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    // Every case saves over the same two names, so both dumps are read into memory before the next
    // round replaces them.
    const DumpLogs old_logs = LogsOf(c.old_dump.Save(folder.path(), "old.rpk"));
    const DumpLogs new_logs = LogsOf(c.new_dump.Save(folder.path(), "new.rpk"));
    const DumpComparison comparison = CompareDumps(old_logs, new_logs);

    EXPECT_EQ(comparison.same_recorder, c.same_recorder);
    EXPECT_EQ(comparison.recorder_known, c.recorder_known);
    std::vector<std::string> fields;
    for (const PassportDifference& d : comparison.passport) fields.push_back(d.field);
    EXPECT_EQ(fields, c.passport_fields);
    // PutOverload writes into the ring only and not into the recorder's totals, so the counters
    // are equal in every pair, even where overloads were added.
    EXPECT_TRUE(comparison.counters.empty());

    // Without new overloads the passport is the only thing left that can differ, so HasDifferences
    // has to agree with the expected fields. The message may call front() because gtest evaluates
    // it only when the expectation fails, that is, when the list is not empty.
    if (c.new_overload_days.empty()) {
      EXPECT_TRUE(comparison.logs.empty()) << comparison.logs.front().title;
      EXPECT_EQ(comparison.HasDifferences(), !c.passport_fields.empty());
      continue;
    }
    ASSERT_EQ(comparison.logs.size(), 1u);
    const LogDifference& log = comparison.logs.front();
    EXPECT_EQ(log.title, "Перегрузки");
    ASSERT_EQ(log.new_records, c.new_overload_days.size());
    // rows is one flat list, row after row, so the first cell of record r is at r times the column
    // count. Its text starts with the date, and the first 8 characters are the "dd.mm.yy" of
    // OverloadDay.
    ASSERT_EQ(log.rows.size(), log.new_records * log.columns.size());
    for (std::size_t r = 0; r < log.new_records; ++r) {
      EXPECT_EQ(log.rows[r * log.columns.size()].text.substr(0, 8), c.new_overload_days[r]);
    }
  }
}

TEST(DumpCompare, ChangedCountersShowOldNewAndDifference) {
  TestFolder folder;
  HandMadeDump old_dump;
  HandMadeDump new_dump = old_dump;
  // "Перегрузок всего": two 16-bit copies, the larger counts.
  for (std::size_t at : {std::size_t{0x0308}, std::size_t{0x0348}}) {
    // Low byte first. The high byte is set as well, since left erased it would make the value
    // 0xFF0A instead of 10. Both copies get the same number, so the result doesn't hang on which
    // one is taken.
    old_dump.image[at] = 10, old_dump.image[at + 1] = 0;
    new_dump.image[at] = 13, new_dump.image[at + 1] = 0;
  }
  const DumpComparison comparison =
      CompareDumps(LogsOf(old_dump.Save(folder.path(), "a.rpk")), LogsOf(new_dump.Save(folder.path(), "b.rpk")));
  ASSERT_EQ(comparison.counters.size(), 1u);
  const CounterDifference& d = comparison.counters.front();
  EXPECT_EQ(d.name, "Перегрузок всего");
  EXPECT_EQ(d.old_value.number, 10);
  EXPECT_EQ(d.new_value.number, 13);
  EXPECT_EQ(d.difference, 3);
}

TEST(DumpCompare, CommandPrintsOneJsonObject) {
  TestFolder folder;
  const std::vector<Case> cases = Cases();
  // One case for each kind of answer: a changed passport entry, a new overload, different
  // recorders, and a serial that is not there.
  for (const Case& c : {cases[1], cases[2], cases[4], cases[5]}) {
    SCOPED_TRACE(c.name);
    const fs::path old_path = c.old_dump.Save(folder.path(), "old.rpk");
    const fs::path new_path = c.new_dump.Save(folder.path(), "new.rpk");
    test::CliRun run = test::RunCommand(folder.path(), ZORVEL_CLI,
                                        {"compare", "--json", "--program-folder", ZORVEL_PROGRAM_DIR,
                                         "--decimal-separator", ",", PathToUtf8(old_path), PathToUtf8(new_path)});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::string& out = run.out;
    // rfind with position 0 matches only at the very start, so this checks the beginning of the
    // output and the order of its first keys. The paths are escaped because a backslash in them
    // would not appear as it is in JSON.
    EXPECT_EQ(out.rfind("{\"old\": \"" + test::JsonEscaped(PathToUtf8(old_path)) + "\", \"new\": \"" +
                            test::JsonEscaped(PathToUtf8(new_path)) + "\", \"same_recorder\": ",
                        0),
              0u)
        << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << "one object, one line";
    EXPECT_NE(out.find(c.same_recorder ? "\"same_recorder\": true" : "\"same_recorder\": false"), std::string::npos);
    EXPECT_NE(out.find(c.recorder_known ? "\"recorder_known\": true" : "\"recorder_known\": false"), std::string::npos);
    for (const std::string& field : c.passport_fields) {
      EXPECT_NE(out.find("{\"field\": \"" + field + "\", \"old\": "), std::string::npos) << out;
    }
    if (!c.new_overload_days.empty()) {
      // Of the chosen cases only the one with a single new overload gets here, hence the fixed
      // count of 1 and the load of record 40: 1040 hundredths, 10.4 t.
      EXPECT_NE(out.find("{\"sheet\": \"Перегрузки\", \"new_records\": 1, \"rows\": [{\"Дата и время\": \"" +
                         c.new_overload_days.front()),
                std::string::npos)
          << out;
      // The command runs with a decimal comma, yet the number must keep its point and have no
      // quotes.
      EXPECT_NE(out.find("\"Нагрузка, т\": 10.4, "), std::string::npos) << "numbers as JSON numbers: " << out;
    } else {
      EXPECT_NE(out.find("\"logs\": []"), std::string::npos) << out;
    }
    // The closing brace in the text also pins the counters as the last key of the object.
    EXPECT_NE(out.find("\"counters\": []}"), std::string::npos) << out;
  }
}

TEST(DumpCompare, CommandWarnsAboutDifferentRecordersAndRefusesBadArguments) {
  TestFolder folder;
  const Case other = Cases()[4];
  const std::string old_path = PathToUtf8(other.old_dump.Save(folder.path(), "old.rpk"));
  const std::string new_path = PathToUtf8(other.new_dump.Save(folder.path(), "new.rpk"));
  test::CliRun run = test::RunCommand(folder.path(), ZORVEL_CLI,
                                      {"compare", "--program-folder", ZORVEL_PROGRAM_DIR, old_path, new_path});
  // Different recorders are a warning and not a failure: the comparison is still printed and the
  // exit code stays 0.
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("ВНИМАНИЕ: дампы разных регистраторов"), std::string::npos) << run.out;

  // A missing argument ends with 2, while a dump that can't be read ends with 1 and is named in
  // the error output.
  run = test::RunCommand(folder.path(), ZORVEL_CLI, {"compare", old_path});
  EXPECT_EQ(run.exit_code, 2);
  run = test::RunCommand(folder.path(), ZORVEL_CLI,
                         {"compare", "--program-folder", ZORVEL_PROGRAM_DIR, old_path,
                          PathToUtf8(folder.path() / PathFromUtf8("нет.rpk"))});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("нет.rpk"), std::string::npos) << run.err;
}

// A bundled pair: a sample and the simulator's later reading of its crane, as
// tools/samples/samples.txt lists them ("MODEL KIND SEED after DAYS").
struct BundledPair {
  fs::path earlier, later;
  LaterVisit visit;
};

// Simulates each listed pair anew from its seed and day count. That gives the tests both the names
// of the bundled files and the simulator's own account of what it added, which the files alone
// don't tell.
std::vector<BundledPair> BundledPairs() {
  std::vector<BundledPair> pairs;
  std::ifstream list(fs::path(ZORVEL_SOURCE_DIR) / "tools" / "samples" / "samples.txt");
  for (std::string line; std::getline(list, line);) {
    std::istringstream fields(line);
    std::string model, kind, seed, after;
    int days = 0;
    // Lines that name a single sample end before a day count, so the extraction fails and they are
    // skipped along with blank lines and # comments. The word before the count is read but not
    // compared.
    if (line.empty() || line[0] == '#' || !(fields >> model >> kind >> seed >> after >> days)) continue;
    EXPECT_EQ(kind, "rpk") << line;
    const std::optional<DeviceModel> device = ModelFromDesignation(model == "V5M"   ? "ВИТ-5М"
                                                                   : model == "V3"  ? "ВИТ-3"
                                                                   : model == "V5B" ? "ВИТ-5Б"
                                                                                    : "ВИТ-5С");
    const SimulatedDump base = Simulate(*device, std::stoull(seed), DumpKind::kRpk);
    Result<LaterVisit> visit = SimulateLaterVisit(base.image, base.passport, days, std::stoull(seed));
    EXPECT_TRUE(visit.ok()) << line;
    if (!visit.ok()) continue;
    // The members of a braced list are initialised in order, so the later file's name is taken
    // from visit before visit is moved into the pair.
    pairs.push_back(
        {kSamples / PathFromUtf8(base.file_name), kSamples / PathFromUtf8(visit->dump.file_name), std::move(*visit)});
  }
  return pairs;
}

TEST(DumpCompare, BundledPairsListExactlyWhatTheSimulatorAdded) {
  const std::vector<BundledPair> pairs = BundledPairs();
  // Without this an unreadable or empty list would give no pairs, and the loop below would pass
  // without checking anything.
  ASSERT_GE(pairs.size(), 3u) << "a pair of each model the simulator continues";
  for (const BundledPair& pair : pairs) {
    SCOPED_TRACE(PathToUtf8(pair.later.filename()));
    // The expected values come from the fresh simulation, so they hold for the bundled file only
    // if the two are byte for byte equal. A change in the simulator's output stops the test here
    // until the samples match again.
    ASSERT_EQ(pair.visit.dump.file_bytes, ReadWholeFile(pair.later).bytes) << "the bundled later reading";

    const DumpLogs old_logs = LogsOf(pair.earlier);
    const DumpLogs new_logs = LogsOf(pair.later);
    const DumpComparison comparison = CompareDumps(old_logs, new_logs);
    EXPECT_TRUE(comparison.same_recorder);
    // The same crane read later differs in its reading date and in no other passport entry.
    ASSERT_EQ(comparison.passport.size(), 1u);
    EXPECT_EQ(comparison.passport[0].field, "Дата и время считывания");
    EXPECT_EQ(comparison.passport[0].new_value, pair.visit.dump.passport[kReadingDateEntry]);

    const std::vector<AddedRecords>& added = pair.visit.added;
    ASSERT_EQ(comparison.logs.size(), added.size());
    for (std::size_t i = 0; i < added.size(); ++i) {
      const LogDifference& log = comparison.logs[i];
      SCOPED_TRACE(log.title);
      EXPECT_EQ(log.title, added[i].table);
      EXPECT_EQ(log.new_records, added[i].count);
      // Exactly the newest records of the later reading's table, each dated
      // after the earlier reading.
      const LogTable* table = new_logs.Find(log.title);
      ASSERT_NE(table, nullptr);
      ASSERT_TRUE(table->date_column.has_value());
      // New records stand at the end of the table: with 10 rows and 3 new ones they are rows 7 to
      // 9.
      const std::size_t first = table->row_count() - log.new_records;
      const LogTable* old_table = old_logs.Find(log.title);
      double old_newest = 0;
      for (std::size_t r = 0; r < old_table->row_count(); ++r) {
        // Takes the largest date instead of the last row's, so the check below doesn't depend on
        // the order of the old table.
        old_newest = std::max(old_newest, old_table->at(r, *table->date_column).number);
      }
      for (std::size_t r = 0; r < log.new_records; ++r) {
        const auto row = table->row(first + r);
        for (std::size_t c = 0; c < table->column_count(); ++c) {
          ASSERT_EQ(log.rows[r * table->column_count() + c], row[c]) << r << " " << c;
        }
        EXPECT_GT(row[*table->date_column].number, old_newest) << row[*table->date_column].text;
      }
    }
    // The counters grew by what was added.
    auto counter = [&](std::string_view name) {
      // Gives end() for a counter that is not among the differences, so each use below asserts
      // that it was found before reading it.
      return std::find_if(comparison.counters.begin(), comparison.counters.end(),
                          [&](const CounterDifference& d) { return d.name == name; });
    };
    auto cycles = counter("Циклов нагружения всего");
    ASSERT_NE(cycles, comparison.counters.end());
    EXPECT_EQ(cycles->difference, static_cast<double>(pair.visit.load_cycles));
    auto overloads = counter("Перегрузок всего");
    ASSERT_NE(overloads, comparison.counters.end());
    EXPECT_EQ(overloads->difference, static_cast<double>(pair.visit.overloads));
  }
}

// Named the wrong way round, the pair is put in reading order with a note:
// the output is the one of the right order, flagged as swapped.
TEST(DumpCompare, CommandPutsTheLaterReadingLastAndSaysSo) {
  const std::vector<BundledPair> pairs = BundledPairs();
  ASSERT_FALSE(pairs.empty());
  const BundledPair& pair = pairs.front();
  TestFolder folder;
  // Runs the command on the two dumps in the order given and returns what it printed; a failing
  // exit code is recorded here, so the checks below deal with the text alone.
  auto run = [&](const fs::path& first, const fs::path& second, bool json) {
    std::vector<std::string> args = {"compare", "--program-folder", ZORVEL_PROGRAM_DIR, "--decimal-separator", ","};
    if (json) args.push_back("--json");
    args.push_back(PathToUtf8(first));
    args.push_back(PathToUtf8(second));
    test::CliRun done = test::RunCommand(folder.path(), ZORVEL_CLI, args);
    EXPECT_EQ(done.exit_code, 0) << done.err;
    return done.out;
  };
  std::string in_order = run(pair.earlier, pair.later, true);
  const std::string reversed = run(pair.later, pair.earlier, true);
  const std::string flag = "\"swapped\": false";
  const std::size_t at = in_order.find(flag);
  ASSERT_NE(at, std::string::npos) << in_order;
  // Turns the flag in the right-order output and expects the reversed run to be equal to it in
  // full. So the old and new paths, the signs of the differences and the new records must all be
  // those of the reading order, not of the arguments.
  in_order.replace(at, flag.size(), "\"swapped\": true");
  EXPECT_EQ(reversed, in_order);

  const std::string text = run(pair.later, pair.earlier, false);
  EXPECT_NE(text.find("Старый дамп: " + PathToUtf8(pair.earlier) + "\nНовый дамп: " + PathToUtf8(pair.later) +
                      "\nПРИМЕЧАНИЕ: дампы переставлены"),
            std::string::npos)
      << text;
  // The note must stay away when the order was right, or it would say nothing.
  EXPECT_EQ(run(pair.earlier, pair.later, false).find("ПРИМЕЧАНИЕ"), std::string::npos);
}

// The simulator's reading of a sample dump's crane `days` later.
Result<LaterVisit> LaterVisitOf(const fs::path& earlier, int days, std::uint64_t seed) {
  // Works from the file itself and not from a seed, so a test can choose the days freely. If the
  // image or the passport can't be read, that error is returned in place of a visit.
  Result<DumpImage> image = ReadDumpImage(earlier);
  if (!image) return image.error();
  PassportFields passport;
  if (Result<void> read = ReadPassportBlock(earlier, passport, 0, 16); !read) return read.error();
  return SimulateLaterVisit(*image, passport, days, seed);
}

// Months on, the load cycle ring has turned over more than once: every
// record it shows is new, and the comparison says so.
TEST(DumpCompare, ALaterReadingWhoseRingTurnedOverShowsOnlyNewRecords) {
  const fs::path earlier = kSamples / PathFromUtf8("КС-45717 №00001096 06.04.2023 08-31.rpk");
  Result<LaterVisit> visit = LaterVisitOf(earlier, 150, 7);
  ASSERT_TRUE(visit.ok()) << visit.error().message;
  ASSERT_EQ(visit->added[0].table, "Циклы нагружения");
  // Makes sure that 150 days are enough for the case meant here. The count of added records stops
  // at the ring's size, as older ones are overwritten; if fewer were added, old records would
  // remain and the check for only new ones would not apply.
  ASSERT_EQ(visit->added[0].count, v5m::kLoadCycles.slot_count) << "the ring turned over";

  TestFolder folder;
  const fs::path later = folder.path() / PathFromUtf8(visit->dump.file_name);
  ASSERT_TRUE(WriteFileAtomically(later, visit->dump.file_bytes).ok());
  const DumpLogs new_logs = LogsOf(later);
  const DumpComparison comparison = CompareDumps(LogsOf(earlier), new_logs);
  ASSERT_FALSE(comparison.logs.empty());
  EXPECT_EQ(comparison.logs[0].title, "Циклы нагружения");
  // No record of the earlier reading is left in the ring, so the new ones must be the whole table
  // and not more than it holds.
  EXPECT_EQ(comparison.logs[0].new_records, new_logs.Find("Циклы нагружения")->row_count());
  for (std::size_t i = 0; i < comparison.logs.size(); ++i) {
    EXPECT_EQ(comparison.logs[i].new_records, visit->added[i].count) << comparison.logs[i].title;
  }
}

// ВИТ-5Б keeps its overloads in storage order and its operational records in
// a ring behind a pointer pair. A month on both gain records; three years on
// the ring has turned over and the overload log is full, while the recorder
// still counts the overloads it could not keep.
TEST(DumpCompare, V5BLaterReadingsGainWhatTheSimulatorAdded) {
  const fs::path earlier = kSamples / PathFromUtf8("КБ-474П №6420 24.04.2020 12-36.rpk");
  const DumpLogs old_logs = LogsOf(earlier);
  const std::size_t old_overloads = old_logs.Find("Перегрузки")->row_count();

  TestFolder folder;
  // Both spans start from the same earlier dump, so the second is not a continuation of the first.
  for (const int days : {30, 3 * 365}) {
    SCOPED_TRACE(days);
    Result<LaterVisit> visit = LaterVisitOf(earlier, days, 5);
    ASSERT_TRUE(visit.ok()) << visit.error().message;
    ASSERT_EQ(visit->dump.passport[kModelEntry], "ВИТ-5Б");
    const fs::path later = folder.path() / PathFromUtf8(visit->dump.file_name);
    ASSERT_TRUE(WriteFileAtomically(later, visit->dump.file_bytes).ok());
    const DumpLogs new_logs = LogsOf(later);
    const DumpComparison comparison = CompareDumps(old_logs, new_logs);
    EXPECT_TRUE(comparison.same_recorder);

    // The checks below use these positions: 0 is the overload log, 1 the operational ring.
    ASSERT_EQ(comparison.logs.size(), 2u);
    ASSERT_EQ(visit->added.size(), 2u);
    for (std::size_t i = 0; i < comparison.logs.size(); ++i) {
      EXPECT_EQ(comparison.logs[i].title, visit->added[i].table);
      EXPECT_EQ(comparison.logs[i].new_records, visit->added[i].count) << comparison.logs[i].title;
    }
    const std::size_t ring_rows = new_logs.Find("Оперативная информация")->row_count();
    const std::size_t overload_rows = new_logs.Find("Перегрузки")->row_count();
    if (days == 30) {
      // The ring went on where its pointer stood: the newest record of the
      // earlier reading comes right before the new ones (column 0 is the
      // row number).
      const LogTable& old_ring = *old_logs.Find("Оперативная информация");
      const LogTable& new_ring = *new_logs.Find("Оперативная информация");
      // Some old rows must remain in the ring. It also keeps the unsigned subtraction below from
      // wrapping: with 100 rows and 20 new ones the last old row is 79, but with 100 new ones
      // there would be none.
      ASSERT_LT(comparison.logs[1].new_records, ring_rows);
      const std::size_t before_new = ring_rows - comparison.logs[1].new_records - 1;
      for (std::size_t c = 1; c < new_ring.column_count(); ++c) {
        EXPECT_EQ(new_ring.at(before_new, c).text, old_ring.at(old_ring.row_count() - 1, c).text) << c;
      }
      // The overload log still has room after 30 days, so it keeps its old rows, gains the new
      // ones, and holds as many as the recorder counted.
      EXPECT_EQ(overload_rows, old_overloads + comparison.logs[0].new_records);
      EXPECT_EQ(static_cast<std::int64_t>(comparison.logs[0].new_records), visit->overloads);
    } else {
      EXPECT_EQ(comparison.logs[1].new_records, ring_rows) << "the ring turned over";
      // A ring that turned over has every slot in use, so its row count is its capacity.
      EXPECT_EQ(ring_rows, static_cast<std::size_t>(v5b::kOperRing.count));
      EXPECT_LT(static_cast<std::int64_t>(comparison.logs[0].new_records), visit->overloads) << "the log is full";
    }
    for (const auto& [name, grew_by] :
         {std::pair{"Циклов нагружения всего", visit->load_cycles}, std::pair{"Перегрузок всего", visit->overloads}}) {
      // Checked for both spans: the totals go on growing after the logs can take no more, so they
      // must match the simulated numbers and not the rows gained.
      auto counter = std::find_if(comparison.counters.begin(), comparison.counters.end(),
                                  [&](const CounterDifference& d) { return d.name == name; });
      ASSERT_NE(counter, comparison.counters.end()) << name;
      EXPECT_EQ(counter->difference, static_cast<double>(grew_by)) << name;
    }
  }
}

TEST(PreviousDump, IsTheLatestEarlierReadingOfTheSameRecorder) {
  TestFolder folder;
  HandMadeDump dump;
  // Saves a copy that differs only in reading date and serial. The images are all alike, so these
  // two entries decide which dump is found.
  auto save = [&](const std::string& name, const std::string& reading, const std::string& serial) {
    HandMadeDump copy = dump;
    copy.passport[kReadingDateEntry] = reading;
    copy.passport[kDeviceSerialEntry] = serial;
    return copy.Save(folder.path(), name);
  };
  save("a.rpk", "01.01.2023 10:00", "00012345");
  const fs::path b = save("b.rpk", "01.03.2023 10:00", "00012345");
  save("c.rpk", "01.03.2023 12:00", "00099999");  // another recorder
  const fs::path d = save("d.rpk", "01.04.2023 10:00", "00012345");
  save("e.rpk", "01.05.2023 10:00", "00012345");  // later
  // a.rpk is also earlier but older than b.rpk, c.rpk is nearer in time but from another recorder,
  // and e.rpk was read after d.rpk. That leaves b.rpk, while a.rpk itself has nothing before it.
  EXPECT_EQ(FindPreviousDump(d, folder.path(), Now()), b);
  EXPECT_EQ(FindPreviousDump(folder.path() / "a.rpk", folder.path(), Now()), std::nullopt);

  // Dumps without a recorder serial are nobody's previous reading, and have none.
  TestFolder unnamed;
  HandMadeDump blank = dump;
  blank.passport[3] = "";
  // The dates are in order and the empty serials equal, so only the rule on missing serials keeps
  // a.rpk from being found for b.rpk.
  blank.passport[16] = "01.01.2023 10:00";
  blank.Save(unnamed.path(), "a.rpk");
  blank.passport[16] = "01.02.2023 10:00";
  EXPECT_EQ(FindPreviousDump(blank.Save(unnamed.path(), "b.rpk"), unnamed.path(), Now()), std::nullopt);
}

// A dump replaced while it is compared or reported: everything one run shows
// comes from the one version it read.
TEST(DumpLogs, PassportAndLogsComeFromOneReadingOfTheFile) {
  TestFolder folder;
  HandMadeDump first;
  first.PutOverload(0, 1);
  first.PointAt(1);
  const fs::path path = first.Save(folder.path(), "d.rpk");
  // The source is taken while the first version is on disk; the file is replaced before the logs
  // are read from it.
  Result<DumpSource> source = DumpSourceOfFile(path, ',');
  ASSERT_TRUE(source.ok()) << source.error().message;

  HandMadeDump second = first;  // another recorder's reading under the same name
  second.passport[3] = "00099999";
  // Slot 0 keeps the first version's record and slots 1 to 3 gain others, so the second version
  // has four overloads against one. A read that went back to the file would show by its row count
  // or by its serial.
  for (int n = 1; n < 4; ++n) second.PutOverload(static_cast<std::size_t>(n), n + 1);
  second.PointAt(4);
  second.Save(folder.path(), "d.rpk");

  Result<DumpLogs> logs = ReadDumpLogs(*source);
  ASSERT_TRUE(logs.ok()) << logs.error().message;
  EXPECT_EQ(logs->passport[3], "00012345");
  ASSERT_NE(logs->Find("Перегрузки"), nullptr);
  EXPECT_EQ(logs->Find("Перегрузки")->row_count(), 1u);
}

}  // namespace
}  // namespace zorvel
