// No layout text and no dump bytes may crash the run or read outside its
// buffers: the installed layouts, mutated column by column, run over dumps of
// every shape. A run either finishes or ends with a status that says why, and
// the workbook is then aborted. (Run under the sanitizer build to see reads out
// of bounds, not only crashes.)
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "base/file_io.h"
#include "report/layout_text.h"
#include "run_fixture.h"

namespace zorvel {
namespace {

std::vector<std::string> SourceLines(const char* name) {
  std::string text = ReadWholeFile(std::string(ZORVEL_SOURCE_DIR) + "/data/layouts/" + name + ".txt").bytes;
  std::vector<std::string> lines = SplitLayoutLines(text);
  // The fixed log exporters read no column; their own tests cover them.
  std::erase_if(lines, [](const std::string& line) { return line.find("\tOper") != std::string::npos; });
  return lines;
}

std::string Mutated(const std::string& line, std::mt19937& rng) {
  static const char* kValues[] = {
      "",
      "-1",
      "0",
      "1",
      "4",
      "8",
      "2147483647",
      "-2147483648",
      "270336",
      "271066",
      "271067",
      "abc",
      "32",
      "33",
      "31",
      "1,5",
      "0.01",
      "1e9",
      "A1",
      "XFD1048576",
      "ZZZZ1",
      "Int",
      "Char",
      "Hex",
      "UChar",
      "Time",
      "Data",
      "Float",
      "CycleInt",
      "CycleBin",
      "CycleDataTime",
      "AddrCycle",
      "5",
      "50",
      "60",
      "-32768",
      "65535",
      "9",
  };
  std::vector<std::string_view> columns = SplitColumns(line);
  std::vector<std::string> out(columns.begin(), columns.end());
  int action = static_cast<int>(rng() % 10);
  if (action == 0) {
    out.resize(rng() % (out.size() + 1));  // drop trailing columns
  } else if (action == 1) {
    out.emplace_back(kValues[rng() % std::size(kValues)]);
  } else {
    size_t column = rng() % 13;
    if (column >= out.size()) out.resize(column + 1);
    out[column] = kValues[rng() % std::size(kValues)];
  }
  std::string joined;
  for (size_t i = 0; i < out.size(); ++i) joined += (i ? "\t" : "") + out[i];
  return joined;
}

TEST(ReportRobustness, MutatedLayoutsOverAnyDumpEndCleanly) {
  std::mt19937 rng(20240611);
  std::vector<std::vector<std::uint8_t>> dumps = {
      std::vector<std::uint8_t>(kRpkFileSize, 0), std::vector<std::uint8_t>(kRpkFileSize, 0xFF), {}, {1, 2, 3, 4, 5}};
  dumps.emplace_back(kRpkFileSize);
  for (auto& b : dumps.back()) b = static_cast<std::uint8_t>(rng());
  const char* layouts[] = {"rpV5M", "rpV5B", "rpV5C", "rpV3"};
  const char* models[] = {"ВИТ-5М", "ВИТ-5Б", "ВИТ-5С", "ВИТ-3", ""};

  int finished = 0, ended = 0;
  for (int iteration = 0; iteration < 300; ++iteration) {
    std::vector<std::string> lines = SourceLines(layouts[rng() % 4]);
    for (size_t i = 2; i < lines.size(); ++i) {
      if (rng() % 4 == 0) lines[i] = Mutated(lines[i], rng);
    }
    if (rng() % 8 == 0) lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(2 + rng() % (lines.size() - 1)), "");
    lines[0] = Tabs({"x", "Отчет.xlsx"});

    RunFixture f;
    f.dump = dumps[rng() % dumps.size()];
    f.model = models[rng() % 5];
    f.sink.SetSheetCount(4);
    RunOutcome out = f.RunLayout(lines);
    if (out.ok) {
      ++finished;
      EXPECT_TRUE(f.sink.Finished());
    } else {
      ++ended;
      EXPECT_TRUE(f.sink.Aborted()) << out.status;
      EXPECT_NE(out.status.find("(счет строк с 1): "), std::string::npos) << out.status;
    }
  }
  // Both outcomes must have been exercised, or the mutations prove nothing.
  EXPECT_GT(finished, 10);
  EXPECT_GT(ended, 10);
}

}  // namespace
}  // namespace zorvel
