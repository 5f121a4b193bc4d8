// The .xlsx backend, checked from outside: templates are made by libxlsxwriter
// or part by part, filled through the sink, and read back with openpyxl and
// libzip/pugixml.
#include "spreadsheet/xlsx_workbook_sink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <pugixml.hpp>

#include "base/utf8_path.h"
#include "spreadsheet/cell_ref.h"
#include "test_folder.h"
#include "text_matchers.h"
#include "xlsx_test_support.h"

namespace zorvel {
namespace {

using ::testing::HasSubstr;
using ::testing::IsSupersetOf;
using ::testing::Not;
using xlsx_test::MinimalWorkbook;
using xlsx_test::ReadCheckedZip;
using xlsx_test::ReadWithOpenpyxl;
using xlsx_test::SheetPart;
using xlsx_test::WriteZip;

// Tabs: worksheet, chart sheet, worksheet, worksheet; so worksheet 2 is the
// third tab.
void MakeReportTemplate(const std::filesystem::path& path) {
  // libxlsxwriter counts rows and columns from 0, so (2, 1) is B3. The formats, sheets and charts
  // belong to the book, and workbook_close both writes the file and frees them.
  lxw_workbook* book = workbook_new(PathToUtf8(path).c_str());
  lxw_format* bold = workbook_add_format(book);
  format_set_bold(bold);
  lxw_format* thousandths = workbook_add_format(book);
  format_set_num_format(thousandths, "0.000");
  lxw_format* dates = workbook_add_format(book);
  format_set_num_format(dates, "dd.mm.yyyy");

  lxw_worksheet* passport = workbook_add_worksheet(book, "Паспорт");
  worksheet_merge_range(passport, 0, 0, 0, 3, "Паспорт ограничителя", bold);
  worksheet_set_column(passport, 1, 1, 30, nullptr);
  worksheet_freeze_panes(passport, 1, 0);
  worksheet_set_header(passport, "&CОтчет");
  // B3 is blank but formatted "0.000", and B4 is bold with an old text. Filling them shows that a
  // written cell keeps its format. B10 sums over both and must survive as a formula.
  worksheet_write_blank(passport, 2, 1, thousandths);
  worksheet_write_string(passport, 3, 1, "старое", bold);
  worksheet_write_formula(passport, 9, 1, "=SUM(B3:B5)", nullptr);
  workbook_define_name(book, "Total", "=Паспорт!$B$10");

  lxw_chart* chart = workbook_add_chart(book, LXW_CHART_COLUMN);
  chart_add_series(chart, nullptr, "=Паспорт!$B$3:$B$5");
  // The chart sheet takes the second tab without being a worksheet, so SelectSheet(2) has to reach
  // the log on the third tab.
  lxw_chartsheet* chart_sheet = workbook_add_chartsheet(book, "Диаграмма");
  chartsheet_set_chart(chart_sheet, chart);

  lxw_worksheet* log = workbook_add_worksheet(book, "Журнал");
  worksheet_write_string(log, 3, 0, "Дата", bold);
  worksheet_write_string(log, 3, 1, "Нагрузка", bold);
  worksheet_write_string(log, 3, 2, "Счетчик", bold);
  // Column C carries a date format and row 6 carries "0.000", so they compete in C6. C5, which has
  // no cell in the template, gets the column's format, and C6 gets the row's.
  worksheet_set_column(log, 2, 2, 14, dates);
  worksheet_set_row(log, 5, 20, thousandths);
  worksheet_freeze_panes(log, 4, 0);
  // A chart drawn on the written sheet, over the cells the fill writes.
  lxw_chart* log_chart = workbook_add_chart(book, LXW_CHART_SCATTER);
  lxw_chart_series* series = chart_add_series(log_chart, nullptr, nullptr);
  // Rows 4 to 5 are A5:A6 and B5:B6 as cell names, the same cells that the fill writes dates and
  // loads into.
  chart_series_set_categories(series, "Журнал", 4, 0, 5, 0);
  chart_series_set_values(series, "Журнал", 4, 1, 5, 1);
  worksheet_insert_chart(log, 1, 5, log_chart);

  lxw_worksheet* other = workbook_add_worksheet(book, "Прочее");
  worksheet_write_string(other, 0, 0, "не трогать", nullptr);
  worksheet_write_number(other, 1, 0, 42, nullptr);
  ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

// Rows and cells strictly ascending, each cell inside the dimension; returns the
// dimension.
std::string ExpectOrderedSheet(const std::string& xml) {
  // Walks the sheet once, keeping the last cell seen over the whole sheet in `previous` and the
  // last cell of the current row in `left`. A reference that repeats, goes back or names another
  // row fails.
  pugi::xml_document document;
  EXPECT_TRUE(document.load_buffer(xml.data(), xml.size()));
  pugi::xml_node root = document.document_element();
  std::string dimension = root.child("dimension").attribute("ref").value();
  // Without a readable dimension the containment check is skipped, while the order is still
  // checked.
  auto extent = ParseRangeText(dimension);
  // Row 0 and column 0 lie before A1, which is (1, 1), so the first real cell passes the
  // comparison.
  CellRef previous{0, 0};
  for (pugi::xml_node row : root.child("sheetData").children("row")) {
    // Column 0 makes a first cell without a reference column 1, that is A.
    CellRef left{row.attribute("r").as_int(), 0};
    for (pugi::xml_node cell : row.children("c")) {
      // A cell without its reference is the one right of the previous.
      auto ref = cell.attribute("r") ? ParseCellRef(cell.attribute("r").value())
                                     : Result<CellRef>(CellRef{left.row, left.column + 1});
      EXPECT_TRUE(ref) << cell.attribute("r").value();
      if (!ref) continue;
      left = *ref;
      // The cell's own row number has to agree with the "r" of the row element that holds it.
      EXPECT_EQ(std::to_string(ref->row), row.attribute("r").value());
      EXPECT_LT(previous, *ref) << FormatCellRef(*ref) << " after " << FormatCellRef(previous);
      if (extent) {
        EXPECT_TRUE(extent->Contains(*ref)) << FormatCellRef(*ref) << " outside " << dimension;
      }
      previous = *ref;
    }
  }
  return dimension;
}

// The lines of a template readout that speak of none of the written cells.
std::set<std::string> Untouched(const std::set<std::string>& lines, const std::vector<std::string>& written) {
  // A cell counts as named only with a space after it, so "Паспорт!B3" drops its "cell" and
  // "style" lines but leaves those of "Паспорт!B30".
  std::set<std::string> kept;
  for (const std::string& line : lines) {
    bool touched = false;
    for (const std::string& cell : written) touched = touched || line.find(cell + " ") != std::string::npos;
    if (!touched) kept.insert(line);
  }
  return kept;
}

// The template is filled over two visits to sheet 1 with sheet 2 between them. The result is then
// compared twice: part by part in the archive, and line by line as openpyxl reads it.
TEST(XlsxWorkbookSink, FillsTheTemplateAndKeepsEverythingElse) {
  TestFolder folder;
  auto template_path = folder.path() / "template.xlsx";
  auto report_path = folder.path() / "report.xlsx";
  MakeReportTemplate(template_path);

  XlsxWorkbookSink sink(report_path);
  ASSERT_TRUE(sink.OpenTemplate(template_path));
  ASSERT_TRUE(sink.SelectSheet(1));
  // The float is stored at its exact double value, which is why the readout shows
  // 0.10000000149011612 and not 0.1.
  ASSERT_TRUE(sink.WriteValue("B3", "B3", 0.1f));
  ASSERT_TRUE(sink.WriteValue("B4", "B4", std::string("новое")));
  ASSERT_TRUE(sink.WriteValue("B5", "B5", std::int32_t{7}));
  // The corners are given in reverse; the write still covers C3:D4.
  ASSERT_TRUE(sink.WriteValue("D4", "C3", std::string("x")));
  ASSERT_TRUE(sink.WriteValue("A12", "A12", std::string("  ведущие пробелы")));
  // U+0001 and the carriage return cannot stand as they are in the cell's XML and come back as
  // _x0001_ and _x000D_. The literal "_x0041_" has its first underscore escaped as _x005F_, or a
  // reader would turn it into "A".
  ASSERT_TRUE(sink.WriteValue("A13", "A13", std::string("a<b&c>\x01\r\n_x0041_")));
  // A spreadsheet number cannot be NaN, so the cell is expected to hold the error #NUM!.
  ASSERT_TRUE(sink.WriteValue("A14", "A14", std::numeric_limits<float>::quiet_NaN()));
  sink.ReleaseSheet();
  ASSERT_TRUE(sink.SelectSheet(2));
  // The range has two rows of three columns, the array three rows of up to four. The "cut" texts
  // and the third row fall outside and must not appear. The empty value in C6 leaves a cell with a
  // format and no content.
  ASSERT_TRUE(sink.WriteArray("A5", "C6",
                              CellArray{{std::string("01.02.2024"), 1.5f, std::int32_t{3}, std::string("cut")},
                                        {std::string("x"), 2.5f, CellValue{}, std::string("cut")},
                                        {std::string("cut"), 0.0f, 0.0f, 0.0f}}));
  sink.ReleaseSheet();
  ASSERT_TRUE(sink.SelectSheet(1));
  ASSERT_TRUE(sink.WriteValue("C3", "C3", std::string("y")));  // the later write wins
  ASSERT_TRUE(sink.Finish());

  auto before = ReadCheckedZip(template_path);
  auto after = ReadCheckedZip(report_path);
  // Parts nobody wrote to are the template's, byte for byte (the charts over
  // written cells and the properties are the report's: see below).
  for (const char* part :
       {"xl/worksheets/sheet3.xml", "xl/chartsheets/sheet1.xml", "xl/drawings/drawing2.xml",
        "xl/drawings/_rels/drawing2.xml.rels", "xl/worksheets/_rels/sheet2.xml.rels", "xl/sharedStrings.xml"}) {
    // Indexing a map with an absent name gives an empty text, so two missing parts would compare
    // equal. This assertion rules that out.
    ASSERT_TRUE(before.count(part)) << part;
    EXPECT_EQ(after[part], before[part]) << part;
  }
  // The written sheet still shows its chart.
  EXPECT_THAT(after["xl/worksheets/sheet2.xml"], HasSubstr("<drawing r:id=\"rId1\"/>"));
  EXPECT_EQ(after.size(), before.size());
  // Row 14 comes from the NaN cell in A14 and column D from the merged title and the block C3:D4.
  EXPECT_EQ(ExpectOrderedSheet(after["xl/worksheets/sheet1.xml"]), "A1:D14");
  ExpectOrderedSheet(after["xl/worksheets/sheet2.xml"]);
  // Asks the application to calculate all formulas on opening, since B10 sums cells that have just
  // changed.
  EXPECT_THAT(after["xl/workbook.xml"], HasSubstr("fullCalcOnLoad=\"1\""));

  auto books = ReadWithOpenpyxl({template_path, report_path});
  const std::set<std::string>& template_lines = books[0];
  const std::set<std::string>& lines = books[1];
  ASSERT_FALSE(lines.empty());
  // Whatever openpyxl read from the template has to be in the report as well, apart from the lines
  // about the cells of sheet 1 named here.
  EXPECT_THAT(lines, IsSupersetOf(Untouched(template_lines, {"Паспорт!B3", "Паспорт!B4", "Паспорт!B5", "Паспорт!C3",
                                                             "Паспорт!C4", "Паспорт!D3", "Паспорт!D4"})));
  // C5 received the integer 3 in a date column, and serial number 3 reads as 3 January 1900. C6
  // has a style line but is also listed as absent, because it keeps its format and holds no value.
  xlsx_test::ExpectLines(lines,
                         {
                             "sheets Паспорт|Журнал|Прочее",
                             "cell Паспорт!B3 n 0.10000000149011612",
                             "style Паспорт!B3 0.000|False",
                             "cell Паспорт!B4 s новое",
                             "style Паспорт!B4 General|True",
                             "cell Паспорт!B5 n 7",
                             "cell Паспорт!C3 s y",
                             "cell Паспорт!D3 s x",
                             "cell Паспорт!C4 s x",
                             "cell Паспорт!D4 s x",
                             "cell Паспорт!B10 f =SUM(B3:B5)",
                             "cell Паспорт!A12 s   ведущие пробелы",
                             // openpyxl shows the _xHHHH_ escapes as they stand
                             "cell Паспорт!A13 s a<b&c>_x0001__x000D_\\n_x005F_x0041_",
                             "cell Паспорт!A14 e #NUM!",
                             "merged Паспорт A1:D1",
                             "freeze Паспорт A2",
                             "header Паспорт Отчет",
                             "name Total Паспорт!$B$10",
                             "cell Журнал!A5 d 2024-02-01 00:00:00",  // typed in: a date
                             "style Журнал!A5 dd.mm.yyyy|False",
                             "cell Журнал!B5 n 1.5",
                             "cell Журнал!C5 d 1900-01-03 00:00:00",
                             "style Журнал!C5 dd.mm.yyyy|False",  // a new cell takes its column's format
                             "cell Журнал!A6 s x",
                             "style Журнал!B6 0.000|False",  // ... or its formatted row's
                             "style Журнал!C6 0.000|False",
                             "cell Прочее!A1 s не трогать",
                             "cell Прочее!A2 n 42",
                         },
                         {"cell Журнал!D5", "cell Журнал!D6", "cell Журнал!A7", "cell Журнал!C6"}, "report");
}

// Texts are stored as typed in: numbers and dates where the cell's format lets
// them be, with a format that shows a date when the cell has none.
TEST(XlsxWorkbookSink, StoresWrittenTextsAsTypedIn) {
  TestFolder folder;
  auto template_path = folder.path() / "t.xlsx";
  auto report_path = folder.path() / "r.xlsx";
  {
    // The cells are blank and carry just a format, so the results below depend on the pairing of a
    // text with the format it meets. Row 1, column 1 is B2.
    lxw_workbook* book = workbook_new(PathToUtf8(template_path).c_str());
    auto format = [&](const char* code, bool bold = false) {
      lxw_format* f = workbook_add_format(book);
      if (code != nullptr) format_set_num_format(f, code);
      if (bold) format_set_bold(f);
      return f;
    };
    lxw_format* text = format("@");
    lxw_format* tenths = format("0.0");
    lxw_format* date = format("dd.mm.yyyy");
    lxw_format* elapsed = format("[h]:mm:ss");
    lxw_format* bold = format(nullptr, true);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "S1");
    worksheet_write_blank(sheet, 1, 1, text);     // B2
    worksheet_write_blank(sheet, 3, 1, tenths);   // B4
    worksheet_write_blank(sheet, 4, 1, date);     // B5
    worksheet_write_blank(sheet, 5, 1, elapsed);  // B6
    worksheet_write_blank(sheet, 9, 1, bold);     // B10
    worksheet_set_column(sheet, 3, 3, 12, date);  // D: dates
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
  }

  XlsxWorkbookSink sink(report_path);
  // With a comma set, "12,81" is read as 12.81 and "1,5" as 1.5.
  sink.SetDecimalSeparator(',');
  ASSERT_TRUE(sink.OpenTemplate(template_path));
  ASSERT_TRUE(sink.SelectSheet(1));
  const std::pair<const char*, const char*> writes[] = {
      {"B2", "12345"},              // Text format: stays text
      {"B3", "12,81"},              // General: a number
      {"B4", "-34,3"},              // keeps its 0.0
      {"B5", "25.12.17"},           // keeps its own date format
      {"B6", "1234:05:00"},         // an elapsed time keeps [h]:mm:ss
      {"B7", "07.11.15 08:45:30"},  // gets a date and time format
      {"B8", "00078925"},           // a serial number
      {"B9", "31.04.17"},           // no such day
      {"B10", "13:45"},             // a time, and the cell stays bold
      {"B11", "07.11.15 09:00:00"},
  };
  for (const auto& [cell, value] : writes) ASSERT_TRUE(sink.WriteValue(cell, cell, std::string(value)));
  // A dated column that also receives times of day, as the ВИТ-5Б log's does.
  ASSERT_TRUE(sink.WriteArray("D1", "D3",
                              CellArray{{std::string("01.02.24")}, {std::string("15:11:07")}, {std::string("1,5")}}));
  ASSERT_TRUE(sink.Finish());

  auto after = ReadCheckedZip(report_path);
  // One new cell format per (template format, shown kind): B7 and B11 share one.
  pugi::xml_document styles;
  ASSERT_TRUE(styles.load_string(after["xl/styles.xml"].c_str()));
  pugi::xml_node xfs = styles.document_element().child("cellXfs");
  // The count attribute is stored apart from the elements it counts, so it has to be raised along
  // with each format that is added.
  EXPECT_EQ(std::distance(xfs.children("xf").begin(), xfs.children("xf").end()), xfs.attribute("count").as_int());
  // 7 November 2015 is day 42315 and 09:00 is 9/24 = 0.375 of a day. The template brings at most
  // six formats, 0 to 5, so index 7 is one that filling added.
  EXPECT_THAT(after["xl/worksheets/sheet1.xml"], HasSubstr(R"(<c r="B11" s="7"><v>42315.375</v></c>)"));

  std::set<std::string> lines = ReadWithOpenpyxl({report_path})[0];
  // D2 and D3 start from the same date format. The time of day gets "hh:mm:ss", while 1.5 is a
  // plain number and keeps the date format, which shows it as noon on 1 January 1900.
  xlsx_test::ExpectLines(lines,
                         {
                             "cell S1!B2 s 12345",
                             "style S1!B2 @|False",
                             "cell S1!B3 n 12.81",
                             "cell S1!B4 n -34.3",
                             "style S1!B4 0.0|False",
                             "cell S1!B5 d 2017-12-25 00:00:00",
                             "style S1!B5 dd.mm.yyyy|False",
                             "style S1!B6 [h]:mm:ss|False",
                             "cell S1!B7 d 2015-11-07 08:45:30",
                             "style S1!B7 dd.mm.yyyy hh:mm:ss|False",
                             "cell S1!B8 s 00078925",
                             "cell S1!B9 s 31.04.17",
                             "cell S1!B10 d 13:45:00",
                             "style S1!B10 hh:mm|True",
                             "cell S1!D1 d 2024-02-01 00:00:00",
                             "style S1!D1 dd.mm.yyyy|False",
                             "cell S1!D2 d 15:11:07",
                             "style S1!D2 hh:mm:ss|False",
                             "cell S1!D3 d 1900-01-01 12:00:00",  // a number keeps the cell's format
                         },
                         {}, "typed");
  // openpyxl reads an elapsed time as a duration.
  EXPECT_TRUE(lines.count("cell S1!B6 d 51 days, 10:05:00")) << "B6";
}

// One worksheet per trap of the format; all filled in one run and read back
// once.
TEST(XlsxWorkbookSink, HandlesTheFormatsTraps) {
  // A case's position gives its sheet: case 0 is worksheet "S1" and sheet1.xml. Inserting or
  // moving a case means renumbering its expected lines and the sheet numbers in the checks further
  // down.
  struct Case {
    std::string name;  // what the worksheet shows
    std::string part;
    std::vector<std::pair<std::string, CellValue>> writes;
    std::vector<std::string> expected;  // openpyxl lines (sheet "Sn" filled in)
    std::vector<std::string> absent;    // substrings no line may hold
  };
  // The elements carry the prefix "x:" here, so new rows, cells and values have to be written with
  // it too, or they would lie outside the spreadsheet namespace.
  const std::string prefixed =
      R"(<?xml version="1.0" encoding="UTF-8"?><x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
      R"(<x:dimension ref="A1"/><x:sheetData><x:row r="1"><x:c r="A1"><x:v>1</x:v></x:c></x:row></x:sheetData></x:worksheet>)";
  // In the shared formula case B1 carries "A1*2" for B1:B3. Once B1 is overwritten, B2 and B3 need
  // formulas of their own, moved by their distance: A2*2 and A3*2. In column C the carrier stays
  // and C2 goes; "$A$1+A1" becomes "$A$1+A3" in C3, since an absolute reference does not move. The
  // last case cuts 40000 characters to kMaxCellCharacters and reads negative zero back as 0.
  const std::vector<Case> cases = {
      {"written cells interleave with the template's rows and cells",
       SheetPart(
           R"(<row r="2"><c r="B2"><v>1</v></c><c r="D2"><v>2</v></c></row><row r="5"><c r="B5"><v>3</v></c></row>)"),
       {{"A2", 10}, {"C2", 11}, {"E2", 12}, {"A3", 13}, {"A7", 14}, {"B5", 15}},
       {"cell S1!A2 n 10", "cell S1!B2 n 1", "cell S1!C2 n 11", "cell S1!D2 n 2", "cell S1!E2 n 12", "cell S1!A3 n 13",
        "cell S1!B5 n 15", "cell S1!A7 n 14"},
       {}},
      {"row attributes survive, an empty row element gets cells, spans go",
       SheetPart(
           R"(<row r="3" spans="1:1" ht="30" customHeight="1"/><row r="4" spans="1:1"><c r="A4" s="1"><v>1</v></c></row>)"),
       {{"B3", std::string("h")}, {"D4", 5}},
       {"height S2 3 30.0", "cell S2!B3 s h", "cell S2!A4 n 1", "style S2!A4 General|True", "cell S2!D4 n 5"},
       {}},
      {"rows and cells without references keep their places",
       SheetPart(R"(<row><c><v>1</v></c><c><v>2</v></c></row><row><c><v>3</v></c></row>)"),
       {{"B2", 9}, {"A1", 5}},
       {"cell S3!A1 n 5", "cell S3!B1 n 2", "cell S3!A2 n 3", "cell S3!B2 n 9"},
       {}},
      {"an overwritten formula goes, others stay",
       SheetPart(
           R"(<row r="1"><c r="A1"><v>2</v></c><c r="B1"><f>A1*2</f><v>4</v></c><c r="C1"><f>B1+1</f><v>5</v></c></row>)"),
       {{"B1", 100}},
       {"cell S4!B1 n 100", "cell S4!C1 f =B1+1"},
       {}},
      {"cells sharing an overwritten formula get their own",
       SheetPart(
           R"(<row r="1"><c r="A1"><v>1</v></c><c r="B1"><f t="shared" ref="B1:B3" si="0">A1*2</f><v>2</v></c>)"
           R"(<c r="C1"><f t="shared" ref="C1:C3" si="1">$A$1+A1</f><v>2</v></c></row>)"
           R"(<row r="2"><c r="A2"><v>2</v></c><c r="B2"><f t="shared" si="0"/><v>4</v></c><c r="C2"><f t="shared" si="1"/><v>3</v></c></row>)"
           R"(<row r="3"><c r="A3"><v>3</v></c><c r="B3"><f t="shared" si="0"/><v>6</v></c><c r="C3"><f t="shared" si="1"/><v>4</v></c></row>)"),
       {{"B1", std::string("заменено")}, {"C2", 0}},
       {"cell S5!B1 s заменено", "cell S5!B2 f =A2*2", "cell S5!B3 f =A3*2", "cell S5!C1 f =$A$1+A1", "cell S5!C2 n 0",
        "cell S5!C3 f =$A$1+A3"},
       {}},
      {"clearing keeps a cell's format and drops its value and type",
       SheetPart(
           R"(<row r="1"><c r="A1" s="2"><v>1.5</v></c><c r="B1" t="inlineStr"><is><t>old</t></is></c><c r="C1"><v>3</v></c></row>)"),
       {{"A1", CellValue{}}, {"B1", CellValue{}}, {"C1", std::string()}},
       {"style S6!A1 0.000|False"},
       {"cell S6!A1", "cell S6!B1", "cell S6!C1"}},
      {"a namespace prefix is kept on new markup",
       prefixed,
       {{"B2", std::string("п")}},
       {"cell S7!A1 n 1", "cell S7!B2 s п"},
       {}},
      {"column formats, a full cell, float precision",
       SheetPart("",
                 R"(<dimension ref="A1"/><cols><col min="3" max="3" width="12" style="2" customWidth="1"/></cols>)"),
       {{"C5", 1}, {"A1", std::string(40000, 'w')}, {"A2", 3.4028235e38f}, {"A3", -0.0f}},
       {"style S8!C5 0.000|False", "cell S8!C5 n 1", "cell S8!A1 s " + std::string(kMaxCellCharacters, 'w'),
        "cell S8!A2 n 3.4028234663852886e+38", "cell S8!A3 n 0"},
       {}},
  };

  TestFolder folder;
  auto template_path = folder.path() / "traps.xlsx";
  auto report_path = folder.path() / "report.xlsx";
  std::vector<std::string> parts;
  for (const Case& c : cases) parts.push_back(c.part);
  // A chain entry without "i" belongs to the sheet of the entry before it, so both cells are on
  // sheet 4. B1 of that sheet is overwritten by a number, which leaves the chain naming a cell
  // without a formula.
  WriteZip(template_path, MinimalWorkbook(parts, R"(<c r="B1" i="4"/><c r="C1"/>)"));

  XlsxWorkbookSink sink(report_path);
  ASSERT_TRUE(sink.OpenTemplate(template_path));
  // SelectSheet counts from 1. Releasing each sheet before the next is selected must not lose its
  // writes, since they are checked after Finish.
  for (size_t i = 0; i < cases.size(); ++i) {
    ASSERT_TRUE(sink.SelectSheet(static_cast<int>(i + 1)));
    for (const auto& [cell, value] : cases[i].writes) {
      auto r = sink.WriteValue(cell, cell, value);
      ASSERT_TRUE(r) << cases[i].name << ": " << r.error().message;
    }
    sink.ReleaseSheet();
  }
  auto finished = sink.Finish();
  ASSERT_TRUE(finished) << finished.error().message;

  auto after = ReadCheckedZip(report_path);
  for (size_t i = 0; i < cases.size(); ++i) {
    // ExpectOrderedSheet looks elements up by their plain names and would find nothing in the
    // prefixed sheet, which is index 6.
    if (i != 6) ExpectOrderedSheet(after["xl/worksheets/sheet" + std::to_string(i + 1) + ".xml"]);
  }
  // The declared dimension grows to take in the written cells: A1 with B2 gives A1:B2, and on the
  // next sheet A1 with C5 gives A1:C5.
  EXPECT_THAT(after["xl/worksheets/sheet7.xml"], HasSubstr(R"(<x:dimension ref="A1:B2"/>)"));
  EXPECT_THAT(after["xl/worksheets/sheet8.xml"], HasSubstr(R"(<dimension ref="A1:C5"/>)"));
  // B2 must not go on pointing to shared formula 0, because the cell that carried its text has
  // been overwritten.
  EXPECT_THAT(after["xl/worksheets/sheet5.xml"], Not(HasSubstr(R"(<c r="B2"><f t="shared")")));
  // C1 was cleared by an empty string and has no format to keep, so the whole element goes. A1 was
  // cleared too but stays for its "0.000".
  EXPECT_THAT(after["xl/worksheets/sheet6.xml"], Not(HasSubstr(R"(r="C1")")));
  // The chain named the overwritten formula: it goes, with its type and link.
  EXPECT_FALSE(after.count("xl/calcChain.xml"));
  EXPECT_THAT(after["[Content_Types].xml"], Not(HasSubstr("calcChain")));
  EXPECT_THAT(after["xl/_rels/workbook.xml.rels"], Not(HasSubstr("calcChain")));

  std::set<std::string> lines = ReadWithOpenpyxl({report_path})[0];
  ASSERT_FALSE(lines.empty());
  for (const Case& c : cases) xlsx_test::ExpectLines(lines, c.expected, c.absent, c.name);
}

// New rows of a log leave out the reference of each cell right of the one
// before it; a cell after a gap, and a cell after a template cell, keep theirs.
TEST(XlsxWorkbookSink, NewRowsLeaveOutTheReferencesOfCellsThatFollowOneAnother) {
  TestFolder folder;
  auto template_path = folder.path() / "t.xlsx";
  auto report_path = folder.path() / "r.xlsx";
  // Row 1 exists in the template while rows 3 and 4 do not, so one run covers both an extended row
  // and new ones.
  WriteZip(template_path, MinimalWorkbook({SheetPart(R"(<row r="1"><c r="A1"><v>1</v></c></row>)")}));
  XlsxWorkbookSink sink(report_path);
  ASSERT_TRUE(sink.OpenTemplate(template_path));
  ASSERT_TRUE(sink.SelectSheet(1));
  ASSERT_TRUE(sink.WriteArray("B1", "C1", CellArray{{std::int32_t{2}, std::int32_t{3}}}));
  // The array gives no value for column E, nor for D4 in its shorter second row. Those cells and
  // the two empty values must leave no element behind.
  ASSERT_TRUE(sink.WriteArray("A3", "E4",
                              CellArray{{std::int32_t{4}, std::int32_t{5}, CellValue{}, std::int32_t{6}},
                                        {CellValue{}, std::int32_t{7}, std::int32_t{8}}}));
  ASSERT_TRUE(sink.Finish());
  auto parts = ReadCheckedZip(report_path);
  // C3 is empty, so D3 has to name itself: without a reference it would be read as C3. Row 4
  // starts with an empty cell, so B4 needs its reference, whereas the 8 right of it does not.
  EXPECT_THAT(parts["xl/worksheets/sheet1.xml"],
              HasSubstr(R"(<row r="3"><c><v>4</v></c><c><v>5</v></c><c r="D3"><v>6</v></c></row>)"
                        R"(<row r="4"><c r="B4"><v>7</v></c><c><v>8</v></c></row>)"));
  // This check rebuilds the omitted references by counting on from the cell to the left.
  ExpectOrderedSheet(parts["xl/worksheets/sheet1.xml"]);
  xlsx_test::ExpectLines(ReadWithOpenpyxl({report_path})[0],
                         {"cell S1!A1 n 1", "cell S1!B1 n 2", "cell S1!C1 n 3", "cell S1!A3 n 4", "cell S1!B3 n 5",
                          "cell S1!D3 n 6", "cell S1!B4 n 7", "cell S1!C4 n 8"},
                         {"S1!C3", "S1!A4"});
}

TEST(XlsxWorkbookSink, ArraySmallerThanItsRangeClearsTheRest) {
  TestFolder folder;
  auto template_path = folder.path() / "t.xlsx";
  auto report_path = folder.path() / "r.xlsx";
  WriteZip(template_path,
           MinimalWorkbook(
               {SheetPart(R"(<row r="1"><c r="A1"><v>1</v></c><c r="B1" s="2"><v>2</v></c><c r="C1"><v>3</v></c></row>)"
                          R"(<row r="2"><c r="A2"><v>4</v></c><c r="B2"><v>5</v></c></row>)")}));
  XlsxWorkbookSink sink(report_path);
  ASSERT_TRUE(sink.OpenTemplate(template_path));
  ASSERT_TRUE(sink.SelectSheet(1));
  // One value for a range of four cells: A1 gets 9 and the other three are cleared, not left with
  // the template's 2, 4 and 5. B1 keeps its "0.000", and C1 outside the range is not touched.
  ASSERT_TRUE(sink.WriteArray("A1", "B2", CellArray{{std::int32_t{9}}}));
  ASSERT_TRUE(sink.Finish());
  xlsx_test::ExpectLines(ReadWithOpenpyxl({report_path})[0],
                         {"cell S1!A1 n 9", "style S1!B1 0.000|False", "cell S1!C1 n 3"},
                         {"cell S1!B1", "cell S1!A2", "cell S1!B2"}, "smaller array");
}

TEST(XlsxWorkbookSink, KeepsACalcChainThatNamesNoWrittenCell) {
  TestFolder folder;
  auto template_path = folder.path() / "t.xlsx";
  auto report_path = folder.path() / "r.xlsx";
  // The chain lists B1, which holds a formula before and after the fill. Since just A1 is written,
  // the chain still describes the sheet and may stay.
  WriteZip(template_path,
           MinimalWorkbook({SheetPart(R"(<row r="1"><c r="A1"><v>2</v></c><c r="B1"><f>A1*2</f><v>4</v></c></row>)")},
                           R"(<c r="B1" i="1"/>)"));
  XlsxWorkbookSink sink(report_path);
  ASSERT_TRUE(sink.OpenTemplate(template_path));
  ASSERT_TRUE(sink.SelectSheet(1));
  ASSERT_TRUE(sink.WriteValue("A1", "A1", 5));
  ASSERT_TRUE(sink.Finish());
  auto after = ReadCheckedZip(report_path);
  EXPECT_TRUE(after.count("xl/calcChain.xml"));
  EXPECT_THAT(after["[Content_Types].xml"], HasSubstr("calcChain"));
}

// A custom template's formulas over written cells: their cached results are
// those of the template's values, and an application that does not recalculate
// on opening (LibreOffice by default) would show them. In the sheets a report
// writes they go, so every application computes the cells; other sheets keep
// theirs.
TEST(XlsxWorkbookSink, FormulaCellsOfWrittenSheetsLoseTheirCachedResults) {
  TestFolder folder;
  auto template_path = folder.path() / "t.xlsx";
  auto report_path = folder.path() / "r.xlsx";
  // The first sheet holds each form a cached result takes here: a number, a text with t="str", an
  // error with t="e" and a format, and a shared formula. The second sheet is never written and
  // serves as the contrast.
  WriteZip(template_path,
           MinimalWorkbook(
               {SheetPart(R"(<row r="4"><c r="B4" t="inlineStr"><is><t>старое</t></is></c>)"
                          R"(<c r="C4"><f>LEN(B4)</f><v>6</v></c></row>)"
                          R"(<row r="5"><c r="C5" t="str"><f>B4&amp;"!"</f><v>старое!</v></c>)"
                          R"(<c r="D5" s="1" t="e"><f>1/0</f><v>#DIV/0!</v></c></row>)"
                          R"(<row r="6"><c r="D6" t="str"><f t="shared" ref="D6:D7" si="0">B4</f><v>x</v></c></row>)"
                          R"(<row r="7"><c r="D7" t="str"><f t="shared" si="0"/><v>x</v></c></row>)"),
                SheetPart(R"(<row r="1"><c r="A1"><f>1+1</f><v>2</v></c></row>)")}));
  XlsxWorkbookSink sink(report_path);
  ASSERT_TRUE(sink.OpenTemplate(template_path));
  ASSERT_TRUE(sink.SelectSheet(1));
  ASSERT_TRUE(sink.WriteValue("B4", "B4", std::string("новое значение")));
  // D6 carries the formula D7 shares. After the overwrite D7 needs the text itself, one row
  // further down: B4 becomes B5.
  ASSERT_TRUE(sink.WriteValue("D6", "D6", std::string("carrier overwritten")));
  ASSERT_TRUE(sink.Finish());

  auto after = ReadCheckedZip(report_path);
  pugi::xml_document written;
  ASSERT_TRUE(written.load_string(after["xl/worksheets/sheet1.xml"].c_str()));
  // The nodes are handles into `written`, so the map is valid only as long as that document is.
  std::map<std::string, pugi::xml_node> cells;
  for (pugi::xml_node row : written.document_element().child("sheetData").children("row")) {
    for (pugi::xml_node cell : row.children("c")) cells[cell.attribute("r").value()] = cell;
  }
  const std::map<std::string, std::string> formulas = {
      {"C4", "LEN(B4)"}, {"C5", "B4&\"!\""}, {"D5", "1/0"}, {"D7", "B5"}};
  for (const auto& [ref, formula] : formulas) {
    ASSERT_TRUE(cells.count(ref)) << ref;
    const pugi::xml_node cell = cells[ref];
    EXPECT_EQ(std::string(cell.child("f").text().get()), formula) << ref;
    EXPECT_FALSE(cell.child("v")) << ref << " keeps a cached value";
    // The "t" attribute described the removed value; left behind, it would declare a text or an
    // error that is no longer there.
    EXPECT_FALSE(cell.attribute("t")) << ref << " keeps the type of a cached value";
  }
  EXPECT_STREQ(cells["D5"].attribute("s").value(), "1");  // the format stays
  // Nothing was written to this sheet, so the stored 2 stays beside its formula.
  EXPECT_THAT(after["xl/worksheets/sheet2.xml"], HasSubstr("<f>1+1</f><v>2</v>"));

  std::set<std::string> lines = ReadWithOpenpyxl({report_path})[0];
  xlsx_test::ExpectLines(lines, {"cell S1!C4 f =LEN(B4)", "cell S1!D7 f =B5", "cell S1!B4 s новое значение"});
}

// Sets both declared uncompressed sizes of `entry` (local header and central
// directory) in a zip file.
void PatchDeclaredSize(const std::filesystem::path& path, const std::string& entry, std::uint32_t size) {
  // The file is read whole, changed in memory and written back. Four bytes replace four, so no
  // offset recorded elsewhere in the archive moves.
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // Looks for a header signature, then compares the entry name at its fixed distance from that
  // signature. A signature found by chance or before another entry is passed over, and the search
  // ends at the first match.
  auto patch = [&](const std::string& signature, size_t name_offset, size_t size_offset) {
    for (size_t at = bytes.find(signature); at != std::string::npos; at = bytes.find(signature, at + 1)) {
      if (bytes.compare(at + name_offset, entry.size(), entry) != 0) continue;
      // Zip numbers are stored lowest byte first: 0xFFFFFF00 is written as 00 FF FF FF.
      for (int i = 0; i < 4; ++i) bytes[at + size_offset + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
      return true;
    }
    return false;
  };
  // In a local header the uncompressed size is at byte 22 and the name at 30; in the central
  // directory they are at 24 and 46. Changing both keeps the two records in agreement.
  ASSERT_TRUE(patch(std::string("PK\x03\x04", 4), 30, 22));
  ASSERT_TRUE(patch(std::string("PK\x01\x02", 4), 46, 24));
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(XlsxWorkbookSink, RefusesUnsafeOrBrokenTemplatesNamingThem) {
  TestFolder folder;
  auto make = [&](const std::string& name, xlsx_test::Parts parts) {
    auto path = folder.path() / name;
    WriteZip(path, parts);
    return path;
  };
  // Replaces the named part or, if there is none, appends it. `parts` is a copy, so `good` stays
  // intact and each broken template differs from it in one part.
  auto with = [](xlsx_test::Parts parts, const std::string& name, const std::string& bytes) {
    for (auto& part : parts) {
      if (part.first == name) {
        part.second = bytes;
        return parts;
      }
    }
    parts.emplace_back(name, bytes);
    return parts;
  };
  const auto good = MinimalWorkbook({SheetPart(R"(<row r="1"><c r="A1"><v>1</v></c></row>)")});

  // A mebibyte of zeros packs into very little, so the archive is small on disk and passes the 512
  // KB limit only when unpacked.
  auto bomb = make("bomb.xlsx", with(good, "xl/media/padding.bin", std::string(1 << 20, '\0')));
  auto declared = make("declared.xlsx", good);
  // Here the contents stay small and only the declared size is huge, so a refusal has to rest on
  // what the headers say.
  PatchDeclaredSize(declared, "xl/styles.xml", 0xFFFFFF00u);
  auto not_zip = folder.path() / "text.xlsx";
  std::ofstream(not_zip) << "это не архив";
  // libzip refuses an archive with a name twice; the name is made by renaming
  // an entry of the same length in place.
  auto twice = make("twice.xlsx", with(good, "xl/styleX.xml", "<a/>"));
  {
    std::ifstream in(twice, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // The name occurs in the local header and again in the central directory, and both are
    // renamed. Both names are 13 bytes long, and the loop ends because the new name does not
    // contain the old one.
    for (std::size_t at = bytes.find("xl/styleX.xml"); at != std::string::npos; at = bytes.find("xl/styleX.xml")) {
      bytes.replace(at, 13, "xl/styles.xml");
    }
    std::ofstream(twice, std::ios::binary | std::ios::trunc) << bytes;
  }

  // `reason` is a piece of the message the user sees. For bad entry names it is the name itself,
  // in quotes.
  struct Case {
    const char* name;
    std::filesystem::path path;
    const char* reason;
  };
  const Case cases[] = {
      {"entry climbing out", make("dots.xlsx", with(good, "../evil.xml", "<a/>")), "\"../evil.xml\""},
      {"absolute entry", make("absolute.xlsx", with(good, "/etc/evil.xml", "<a/>")), "\"/etc/evil.xml\""},
      {"relationship climbing out",
       make(
           "target.xlsx",
           with(
               good, "_rels/.rels",
               R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
               R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="../../etc/workbook.xml"/>)"
               R"(</Relationships>)")),
       "за пределы книги"},
      {"more unpacked than allowed", bomb, "больше 512 КБ"},
      {"declared size beyond the bound", declared, "шаблон отвергнут"},
      {"not a zip", not_zip, "не книга .xlsx"},
      {"broken workbook part", make("xml.xlsx", with(good, "xl/workbook.xml", "<workbook><sheets>")),
       "\"xl/workbook.xml\" повреждена"},
      {"no workbook part", make("empty.xlsx", {{"_rels/.rels", "<Relationships/>"}}), "не найдена часть книги"},
      {"missing file", folder.path() / "absent.xlsx", "нет такого файла"},
      {"part named twice", twice, "встречается дважды"},
      {"part named twice in another case", make("case.xlsx", with(good, "XL/Workbook.xml", "<a/>")),
       "встречается дважды"},
  };
  for (const Case& c : cases) {
    XlsxLimits limits;
    // 512 << 10 is 524288 bytes, less than the padding part alone and ample for the unchanged
    // parts of `good`.
    limits.max_template_unpacked_bytes = 512 << 10;
    XlsxWorkbookSink sink(folder.path() / "out.xlsx", limits);
    auto opened = sink.OpenTemplate(c.path);
    ASSERT_FALSE(opened) << c.name;
    // The message names the template's file, so a user with several templates can tell which one
    // was refused.
    EXPECT_THAT(opened.error().message, HasSubstr(PathToUtf8(c.path.filename()))) << c.name;
    EXPECT_THAT(opened.error().message, HasSubstr(c.reason)) << c.name;
    // libzip's own texts are English; none reaches the user.
    for (const char* english : {"zip archive", "already exists", "No such", "Not a", "inconsistent", "error"}) {
      EXPECT_THAT(opened.error().message, Not(HasSubstr(english))) << c.name;
    }
    // A refused template leaves the sink without sheets, as if nothing had been opened.
    EXPECT_FALSE(sink.SelectSheet(1)) << c.name;
  }
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "out.xlsx"));
}

TEST(XlsxWorkbookSink, BrokenSheetFailsFinishAndLeavesTheOldReport) {
  // Each of these is damaged inside the sheet part only, so opening, selecting and writing succeed
  // and the damage comes to light in Finish, which is the point of the test.
  const std::string broken_sheets[] = {
      SheetPart(R"(<row r="1"><c r="A1"><v>1</v></row>)"),                            // mismatched end tag
      SheetPart(R"(<row r="2"><c r="A2"><v>1</v></c></row><row r="1"></row>)"),       // rows out of order
      SheetPart(R"(<row r="1"><c r="B1"><v>1</v></c><c r="A1"><v>1</v></c></row>)"),  // cells out of order
      SheetPart(R"(<row r="1"><c r="A1"><v>1</v></c>)"),                              // cut short
      SheetPart("", R"(<cols><col min="1" max="2"></cols>)"),                         // broken before the data
      R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData/>)",
      R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"/>)",  // no cell data
  };
  for (const std::string& sheet_data : broken_sheets) {
    // A new folder for each case, because the last check counts the files in it.
    TestFolder folder;
    auto template_path = folder.path() / "t.xlsx";
    auto report_path = folder.path() / "r.xlsx";
    WriteZip(template_path, MinimalWorkbook({sheet_data}));
    // Stands for an earlier report at the same path. It has to keep its contents when Finish
    // fails, so a report may be replaced only once the new one is complete.
    std::ofstream(report_path) << "old report";
    XlsxWorkbookSink sink(report_path);
    ASSERT_TRUE(sink.OpenTemplate(template_path)) << sheet_data;
    ASSERT_TRUE(sink.SelectSheet(1));
    ASSERT_TRUE(sink.WriteValue("C3", "C3", 1));
    auto finished = sink.Finish();
    ASSERT_FALSE(finished) << sheet_data;
    EXPECT_THAT(finished.error().message, HasSubstr("t.xlsx")) << sheet_data;
    // The message gives both the template's file and the sheet's name as its tab shows it.
    EXPECT_THAT(finished.error().message, HasSubstr("\"S1\"")) << sheet_data;
    std::ifstream in(report_path);
    std::string kept((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(kept, "old report");
    // The two files are the template and the old report; a third would be a leftover of the failed
    // run.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2) << "temporary file left";
  }
}

TEST(XlsxWorkbookSink, RefusesWhatTheWorkbookWouldAndAbortWritesNothing) {
  TestFolder folder;
  auto template_path = folder.path() / "t.xlsx";
  auto report_path = folder.path() / "r.xlsx";
  WriteZip(template_path, MinimalWorkbook({SheetPart(""), SheetPart("")}));

  // Reading and writing the same file would destroy the template, so the equal paths are refused
  // as soon as it is opened.
  XlsxWorkbookSink over_template(template_path);
  auto refused = over_template.OpenTemplate(template_path);
  ASSERT_FALSE(refused);
  EXPECT_THAT(refused.error().message, HasSubstr("поверх шаблона"));

  XlsxLimits limits;
  // A low limit lets one oversized range run into it.
  limits.max_written_cells = 1000;
  XlsxWorkbookSink sink(report_path, limits);
  // Selecting a sheet before a template is open fails, and so does writing before a sheet is
  // selected, two lines further down.
  EXPECT_FALSE(sink.SelectSheet(1));
  ASSERT_TRUE(sink.OpenTemplate(template_path));
  EXPECT_FALSE(sink.WriteValue("A1", "A1", 1));  // no sheet selected
  // Sheets count from 1, so 0 is refused just like 3 in a workbook of two.
  EXPECT_FALSE(sink.SelectSheet(0));
  auto third = sink.SelectSheet(3);
  ASSERT_FALSE(third);
  EXPECT_THAT(third.error().message, HasSubstr("нет листа 3"));
  ASSERT_TRUE(sink.SelectSheet(2));
  // The full sheet has 1048576 * 16384 cells, far beyond the limit of 1000. The refused range is
  // not counted: the 100 cells of A1:J10 still fit afterwards.
  EXPECT_FALSE(sink.WriteValue("A1", "XFD1048576", 1));
  // Rows count from 1, so "A0" is not a cell.
  EXPECT_FALSE(sink.WriteValue("A0", "A1", 1));
  ASSERT_TRUE(sink.WriteValue("A1", "J10", std::string("x")));
  sink.Abort();
  // Abort dropped the template and the writes, so there is nothing to finish, and the folder holds
  // the template alone.
  EXPECT_FALSE(sink.Finish());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);

  // The sink can be used again after an abort.
  ASSERT_TRUE(sink.OpenTemplate(template_path));
  ASSERT_TRUE(sink.Finish());
  EXPECT_TRUE(std::filesystem::exists(report_path));
}

}  // namespace
}  // namespace zorvel

