// The logs of every sample dump, made from its records alone, against the
// report of the same dump: the layout run into the recording sink gives the
// cells, the template the sheet titles and headings, the golden report what
// the .xlsx stores each cell as (number, date, text).
#include "logs/dump_logs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/local_time.h"
#include "base/utf8_path.h"
#include "dump/dump_passport.h"
#include "report/conversion_run.h"
#include "report/layout_line.h"
#include "report/report_request.h"
#include "sample_dumps.h"
#include "spreadsheet/recording_sink.h"
#include "spreadsheet/template_cells.h"

namespace zorvel {
namespace {

namespace fs = std::filesystem;

const fs::path kSamples = fs::path(ZORVEL_SOURCE_DIR) / "samples";
const fs::path kGolden = fs::path(ZORVEL_SOURCE_DIR) / "tests" / "data" / "golden";
// The golden listings give rows up to this one cell by cell, with their types.
constexpr std::int32_t kGoldenCellRows = 40;

using test::SampleDumps;

ReportRequest RequestFor(const fs::path& dump) {
  ReportRequest request;
  request.program_folder = ZORVEL_PROGRAM_DIR;
  request.work_folder = dump.parent_path();
  request.file_name = PathToUtf8(dump.filename());
  Result<PassportFields> passport = LoadPassportForFile(dump, Now());
  EXPECT_TRUE(passport.ok()) << dump;
  if (passport.ok()) request.passport = *passport;
  request.decimal_separator = ',';
  return request;
}

DumpSource SourceFor(const fs::path& dump) {
  Result<DumpSource> source = DumpSourceOfFile(dump, ',');
  EXPECT_TRUE(source.ok()) << dump;
  return source.ok() ? std::move(*source) : DumpSource{};
}

// The template's heading texts above a range, upper rows first, joined by
// ": "; a heading merged over rows counts once.
std::string HeadingOf(const TemplateCells& cells, int sheet, CellRef first, std::int32_t column, std::int32_t width) {
  std::vector<std::int32_t> rows;
  for (std::int32_t row = first.row - 1; row >= 2; --row) {
    bool any = false;
    for (std::int32_t c = 0; c < width && !any; ++c) any = !cells.Text(sheet, {row, first.column + c}).empty();
    if (!any) break;
    rows.insert(rows.begin(), row);
  }
  std::string name;
  std::string_view previous;
  for (std::int32_t row : rows) {
    std::string_view text = cells.Text(sheet, {row, column});
    if (text.empty() || text == previous) continue;
    if (!name.empty()) name += ": ";
    name += text;
    previous = text;
  }
  return name;
}

// What the recording sink holds in a cell, as text ("" when empty).
std::string SinkText(const CellValue& value) {
  // Only text and 32-bit integers become text here. A float gives "", so the row comparison must
  // handle floats by number before it calls this.
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* integer = std::get_if<std::int32_t>(&value)) return std::to_string(*integer);
  return "";
}

// The golden listing's cell types ('n', 'd', 's') by sheet title and cell.
std::map<std::pair<std::string, std::string>, char> GoldenTypes(const fs::path& dump) {
  std::map<std::pair<std::string, std::string>, char> types;
  std::ifstream in(kGolden / PathFromUtf8(PathToUtf8(dump.filename()) + ".txt"));
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::size_t a = line.find('\t'), b = line.find('\t', a + 1), c = line.find('\t', b + 1);
    if (a == std::string::npos || b == std::string::npos || c == std::string::npos || c != b + 2) continue;
    types[{line.substr(0, a), line.substr(a + 1, b - a - 1)}] = line[b + 1];
  }
  return types;
}

// An empty value gives '-', which is none of the listing's types, so an empty log cell fails
// wherever the listing has an entry. Dates with and without a time both map to 'd', since the
// listing has one type for them.
char GoldenTypeOf(const LogValue& value) {
  switch (value.kind) {
    case LogValueKind::kEmpty:
      return '-';
    case LogValueKind::kText:
      return 's';
    case LogValueKind::kNumber:
      return 'n';
    default:
      return 'd';
  }
}

class SampleLogs : public testing::TestWithParam<fs::path> {};

