// `zorvel-cli logs` on a bundled dump: the list, one log as tab-separated
// lines and as JSON, each against the logs the core reads; the errors. And the
// tab-separated text itself, which the logs tab copies too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/utf8_path.h"
#include "command_run.h"
#include "logs/dump_logs.h"
#include "logs/log_records_text.h"
#include "test_folder.h"

namespace zorvel {
namespace {

namespace fs = std::filesystem;

// The same path goes to the core reader and to the command line. It is joined from UTF-8 text
// through PathFromUtf8 because the name holds Cyrillic letters and a number sign, which a path
// built from a narrow string would read in the system's own encoding on Windows.
const fs::path kDump =
    fs::path(ZORVEL_SOURCE_DIR) / "samples" / PathFromUtf8("КС-45717 №00001096 06.04.2023 08-31.rpk");

// Reads the dump in this process and runs the program on the same file, so expectations come from
// the data the core returns and not from values written down here.
class LogsCommandTest : public ::testing::Test {
 protected:
  // A failed ASSERT here is fatal to the test: its body does not run, so the tests may rely on a
  // filled expected_.
  void SetUp() override {
    // The build assembles the program folder before the tests: without it the
    // build is broken, which is a failure, not a reason to skip.
    ASSERT_TRUE(fs::exists(fs::path(ZORVEL_PROGRAM_DIR) / "VersionRP.ini"))
        << "no installed data in " << ZORVEL_PROGRAM_DIR;
    // The comma must match the separator that Logs passes to the program, because number cells are
    // compared as text.
    Result<DumpLogs> logs = ReadDumpLogsOfFile(kDump, ',');
    ASSERT_TRUE(logs.ok()) << logs.error().message;
    expected_ = std::move(*logs);
    // An empty list would let the loops over logs pass without checking anything, and DatedLog
    // needs a first log to fall back on.
    ASSERT_FALSE(expected_.logs.empty());
  }

  test::CliRun Logs(std::vector<std::string> args) const {
    std::vector<std::string> all = {"logs", "--program-folder", ZORVEL_PROGRAM_DIR, "--decimal-separator", ","};
    all.insert(all.end(), args.begin(), args.end());
    return test::RunCommand(folder_.path(), ZORVEL_CLI, all);
  }

  // The first log with dates: the one a range and dates in JSON show on.
  const LogTable& DatedLog() const {
    for (const LogTable& table : expected_.logs) {
      if (table.date_column && table.row_count() > 0) return table;
    }
    // ADD_FAILURE rather than ASSERT, since a fatal assertion can only be used in a function
    // returning void. The test is marked failed and still gets a valid reference.
    ADD_FAILURE() << "no log with dates in " << kDump;
    return expected_.logs.front();
  }

