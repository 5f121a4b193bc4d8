#include "report/conversion_run.h"

#include <gtest/gtest.h>

#include "base/utf8_path.h"
#include "report/oper_exporters.h"
#include "run_fixture.h"

namespace zorvel {
namespace {

using Progress = std::vector<std::pair<std::string, int>>;

// The first "select 1" follows the opening; the second belongs to the closing steps (select sheet
// 1, release, finish), which also end the trace of the sheet-switching test.
TEST(ConversionRun, HeaderOnlyLayoutOpensSelectsAndFinishes) {
  RunFixture f;
  RunOutcome out = f.Run({});
  ASSERT_TRUE(out.ok) << out.status;
  EXPECT_EQ(out.status, "Отчет создан.");
  std::string open = "open " + PathToUtf8(f.folder.path() / PathFromUtf8("Отчет.xlsx"));
  EXPECT_EQ(out.trace, (std::vector<std::string>{open, "select 1", "select 1", "release", "finish"}));
  EXPECT_EQ(out.progress,
            (Progress{{"Создание отчета...", 0}, {"Загрузка данных из файла...", 0}, {"Отчет создан.", 0}}));
}

TEST(ConversionRun, ProgressFollowsTheLineIndexAndUnknownKeywordsArePassedOver) {
  RunFixture f;
  // "int" in lower case is no keyword: the line is passed over, like any other word.
  std::vector<std::string> lines(8, Tabs({"x", "0", "0", "int", "4", "1", "1", "A1", "A1", "", "", ""}));
  RunOutcome out = f.Run(lines);
  ASSERT_TRUE(out.ok) << out.status;
  Progress expected = {{"Создание отчета...", 0}, {"Загрузка данных из файла...", 0}};
  // Two leading lines and eight field lines make ten. The field lines have zero-based indices 2 to
  // 9: 2 * 100 / 10 gives 20 and 9 * 100 / 10 gives 90. A line passed over still moves the
  // progress on.
  for (int p = 20; p <= 90; p += 10) expected.emplace_back("Загрузка данных из файла...", p);
  expected.emplace_back("Отчет создан.", 0);
  EXPECT_EQ(out.progress, expected);
  EXPECT_TRUE(f.sink.Cells(1).empty());
}

TEST(ConversionRun, SwitchesSheetsOnlyWhenTheLineNamesAnotherOne) {
  RunFixture f;
  f.Put(10, {7});
  RunOutcome out = f.Run({Field("10", "Int", "1", "1", "2", "B2"), Field("10", "Int", "1", "1", "2", "B3"),
                          Field("10", "Int", "1", "1", "1", "B4")});
  ASSERT_TRUE(out.ok) << out.status;
  // Leaves out "open" and the initial "select 1". B2 and B3 are both on sheet 2 and need one
  // switch; B4 goes back to sheet 1. Each switch releases before it selects.
  std::vector<std::string> walk(out.trace.begin() + 2, out.trace.end());
  EXPECT_EQ(walk, (std::vector<std::string>{"release", "select 2", "value B2:B2 = \"<7>\"", "value B3:B3 = \"<7>\"",
                                            "release", "select 1", "value B4:B4 = \"<7>\"", "select 1", "release",
                                            "finish"}));
}

TEST(ConversionRun, MissingSourceClosesTheTemplateUnsaved) {
  RunFixture f;
  f.write_dump = false;
  RunOutcome out = f.Run({Field("10", "Int", "1")});
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(out.status, "Файл не найден.");
  EXPECT_EQ(out.trace.back(), "abort");
  EXPECT_EQ(out.progress.back(), (std::pair<std::string, int>{"Файл не найден.", 0}));
}

TEST(ConversionRun, SourceIsReadOnceAtTheStartAndZeroBeyondItsEnd) {
  RunFixture f;
  f.dump.assign(100, 0);
  // Bytes 98 and 99 are the last of the dump. A width of 4 from 98 runs two bytes past the end,
  // which count as zero, so the little-endian value is 1 + 2 * 256 = 513.
  f.Put(98, {0x01, 0x02});
  RunOutcome out = f.Run({Field("98", "Int", "4"), Field("100", "Int", "4", "1", "1", "A2")});
  ASSERT_TRUE(out.ok) << out.status;
  EXPECT_EQ(*f.sink.Cell(1, "A1"), CellValue(std::string("<513>")));
  EXPECT_EQ(f.sink.Cell(1, "A2"), nullptr);  // offset == size: passed over
}

// Every error that ends a run names the layout file and the line as an editor
// counts it, says what was wrong, and closes the workbook unsaved.
TEST(ConversionRun, LayoutErrorsEndTheRunNamingLineAndReason) {
  struct Case {
    const char* name;
    std::vector<std::string> fields;
    std::string line;
    std::string reason;
  };
  const std::string cycle = Tabs({"т", "0", "1", "AddrCycle", "0", "4", "1", "A1", "B5", "4", "3", "100"});
  const std::vector<Case> cases = {
      {"blank line", {Field("1", "Int", "1"), ""}, "строка 4 ", "строка пустая"},
      {"three columns", {"a\tb\tc"}, "строка 3 ", "нет столбца 3 (тип поля), в строке есть только столбцы с 0 по 2"},
      {"offset not a number", {Field("1x", "Int", "1")}, "строка 3 ", "столбец 1 (смещение): \"1x\" не целое число"},
      {"negative offset", {Field("-4", "Int", "1")}, "строка 3 ", "отрицательное смещение -4"},
      {"width not a number", {Field("1", "Char", "w")}, "строка 3 ", "столбец 4 (ширина)"},
      {"scale not a number", {Field("1", "Int", "1", "x")}, "строка 3 ", "столбец 5 (масштаб)"},
      {"text without suffix",
       {Tabs({"п", "1", "0", "Int", "1", "1", "1", "A1", "A1", "pre"})},
       "строка 3 ",
       "нет столбца 11 (суффикс)"},
      {"sheet the workbook lacks", {Field("1", "Int", "1", "1", "9")}, "строка 3 ", "В книге нет листа 9"},
      {"cycle field line", {cycle, Tabs({"f", "0", "0", "CycleBin", "1", "9", "1", "0"})}, "строка 4 ", "номер бита"},
  };
  for (const Case& c : cases) {
    RunFixture f;
    // With four sheets, the case that asks for sheet 9 has none to select.
    f.sink.SetSheetCount(4);
    RunOutcome out = f.Run(c.fields);
    EXPECT_FALSE(out.ok) << c.name;
    EXPECT_NE(out.status.find(Quoted(f.LayoutPath()) + ", " + c.line + "(счет строк с 1)"), std::string::npos)
        << c.name << ": " << out.status;
    EXPECT_NE(out.status.find(c.reason), std::string::npos) << c.name << ": " << out.status;
    EXPECT_EQ(out.trace.back(), "abort") << c.name;
    EXPECT_FALSE(f.sink.Finished()) << c.name;
  }
}

TEST(ConversionRun, TemplateProblemsEndTheRunNamingTheirPlace) {
  struct Case {
    std::string header;
    std::string reason;
  };
  const Case cases[] = {
      {"без шаблона", "нет столбца 1"},
      {Tabs({"x", "..\\Отчет.xlsx"}), "за пределы папки программы"},
      {Tabs({"x", "/etc/Отчет.xlsx"}), "относительно папки программы"},
  };
  for (const Case& c : cases) {
    RunFixture f;
    RunOutcome out = f.RunLayout({c.header, ""});
    EXPECT_FALSE(out.ok);
    EXPECT_NE(out.status.find("строка 1 (счет строк с 1)"), std::string::npos) << out.status;
    EXPECT_NE(out.status.find(c.reason), std::string::npos) << out.status;
    // "abort" alone means the template path was refused before the sink was asked to open
    // anything.
    EXPECT_EQ(out.trace, std::vector<std::string>{"abort"});
  }

  // The header's line is right; what is wrong is the template it names, and
  // the sink's message names that.
  RunFixture refused;
  // The sink refuses its first opening; the status is then its message followed by "Отчет не
  // создан.", with no layout line named.
  refused.sink.FailOn(SinkCall::Kind::kOpenTemplate, 1, "Шаблон \"t.xlsx\": это не книга .xlsx");
  RunOutcome out = refused.Run({});
  EXPECT_EQ(out.status, "Шаблон \"t.xlsx\": это не книга .xlsx. Отчет не создан.");
  EXPECT_EQ(out.trace.back(), "abort");
}

TEST(ConversionRun, FailedHandOverIsNoSuccess) {
  RunFixture f;
  // The conversion itself gets through; only the last step fails, and that alone must turn the
  // outcome into a failure.
  f.sink.FailOn(SinkCall::Kind::kFinish, 1, "Диск полон");
  RunOutcome out = f.Run({});
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(out.status, "Диск полон. Отчет не создан.");
}

TEST(ConversionRun, StopRequestEndsTheRunUnsaved) {
  RunFixture f;
  // Set before the run starts, so the field line is not written and A1 stays without a cell.
  f.stop = true;
  RunOutcome out = f.Run({Field("1", "Int", "1")});
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(out.status, kReportStoppedText);
  EXPECT_EQ(out.trace.back(), "abort");
  EXPECT_EQ(f.sink.Cell(1, "A1"), nullptr);
}

}  // namespace
}  // namespace zorvel