TEST_P(SampleLogs, HoldTheRowsAndTypesOfTheReport) {
  const fs::path& dump = GetParam();
  const ReportRequest request = RequestFor(dump);
  Result<DumpLogs> logs = ReadDumpLogs(SourceFor(dump));
  ASSERT_TRUE(logs.ok()) << dump << ": " << logs.error().message;

  Result<PreparedReport> prepared = PrepareReport(request);
  ASSERT_TRUE(prepared.ok());
  Result<std::string_view> template_name = LayoutLine(prepared->layout_lines[0]).Text(1, "");
  ASSERT_TRUE(template_name.ok());
  Result<TemplateCells> template_cells =
      TemplateCells::Read(fs::path(ZORVEL_PROGRAM_DIR) / PathFromUtf8(*template_name));
  ASSERT_TRUE(template_cells.ok()) << template_cells.error().message;
  RecordingWorkbookSink sink;
  ConversionRun run(std::move(*prepared), sink, nullptr);
  ASSERT_TRUE(run.Run().ok()) << run.StatusText();

  std::size_t arrays = 0;
  for (const SinkCall& call : sink.Calls()) arrays += call.kind == SinkCall::Kind::kWriteArray;
  ASSERT_EQ(logs->logs.size(), arrays) << "one table per range the layout fills with a table";
  ASSERT_FALSE(logs->logs.empty());

  const auto golden = GoldenTypes(dump);
  std::size_t typed_checked = 0;
  std::set<std::string> titles;
  for (const LogTable& table : logs->logs) {
    SCOPED_TRACE(table.title);
    EXPECT_TRUE(titles.insert(table.title).second) << "titles are unique";
    ASSERT_GT(table.row_count(), 0u);
    const RecordingWorkbookSink::SheetCells& cells = sink.Cells(table.sheet);
    Result<CellRef> first_cell = ParseCellRef(table.first_cell);
    ASSERT_TRUE(first_cell.ok()) << table.first_cell;
    const CellRef first = *first_cell;
    // Titled and headed as the template shows the table.
    const auto width = static_cast<std::int32_t>(table.column_count());
    EXPECT_EQ(table.sheet_title, template_cells->Title(table.sheet));
    for (std::int32_t c = 0; c < width; ++c) {
      const std::string heading = HeadingOf(*template_cells, table.sheet, first, first.column + c, width);
      EXPECT_EQ(table.columns[static_cast<std::size_t>(c)], heading.empty() ? ColumnName(first.column + c) : heading);
    }
    // Every cell of the table's rows reads as the report's cell; the sink's
    // cells are walked in their row-major order.
    const CellRange range{first,
                          {first.row + static_cast<std::int32_t>(table.row_count()) - 1,
                           first.column + static_cast<std::int32_t>(table.column_count()) - 1}};
    std::size_t compared = 0;
    for (auto it = cells.lower_bound(range.first); it != cells.end() && it->first.row <= range.last.row; ++it) {
      const CellRef& ref = it->first;
      if (!range.Contains(ref)) continue;
      ++compared;
      const LogValue& value = table.at(static_cast<std::size_t>(ref.row - range.first.row),
                                       static_cast<std::size_t>(ref.column - range.first.column));
      if (!std::holds_alternative<float>(it->second)) {
        ASSERT_EQ(value.text, SinkText(it->second)) << FormatCellRef(ref);
      } else {
        ASSERT_EQ(value.number, static_cast<double>(std::get<float>(it->second))) << FormatCellRef(ref);
      }
      if (ref.row > kGoldenCellRows) continue;
      auto type = golden.find({table.sheet_title, FormatCellRef(ref)});
      if (type != golden.end()) {
        ASSERT_EQ(GoldenTypeOf(value), type->second) << FormatCellRef(ref) << " " << value.text;
        ++typed_checked;
      } else {
        ASSERT_TRUE(value.empty()) << FormatCellRef(ref) << " is empty in the report";
      }
    }
    EXPECT_EQ(compared, table.cells.size()) << "the report writes every cell of the table's rows";
    // The row after the last one holds nothing in the report.
    const CellRef after{first.row + static_cast<std::int32_t>(table.row_count()), first.column};
    auto next = cells.find(after);
    EXPECT_TRUE(next == cells.end() || SinkText(next->second).empty()) << FormatCellRef(after);
    // Column names are the template's headings, never blank.
    for (const std::string& name : table.columns) EXPECT_FALSE(name.empty());
  }
  EXPECT_GT(typed_checked, 0u);

  // Each counter is the value the report writes into its cell of the
  // passport sheet, typed as the golden report stores it.
  ASSERT_FALSE(logs->fields.empty());
  for (const ScalarField& field : logs->fields) {
    SCOPED_TRACE(field.name);
    const CellValue* written = sink.Cell(1, field.cell);
    ASSERT_NE(written, nullptr) << field.cell;
    if (const auto* number = std::get_if<float>(written)) {
      EXPECT_EQ(field.value.number, static_cast<double>(*number));
    } else {
      EXPECT_EQ(field.value.text, SinkText(*written));
    }
    auto type = golden.find({template_cells->Title(1), field.cell});
    if (type != golden.end()) {
      EXPECT_EQ(GoldenTypeOf(field.value), type->second) << field.value.text;
    }
  }
}