namespace zorvel {
namespace {

// The text of every <c:pt> of the cache under the chart's reference `formula`,
// as "index=value".
std::vector<std::string> CachedPoints(const std::string& chart_xml, const std::string& formula, int count) {
  pugi::xml_document chart;
  EXPECT_TRUE(chart.load_buffer(chart_xml.data(), chart_xml.size()));
  std::vector<std::string> points;
  // Finds the references whose text equals `formula` exactly, sheet quotes and dollar signs
  // included, and reads the cache that follows each as its next sibling. With no match the result
  // is empty and `count` is never checked.
  for (pugi::xpath_node f : chart.select_nodes("//c:f")) {
    if (formula != f.node().text().get()) continue;
    pugi::xml_node cache = f.node().next_sibling();
    for (pugi::xml_node point : cache.children("c:pt")) {
      // The index is kept with the value so that a gap can be seen: "0=2.5", "2=7" says that row 1
      // has no point.
      points.push_back(std::string(point.attribute("idx").value()) + "=" + point.child_value("c:v"));
    }
    // ptCount counts the rows of the reference, gaps included, so it may exceed the number of
    // points.
    EXPECT_EQ(cache.child("c:ptCount").attribute("val").as_int(), count) << formula;
  }
  return points;
}

// A log with a scatter chart of its values over time, a band table counting
// them by formula with a column chart of it, a chart sheet, and page headers
// and a title naming passport cells.
void MakeFieldsTemplate(const std::filesystem::path& path) {
  lxw_workbook* book = workbook_new(PathToUtf8(path).c_str());
  lxw_doc_properties properties{};
  // The library's field is a plain char* although the text is only read, hence the cast.
  properties.title = const_cast<char*>("Кран {Паспорт!B1} № {Паспорт!B2}");
  workbook_set_properties(book, &properties);
  lxw_worksheet* passport = workbook_add_worksheet(book, "Паспорт");
  // "&L" and "&R" start the left and right part of a page header; the braces hold the fields the
  // report fills in.
  worksheet_set_header(passport, "&LКран {Паспорт!B1} № {Паспорт!B2}&RСчитывание {Паспорт!B3}");
  lxw_worksheet* log = workbook_add_worksheet(book, "Журнал");
  worksheet_set_footer(log, "&L{Паспорт!B1}&RСтраница &P из &N");
  // D1 counts loads from 2 up to but not including 5, D2 those of 5 or more. Both look at B2:B5,
  // the range the tests write, and the column chart below is drawn over them.
  worksheet_write_formula(log, 0, 3, "=COUNTIFS($B$2:$B$5,\">=2\",$B$2:$B$5,\"<5\")", nullptr);
  worksheet_write_formula(log, 1, 3, "=COUNTIFS($B$2:$B$5,\">=5\")", nullptr);
  // The scatter chart is made first but is found in chart2.xml, and the column chart in
  // chart1.xml. The tests below rely on these numbers.
  lxw_chart* scatter = workbook_add_chart(book, LXW_CHART_SCATTER);
  lxw_chart_series* series = chart_add_series(scatter, nullptr, nullptr);
  // Rows 1 to 4 are A2:A5 for the times and B2:B5 for the values.
  chart_series_set_categories(series, "Журнал", 1, 0, 4, 0);
  chart_series_set_values(series, "Журнал", 1, 1, 4, 1);
  chart_axis_set_num_format(scatter->x_axis, "dd.mm.yy");
  lxw_chartsheet* chart_sheet = workbook_add_chartsheet(book, "График");
  chartsheet_set_chart(chart_sheet, scatter);
  chartsheet_set_header(chart_sheet, "&LКран {Паспорт!B1} № {Паспорт!B2}");
  lxw_chart* bands = workbook_add_chart(book, LXW_CHART_COLUMN);
  chart_add_series(bands, nullptr, "=Журнал!$D$1:$D$2");
  worksheet_insert_chart(log, 5, 5, bands);
  ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

// One fill has to reach everything that depends on the cells: page headers, the document title,
// the charts' stored points, the date axis and the band counts.
TEST(XlsxWorkbookSink, FillsPageHeadersTitleAndChartCachesFromTheWrittenCells) {
  TestFolder folder;
  auto template_path = folder.path() / "template.xlsx";
  auto report_path = folder.path() / "report.xlsx";
  MakeFieldsTemplate(template_path);

  XlsxWorkbookSink sink(report_path);
  sink.SetDecimalSeparator(',');
  ASSERT_TRUE(sink.OpenTemplate(template_path));
  ASSERT_TRUE(sink.SelectSheet(1));
  // A "&" in a header is a code unless doubled; B3 is never written.
  ASSERT_TRUE(sink.WriteArray("B1", "B2", CellArray{{std::string("КС-45717 <Р&Д>")}, {std::string("00001096")}}));
  ASSERT_TRUE(sink.SelectSheet(2));
  // Times and values as the logs write them; a value that is no number is a
  // gap, and so is the row left empty.
  ASSERT_TRUE(sink.WriteArray("A2", "B5",
                              CellArray{{std::string("01.02.24 10:00:00"), std::string("2,5")},
                                        {std::string("01.02.24 11:00:00"), std::string("—")},
                                        {std::string("02.02.24 09:30:00"), 7.0f}}));
  ASSERT_TRUE(sink.Finish());

  auto parts = ReadCheckedZip(report_path);
  // The "&" in the crane's name is doubled for the header and then escaped for XML, giving
  // &amp;amp;&amp;amp; in the part, while the header's own "&L" stays a code. B3 was never written
  // and shows as "—".
  EXPECT_THAT(
      parts["xl/worksheets/sheet1.xml"],
      HasSubstr("<oddHeader>&amp;LКран КС-45717 &lt;Р&amp;&amp;Д&gt; № 00001096&amp;RСчитывание —</oddHeader>"));
  EXPECT_THAT(parts["xl/worksheets/sheet2.xml"],
              HasSubstr("<oddFooter>&amp;LКС-45717 &lt;Р&amp;&amp;Д&gt;&amp;RСтраница &amp;P из &amp;N</oddFooter>"));
  EXPECT_THAT(parts["xl/chartsheets/sheet1.xml"], HasSubstr("&amp;LКран КС-45717 &lt;Р&amp;&amp;Д&gt; № 00001096"));

  // Dates as their serial numbers (days since 1900 and the time as the
  // fraction); the series end at the last row written, a value that is no
  // number is a gap.
  const std::string& scatter_xml = parts["xl/charts/chart2.xml"];
  // 1 February 2024 is day 45323, and 10:00 adds 10/24 = 0.41666. The reference ends at row 4
  // instead of the template's row 5.
  EXPECT_THAT(CachedPoints(scatter_xml, "'Журнал'!$A$2:$A$4", 3),
              ::testing::ElementsAre("0=45323.416666666664", "1=45323.458333333336", "2=45324.395833333336"));
  // Index 1 is missing for the dash, yet the count stays 3, so the value 7 remains paired with the
  // third time.
  EXPECT_THAT(CachedPoints(scatter_xml, "'Журнал'!$B$2:$B$4", 3), ::testing::ElementsAre("0=2.5", "2=7"));
  pugi::xml_document scatter;
  ASSERT_TRUE(scatter.load_buffer(scatter_xml.data(), scatter_xml.size()));
  EXPECT_STREQ(scatter.select_node("//c:chart/c:dispBlanksAs").node().attribute("val").value(), "gap");
  EXPECT_STREQ(scatter.select_node("//c:ser/c:smooth").node().attribute("val").value(), "0");
  // The date axis from the first point to the last, not from 30.12.1899.
  const pugi::xml_node scaling = scatter.select_node("//c:valAx[c:numFmt/@formatCode='dd.mm.yy']/c:scaling").node();
  EXPECT_STREQ(scaling.child("c:min").attribute("val").value(), "45323.416666666664");
  EXPECT_STREQ(scaling.child("c:max").attribute("val").value(), "45324.395833333336");
  // The band formulas keep their counts for a viewer that does not calculate.
  EXPECT_THAT(parts["xl/worksheets/sheet2.xml"],
              HasSubstr("<f>COUNTIFS($B$2:$B$5,\"&gt;=2\",$B$2:$B$5,\"&lt;5\")</f><v>1</v>"));
  EXPECT_THAT(parts["xl/worksheets/sheet2.xml"], HasSubstr("<f>COUNTIFS($B$2:$B$5,\"&gt;=5\")</f><v>1</v>"));
  // The band counts: 2.5 in [2, 5), 7 at 5 or more.
  pugi::xml_document bands;
  const std::string& bands_xml = parts["xl/charts/chart1.xml"];
  ASSERT_TRUE(bands.load_buffer(bands_xml.data(), bands_xml.size()));
  std::vector<std::string> counts;
  for (pugi::xpath_node v : bands.select_nodes("//c:numCache/c:pt/c:v")) counts.push_back(v.node().text().get());
  EXPECT_THAT(counts, ::testing::ElementsAre("1", "1"));

  pugi::xml_document core, app;
  ASSERT_TRUE(core.load_string(parts["docProps/core.xml"].c_str()));
  ASSERT_TRUE(app.load_string(parts["docProps/app.xml"].c_str()));
  // The title is not a page header, so its "&" stays single, unlike in the headers above.
  EXPECT_STREQ(core.child("cp:coreProperties").child_value("dc:title"), "Кран КС-45717 <Р&Д> № 00001096");
  // The report's time, not the template's; libfaketime sets the clock in the
  // golden reports, here it is only the form.
  const std::string created = core.child("cp:coreProperties").child_value("dcterms:created");
  EXPECT_THAT(created, test::MatchesPattern("20[0-9][0-9]-[01][0-9]-[0-3][0-9]T[0-2][0-9]:[0-5][0-9]:[0-5][0-9]Z"));
  // Both times come from the same moment; a template's older creation time must not remain in
  // either.
  EXPECT_EQ(core.child("cp:coreProperties").child_value("dcterms:modified"), created);
  EXPECT_THAT(app.child("Properties").child_value("Application"), ::testing::StartsWith("ZORVEL "));
  EXPECT_FALSE(app.child("Properties").child("AppVersion"));
}

TEST(XlsxWorkbookSink, AChartOverALogWithoutRecordsKeepsOneEmptyRowAndNoDateBounds) {
  TestFolder folder;
  auto template_path = folder.path() / "template.xlsx";
  auto report_path = folder.path() / "report.xlsx";
  MakeFieldsTemplate(template_path);
  XlsxWorkbookSink sink(report_path);
  ASSERT_TRUE(sink.OpenTemplate(template_path));
  ASSERT_TRUE(sink.SelectSheet(2));
  // The log's range written empty, as a log without a valid record is.
  ASSERT_TRUE(sink.WriteArray("A2", "B5", CellArray{}));
  ASSERT_TRUE(sink.Finish());
  auto parts = ReadCheckedZip(report_path);
  pugi::xml_document scatter;
  const std::string& xml = parts["xl/charts/chart2.xml"];
  ASSERT_TRUE(scatter.load_buffer(xml.data(), xml.size()));
  std::vector<std::string> references;
  for (pugi::xpath_node f : scatter.select_nodes("//c:ser//c:f")) references.push_back(f.node().text().get());
  // Not four rows of zeros: one row, a gap.
  EXPECT_THAT(references, ::testing::ElementsAre("'Журнал'!$A$2:$A$2", "'Журнал'!$B$2:$B$2"));
  EXPECT_TRUE(scatter.select_nodes("//c:ser//c:pt").empty());
  // With no dates there is no first or last point to bound the axis by, so no minimum may be
  // written.
  EXPECT_FALSE(scatter.select_node("//c:scaling/c:min"));
  EXPECT_STREQ(scatter.select_node("//c:chart/c:dispBlanksAs").node().attribute("val").value(), "gap");
}

// A log's first records may have no date yet: drawn at day 0 they would
// stretch the axis back to 1899, so the series starts where its dates do.
TEST(XlsxWorkbookSink, AChartStartsAtTheFirstRowItsDatesFill) {
  TestFolder folder;
  auto template_path = folder.path() / "template.xlsx";
  auto report_path = folder.path() / "report.xlsx";
  MakeFieldsTemplate(template_path);
  XlsxWorkbookSink sink(report_path);
  ASSERT_TRUE(sink.OpenTemplate(template_path));
  ASSERT_TRUE(sink.SelectSheet(2));
  // The first row has a value but no date. The series therefore begins at row 3 for the dates and
  // the values alike, and 1.5 is left out of the chart although it stays in the sheet.
  ASSERT_TRUE(sink.WriteArray("A2", "B5",
                              CellArray{{CellValue{}, std::string("1.5")},
                                        {std::string("01.02.24 10:00:00"), std::string("2.5")},
                                        {std::string("02.02.24 09:30:00"), std::string("3")}}));
  ASSERT_TRUE(sink.Finish());
  auto parts = ReadCheckedZip(report_path);
  const std::string& xml = parts["xl/charts/chart2.xml"];
  EXPECT_THAT(CachedPoints(xml, "'Журнал'!$A$3:$A$4", 2),
              ::testing::ElementsAre("0=45323.416666666664", "1=45324.395833333336"));
  // The indices start at 0 again from the new first row, and the values are cut at the same row as
  // the dates, or the pairs would shift.
  EXPECT_THAT(CachedPoints(xml, "'Журнал'!$B$3:$B$4", 2), ::testing::ElementsAre("0=2.5", "1=3"));
  pugi::xml_document scatter;
  ASSERT_TRUE(scatter.load_buffer(xml.data(), xml.size()));
  EXPECT_STREQ(scatter.select_node("//c:scaling/c:min").node().attribute("val").value(), "45323.416666666664");
}

TEST(XlsxWorkbookSink, TellsWhatTheTemplateShowsInACellOfTheSelectedSheet) {
  TestFolder folder;
  auto template_path = folder.path() / "template.xlsx";
  MakeReportTemplate(template_path);
  XlsxWorkbookSink sink(folder.path() / "report.xlsx");
  // An unanswerable question gives an empty text, not a failure: no template, no selected sheet,
  // an unused cell or a range in place of a cell.
  EXPECT_EQ(sink.TemplateText("A4"), "");
  ASSERT_TRUE(sink.OpenTemplate(template_path));
  EXPECT_EQ(sink.TemplateText("A4"), "");  // no sheet selected
  ASSERT_TRUE(sink.SelectSheet(2));
  EXPECT_EQ(sink.TemplateText("B4"), "Нагрузка");
  EXPECT_EQ(sink.TemplateText("Z99"), "");
  EXPECT_EQ(sink.TemplateText("B4:B5"), "");
  ASSERT_TRUE(sink.SelectSheet(1));
  // The text itself is stored in A1, the corner of the merged area A1:D1; a question about C1 has
  // to be led there.
  EXPECT_EQ(sink.TemplateText("C1"), "Паспорт ограничителя");  // inside its merged area
  sink.Abort();
}

}  // namespace
}  // namespace zorvel