  TestFolder folder_;
  DumpLogs expected_;
};

TEST_F(LogsCommandTest, ListsEveryLogWithItsRecordCountAndDateRange) {
  const test::CliRun run = Logs({PathToUtf8(kDump)});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::istringstream lines(run.out);
  std::string line;
  for (const LogTable& table : expected_.logs) {
    ASSERT_TRUE(std::getline(lines, line)) << table.title;
    const std::string head = table.title + ": записей " + std::to_string(table.row_count());
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test.
    EXPECT_EQ(line.rfind(head, 0), 0u) << line;
    // Text after the count is expected exactly when the log has a date column and records. For a
    // log without dates this also catches a wrong count that shares the prefix, such as 123 where
    // 12 is expected.
    EXPECT_EQ(line.size() > head.size(), table.date_column.has_value() && table.row_count() > 0) << line;
  }
  EXPECT_FALSE(std::getline(lines, line)) << "one line per log";

  // The range is the earliest and the latest date, wherever the ring put them.
  const LogTable& dated = DatedLog();
  std::vector<const LogValue*> dates;
  for (std::size_t r = 0; r < dated.row_count(); ++r) dates.push_back(&dated.at(r, *dated.date_column));
  // Dates are ordered by their serial number, not their text: as text "01.05.23" sorts before
  // "06.04.23" although it is a month later.
  const auto [first, last] = std::minmax_element(
      dates.begin(), dates.end(), [](const LogValue* a, const LogValue* b) { return a->number < b->number; });
  EXPECT_NE(run.out.find(dated.title + ": записей " + std::to_string(dated.row_count()) + ", " + (*first)->text +
                         " - " + (*last)->text + "\n"),
            std::string::npos)
      << run.out;

  const test::CliRun tsv = Logs({PathToUtf8(kDump), "--tsv"});
  ASSERT_EQ(tsv.exit_code, 0) << tsv.err;
  EXPECT_NE(tsv.out.find(dated.title + "\t" + std::to_string(dated.row_count()) + "\t" + (*first)->text + "\t" +
                         (*last)->text + "\n"),
            std::string::npos)
      << tsv.out;
}

TEST_F(LogsCommandTest, OneLogAsTabSeparatedLinesIsTheTextTheCoreMakes) {
  for (const LogTable& table : expected_.logs) {
    SCOPED_TRACE(table.title);
    const test::CliRun run = Logs({PathToUtf8(kDump), "--sheet", table.title, "--tsv"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, TabSeparatedRecords(table));
    // A header and one line for each record. The count holds only because line breaks inside a
    // field are turned into spaces.
    EXPECT_EQ(static_cast<std::size_t>(std::count(run.out.begin(), run.out.end(), '\n')), table.row_count() + 1);
  }
  // Without a format the same lines.
  const test::CliRun plain = Logs({"--sheet", DatedLog().title, PathToUtf8(kDump)});
  EXPECT_EQ(plain.out, TabSeparatedRecords(DatedLog()));
}

// Python's parser flattens the JSON to one line a value, with a prefix for its type, and the same
// lines are built from the core's cells. A number written as a JSON string would show "s:" instead
// of "n:" and fail.
TEST_F(LogsCommandTest, OneLogAsJsonHoldsNumbersAsNumbersAndDatesAsTheirText) {
  const LogTable& table = DatedLog();
  const test::CliRun run = Logs({PathToUtf8(kDump), "--sheet", table.title, "--json"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const fs::path json = folder_.path() / "log.json";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // Python opens the file.
  std::ofstream(json) << run.out;
  // Python reads it back and writes every cell as a typed line.
  const test::CliRun parsed = test::RunCommand(
      folder_.path(), "python3",
      {"-c",
       "import json,sys\n"
       "d=json.load(open(sys.argv[1],encoding='utf-8'))\n"
       "print(d['dump']); print(d['sheet']); print(len(d['columns']))\n"
       "for c in d['columns']: print(c)\n"
       "for r in d['rows']:\n"
       "  for v in r: print('null' if v is None else ('s:'+v if isinstance(v,str) else 'n:%.10g' % v))\n",
       PathToUtf8(json)});
  ASSERT_EQ(parsed.exit_code, 0) << parsed.err << run.out;

  std::string expected = PathToUtf8(kDump) + "\n" + table.title + "\n" + std::to_string(table.column_count()) + "\n";
  for (const std::string& column : table.columns) expected += column + "\n";
  bool numbers = false;
  // Cells are stored row after row, the order in which the script's nested loops print them.
  for (const LogValue& cell : table.cells) {
    if (cell.empty()) {
      expected += "null\n";
    } else if (cell.kind == LogValueKind::kNumber) {
      numbers = true;
      std::string text = cell.text;
      // strtod expects a point in the default C locale: "1,5" becomes "1.5" and then "n:1.5". Both
      // sides print with %.10g, so differences beyond ten significant digits do not matter.
      std::replace(text.begin(), text.end(), ',', '.');
      char number[64];
      std::snprintf(number, sizeof number, "n:%.10g\n", std::strtod(text.c_str(), nullptr));
      expected += number;
    } else {
      expected += "s:" + cell.text + "\n";
    }
  }
  EXPECT_TRUE(numbers) << "the log chosen has numeric columns";
  EXPECT_EQ(parsed.out, expected);
}

// Exit code 2 stands for a wrong request, including a log title the dump does not have; 1 is for a
// dump that cannot be read.
TEST_F(LogsCommandTest, UnknownLogMissingDumpAndBadArguments) {
  test::CliRun run = Logs({PathToUtf8(kDump), "--sheet", "Нет такого"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_TRUE(run.out.empty());
  EXPECT_NE(run.err.find("\"Нет такого\""), std::string::npos) << run.err;
  for (const LogTable& table : expected_.logs) {
    EXPECT_NE(run.err.find("\"" + table.title + "\""), std::string::npos) << run.err;
  }

  run = Logs({PathToUtf8(folder_.path() / PathFromUtf8("нет.rpk"))});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("нет.rpk"), std::string::npos) << run.err;

  // In order: two formats at once, --sheet without its value, no dump, and two dumps.
  for (const std::vector<std::string>& bad :
       std::vector<std::vector<std::string>>{{PathToUtf8(kDump), "--json", "--tsv"},
                                             {PathToUtf8(kDump), "--sheet"},
                                             {},
                                             {PathToUtf8(kDump), PathToUtf8(kDump)}}) {
    EXPECT_EQ(Logs(bad).exit_code, 2);
  }
}

TEST(TabSeparatedRecords, ControlCharactersInAFieldBecomeSpaces) {
  LogTable table;
  table.columns = {"Дата", "Текст\tстолбца"};
  // Six cells under two columns make three records, listed row by row.
  table.cells = {{LogValueKind::kDate, 45000, "01.03.23"},
                 {LogValueKind::kText, 0, "a\tb\r\nc"},
                 {LogValueKind::kEmpty, 0, ""},
                 {LogValueKind::kText, 0, "\x1b[31mкрасный\x7f"},
                 {LogValueKind::kText, 0, "x\xc2\x9by\xc2\xa0z"},
                 {LogValueKind::kNumber, 1.5, "1,5"}};
  // Each control character becomes one space, so CR and LF leave two. Of the escape sequence only
  // the ESC byte goes and "[31m" stays. The two bytes C2 9B are one control character in UTF-8 and
  // give one space, while C2 A0, a no-break space, is kept.
  EXPECT_EQ(TabSeparatedRecords(table), "Дата\tТекст столбца\n01.03.23\ta b  c\n\t [31mкрасный \nx y\xc2\xa0z\t1,5\n");
  // Chosen records come out in the order given, the third and then the first, still under the
  // header.
  const std::vector<std::size_t> chosen = {2, 0};
  EXPECT_EQ(TabSeparatedRecords(table, chosen), "Дата\tТекст столбца\nx y\xc2\xa0z\t1,5\n01.03.23\ta b  c\n");
}

}  // namespace
}  // namespace zorvel