TEST_P(SampleLogs, NameTheDateColumnWhereTheTableHasOne) {
  const fs::path& dump = GetParam();
  Result<DumpLogs> logs = ReadDumpLogs(SourceFor(dump));
  ASSERT_TRUE(logs.ok()) << logs.error().message;
  for (const LogTable& table : logs->logs) {
    SCOPED_TRACE(table.title);
    if (table.date_column) {
      const LogValue& first = table.at(0, *table.date_column);
      EXPECT_TRUE(first.kind == LogValueKind::kDate || first.kind == LogValueKind::kDateTime) << first.text;
    }
  }
}

// The register reads only each log's span; it must be the span of the log the
// window shows, down to the date column chosen and the texts of its dates.
TEST_P(SampleLogs, ASpanOnlyReadFindsWhatTheFullReadHolds) {
  const fs::path& dump = GetParam();
  Result<DumpLogs> full = ReadDumpLogs(SourceFor(dump));
  Result<DumpLogs> spans = ReadDumpLogs(SourceFor(dump), {}, {}, LogDetail::kSpan);
  ASSERT_TRUE(full.ok()) << full.error().message;
  ASSERT_TRUE(spans.ok()) << spans.error().message;
  ASSERT_EQ(spans->logs.size(), full->logs.size());
  std::size_t dated = 0;
  for (std::size_t t = 0; t < full->logs.size(); ++t) {
    const LogTable& table = full->logs[t];
    const LogTable& span_only = spans->logs[t];
    SCOPED_TRACE(table.title);
    EXPECT_EQ(span_only.title, table.title);
    EXPECT_TRUE(span_only.cells.empty());
    EXPECT_EQ(span_only.date_column, table.date_column);
    const LogSpan expected = LogSpanOf(table);
    const LogSpan got = LogSpanOf(span_only);
    EXPECT_EQ(got.records, expected.records);
    EXPECT_EQ(got.first, expected.first);
    EXPECT_EQ(got.last, expected.last);
    dated += expected.first.empty() ? 0 : 1;
  }
  EXPECT_GT(dated, 0u);
  ASSERT_EQ(spans->fields.size(), full->fields.size());
  for (std::size_t f = 0; f < full->fields.size(); ++f) {
    EXPECT_EQ(spans->fields[f].name, full->fields[f].name);
    EXPECT_EQ(spans->fields[f].value, full->fields[f].value) << full->fields[f].name;
  }
}

std::string TestName(const testing::TestParamInfo<fs::path>& info) {
  return "sample" + std::to_string(info.index) + "_" + PathToUtf8(info.param.extension()).substr(1);
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleLogs, testing::ValuesIn(SampleDumps()), TestName);

