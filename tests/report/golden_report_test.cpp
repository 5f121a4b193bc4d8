// Golden reports: `zorvel-cli report` of every sample dump, its cells compared
// with the text kept in tests/data/golden/ (one file per sample, named after
// it). A change that alters any report fails here and shows up as a diff of
// those files; `bash scripts/update-golden.sh` rewrites them on purpose.
//
// The ВИТ-3 passport completes its installation century from the computer's
// clock, and so does the ВИТ-3 log of a dump without a reading time (passport
// entry 16; with one the log follows it). The report command runs
// under libfaketime with the clock stopped at the sample's reading time (the
// date and time in its file name) and TZ=UTC, so the reports do not depend on
// the day the tests run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "base/utf8_path.h"
#include "command_run.h"
#include "dump/dump_passport.h"
#include "frozen_clock.h"
#include "report_listing.h"
#include "sample_dumps.h"
#include "test_folder.h"

namespace zorvel {
namespace {

namespace fs = std::filesystem;

const fs::path kSamples = fs::path(ZORVEL_SOURCE_DIR) / "samples";
const fs::path kGolden = fs::path(ZORVEL_SOURCE_DIR) / "tests" / "data" / "golden";
constexpr golden::ListingShape kShape{};
constexpr std::size_t kShownDifferences = 12;

using test::SampleDumps;

fs::path GoldenFileOf(const fs::path& dump) { return kGolden / PathFromUtf8(PathToUtf8(dump.filename()) + ".txt"); }

// "dd.mm.yyyy hh-mm" at the end of a dump's name, as a new reading is named,
// in libfaketime's absolute form; a name without it gets a fixed instant.
std::string ReadingTimeOf(const fs::path& dump) {
  static const std::regex kStamp(R"((\d\d)\.(\d\d)\.(\d{4}) (\d\d)-(\d\d)$)");
  std::smatch m;
  const std::string stem = PathToUtf8(dump.stem());
  if (!std::regex_search(stem, m, kStamp)) return "2024-01-01 12:00:00";
  return m[3].str() + "-" + m[2].str() + "-" + m[1].str() + " " + m[4].str() + ":" + m[5].str() + ":00";
}

// The program folder's data (layouts, version map, templates) in a folder of
// the test's own: a .sai or .pkd report leaves its working copy there.
fs::path CopyProgramData(const TestFolder& folder) {
  const fs::path program = folder.path() / "program";
  fs::create_directory(program);
  for (const auto& entry : fs::directory_iterator(ZORVEL_PROGRAM_DIR)) {
    const std::string ext = PathToUtf8(entry.path().extension());
    if (entry.is_regular_file() && (ext == ".dll" || ext == ".ini" || ext == ".xlsx")) {
      fs::copy_file(entry.path(), program / entry.path().filename());
    }
  }
  return program;
}

std::string Header(const fs::path& dump) {
  return "# Cells of zorvel-cli report \"samples/" + PathToUtf8(dump.filename()) + "\" --decimal-separator ,\n" +
         "# clock at " + ReadingTimeOf(dump) + " UTC. Rows 1-" + std::to_string(kShape.shown_rows) +
         " of each sheet cell by cell: sheet, cell, type, value;\n" + "# later rows in blocks of " +
         std::to_string(kShape.block_rows) + ": cell count and FNV-1a hash of their lines;\n" +
         "# then each sheet's page set-up and header, the fonts, the properties and the chart caches.\n" +
         "# Rewritten by: bash scripts/update-golden.sh\n";
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The first differing lines of both texts, with their line numbers; for a
// block line, also what the block holds now.
std::string Difference(const std::string& expected, const std::string& actual, const golden::ReportCells& cells) {
  const std::vector<std::string> want = Lines(expected), got = Lines(actual);
  std::ostringstream out;
  out << "expected " << want.size() << " lines, got " << got.size() << "\n";
  std::size_t first = std::max(want.size(), got.size()), shown = 0;
  for (std::size_t i = 0; i < std::max(want.size(), got.size()) && shown < kShownDifferences; ++i) {
    const std::string* w = i < want.size() ? &want[i] : nullptr;
    const std::string* g = i < got.size() ? &got[i] : nullptr;
    if (w != nullptr && g != nullptr && *w == *g) continue;
    first = std::min(first, i);
    ++shown;
    if (w != nullptr) out << "line " << i + 1 << " - " << *w << "\n";
    if (g != nullptr) out << "line " << i + 1 << " + " << *g << "\n";
  }
  static const std::regex kBlock(R"(^(.*)\trows (\d+)-(\d+)\t)");
  std::smatch m;
  if (first < got.size() && std::regex_search(got[first], m, kBlock)) {
    out << "rows " << m[2] << "-" << m[3] << " of \"" << m[1] << "\" now begin with:\n";
    std::vector<std::string> block = golden::CellLinesOfRows(cells, m[1], std::stoi(m[2]), std::stoi(m[3]));
    for (std::size_t i = 0; i < block.size() && i < kShownDifferences; ++i) out << "+ " << block[i] << "\n";
  }
  return out.str();
}

TEST(GoldenReports, EverySampleHasAGoldenReportAndNoOther) {
  std::vector<std::string> samples, goldens;
  for (const fs::path& dump : SampleDumps()) samples.push_back(PathToUtf8(GoldenFileOf(dump).filename()));
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(kGolden, ec)) goldens.push_back(PathToUtf8(entry.path().filename()));
  std::sort(goldens.begin(), goldens.end());
  EXPECT_FALSE(samples.empty()) << "no dumps in samples/ (tools/samples/samples.txt makes them)";
  EXPECT_EQ(goldens, samples) << "run: bash scripts/update-golden.sh";
}

class GoldenReport : public testing::TestWithParam<fs::path> {};

TEST_P(GoldenReport, MatchesItsGoldenCells) {
  const fs::path& dump = GetParam();
  ASSERT_EQ(test::FrozenClockMissing(), "");
  TestFolder folder;
  const fs::path program = CopyProgramData(folder);
  const fs::path xlsx = folder.path() / "report.xlsx";
  test::CliRun run = test::RunCliAtClock(folder.path(), ReadingTimeOf(dump),
                                         {"report", PathToUtf8(dump), "-o", PathToUtf8(xlsx), "--program-folder",
                                          PathToUtf8(program), "--decimal-separator", ","});
  ASSERT_EQ(run.exit_code, 0) << dump.filename() << "\n" << run.out << run.err;

  Result<golden::ReportCells> cells = golden::ReadReportCells(xlsx);
  ASSERT_TRUE(cells.ok()) << dump.filename() << ": " << cells.error().message;
  Result<std::string> package = golden::PackageText(xlsx);
  ASSERT_TRUE(package.ok()) << dump.filename() << ": " << package.error().message;
  const std::string actual = Header(dump) + golden::GoldenText(*cells, kShape) + *package;
  const fs::path golden_file = GoldenFileOf(dump);

  if (const char* update = std::getenv("ZORVEL_UPDATE_GOLDEN"); update != nullptr && std::string(update) == "1") {
    fs::create_directories(kGolden);
    ASSERT_TRUE(WriteFileAtomically(golden_file, actual).ok()) << golden_file;
    return;
  }
  ReadOutcome expected = ReadWholeFile(golden_file);
  ASSERT_TRUE(expected.ok) << "no golden report " << golden_file << " (bash scripts/update-golden.sh makes it)";
  if (expected.bytes != actual) {
    ADD_FAILURE() << "the report of samples/" << PathToUtf8(dump.filename()) << " differs from tests/data/golden/"
                  << PathToUtf8(golden_file.filename()) << ": " << Difference(expected.bytes, actual, *cells)
                  << "If the change is intended: bash scripts/update-golden.sh";
  }
}

// The cells of `zorvel-cli report` of `dump` with the computer's clock at `clock`.
std::string CellsReportedAt(const fs::path& dump, const std::string& clock) {
  TestFolder folder;
  const fs::path program = CopyProgramData(folder);
  const fs::path xlsx = folder.path() / "report.xlsx";
  test::CliRun run = test::RunCliAtClock(folder.path(), clock,
                                         {"report", PathToUtf8(dump), "-o", PathToUtf8(xlsx), "--program-folder",
                                          PathToUtf8(program), "--decimal-separator", ","});
  EXPECT_EQ(run.exit_code, 0) << dump.filename() << "\n" << run.out << run.err;
  Result<golden::ReportCells> cells = golden::ReadReportCells(xlsx);
  EXPECT_TRUE(cells.ok()) << dump.filename() << ": " << (cells.ok() ? "" : cells.error().message);
  return cells.ok() ? golden::GoldenText(*cells, kShape) : std::string();
}

// A ВИТ-3 log is dated by the dump's own reading time: a November record of a
// reading made in 2023 stays in 2023 when it is reported in 2027.
TEST(GoldenReports, AV3DumpReportedYearsAfterItsReadingHasTheSameCells) {
  ASSERT_EQ(test::FrozenClockMissing(), "");
  for (const fs::path& dump : SampleDumps()) {
    Result<PassportFields> passport = LoadPassportForFile(dump, Now());
    ASSERT_TRUE(passport.ok()) << dump.filename();
    if ((*passport)[kModelEntry] != "ВИТ-3") continue;
    const std::string then = CellsReportedAt(dump, ReadingTimeOf(dump));
    const std::string later = CellsReportedAt(dump, "2027-01-04 06:00:00");
    ASSERT_FALSE(then.empty()) << dump.filename();
    EXPECT_TRUE(then == later) << dump.filename() << " differs when reported in 2027";
  }
}

std::string TestName(const testing::TestParamInfo<fs::path>& info) {
  // Sample names are Cyrillic; test names must be plain letters and digits.
  return "sample" + std::to_string(info.index) + "_" + PathToUtf8(info.param.extension()).substr(1);
}

INSTANTIATE_TEST_SUITE_P(Samples, GoldenReport, testing::ValuesIn(SampleDumps()), TestName);

}  // namespace
}  // namespace zorvel