// Only the recorder's counters and settings are fields: the passport entries
// come as the passport.
TEST(DumpLogs, ScalarFieldsAreTheCountersAsTheReportNamesThem) {
  const fs::path dump = kSamples / PathFromUtf8("КС-54711 №6488 27.03.2024 12-04.rpk");
  Result<DumpLogs> logs = ReadDumpLogs(SourceFor(dump));
  ASSERT_TRUE(logs.ok()) << logs.error().message;
  auto field = std::find_if(logs->fields.begin(), logs->fields.end(),
                            [](const ScalarField& f) { return f.name == "Перегрузок всего"; });
  ASSERT_NE(field, logs->fields.end());
  EXPECT_EQ(field->type, "UShortInt");
  EXPECT_EQ(field->cell, "B25");
  EXPECT_EQ(field->value.kind, LogValueKind::kNumber);
  EXPECT_EQ(field->value.number, 1062);
  EXPECT_TRUE(std::none_of(logs->fields.begin(), logs->fields.end(),
                           [](const ScalarField& f) { return f.name == "Марка крана"; }));
  EXPECT_EQ(logs->passport[kCraneModelEntry], "КС-54711");
}

// On every model's sample: a count of logs that differs from the logs its
// records are decoded into ends the progress short of 100 or runs past it.
TEST(DumpLogs, ProgressEndsAtAHundredAndAStopEndsTheRead) {
  for (const fs::path& sample : SampleDumps()) {
    std::vector<int> shown;
    Result<DumpLogs> logs = ReadDumpLogs(SourceFor(sample), [&](std::string_view status, int percent) {
      EXPECT_EQ(status, kReadingLogsStatus);
      shown.push_back(percent);
    });
    ASSERT_TRUE(logs.ok()) << sample;
    ASSERT_FALSE(shown.empty()) << sample;
    EXPECT_EQ(shown.back(), 100) << sample;
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << sample;
  }

  const fs::path dump = kSamples / PathFromUtf8("КС-45717 №22139 25.04.2023 17-04.pkd");
  std::atomic<bool> stop{true};
  Result<DumpLogs> stopped = ReadDumpLogs(SourceFor(dump), {}, &stop);
  EXPECT_FALSE(stopped.ok());
}

TEST(DumpLogs, AMissingDumpFailsNamingTheFile) {
  Result<DumpLogs> logs = ReadDumpLogsOfFile(kSamples / PathFromUtf8("нет такого.rpk"), ',');
  ASSERT_FALSE(logs.ok());
  EXPECT_NE(logs.error().message.find("нет такого.rpk"), std::string::npos) << logs.error().message;
}

// The answer is given before the last row where the rows left cannot change
// it: every column of up to 9 cells, each empty, passing or failing, is
// answered as a count of the whole column answers it.
TEST(LogTable, ColumnMostlyAnswersAsACountOfTheWholeColumn) {
  const LogValue passing{LogValueKind::kNumber, 1, "1"};
  const LogValue failing{LogValueKind::kText, 0, "x"};
  const auto passes = [](const LogValue& v) { return v.kind == LogValueKind::kNumber; };
  for (int length = 0; length <= 9; ++length) {
    // Each cell has three states, so a column of n cells has 3^n patterns. That is 19683 for 9
    // cells and 29524 columns over all lengths.
    int patterns = 1;
    for (int i = 0; i < length; ++i) patterns *= 3;
    for (int pattern = 0; pattern < patterns; ++pattern) {
      LogTable table;
      table.columns = {"a"};
      std::size_t filled = 0, matching = 0;
      // The pattern number is read as base-3 digits, lowest first: 0 is empty, 1 passing, 2
      // failing. Pattern 5 at length 2 gives failing, then passing.
      for (int i = 0, p = pattern; i < length; ++i, p /= 3) {
        table.cells.push_back(p % 3 == 0 ? LogValue{} : p % 3 == 1 ? passing : failing);
        filled += p % 3 != 0;
        matching += p % 3 == 1;
      }
      // More than half of the filled cells must pass, and empty cells do not count. One passing
      // and one failing give 1 * 2 > 2, which is false, and a column with nothing filled is false
      // too.
      ASSERT_EQ(table.ColumnMostly(0, passes), filled > 0 && matching * 2 > filled)
          << "length " << length << ", pattern " << pattern;
    }
  }
}

}  // namespace
}  // namespace zorvel
